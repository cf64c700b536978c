#pragma once

#include <string>

// The system's path separator: "/" on POSIX, "\" on Windows. Full paths, relative paths and the
// separator a directory path ends in all use it.
extern const char PathSeparator;

// path with the separator appended, unless it already ends in one (a root stays as it is).
std::string WithSeparator(const std::string& path);
