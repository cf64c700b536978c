#pragma once

// Table rows print as their names, so that a parameterised test's name and its failures show
// "ResultLogOnFullDisk" rather than the row's bytes. Every unnamed namespace of a file is one
// namespace, so the rows a test declares in its own find this.

#include <ostream>
#include <string>

namespace {
template <class Case>
requires requires(const Case& c) {
    std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
} // namespace
