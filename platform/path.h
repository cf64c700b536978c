#pragma once

#include <string>

// The system's path separator: "/" on POSIX, "\" on Windows. Full paths, relative paths and the
// separator a directory path ends in all use it.
extern const char PathSeparator;

// path with the separator appended, unless it already ends in one or in "/" (a root stays as it
// is).
std::string WithSeparator(const std::string& path);

// path as a full path: a relative one is taken from the current directory. For what a message
// names; nothing is looked up.
std::string FullPath(const std::string& path);
