#pragma once

#include <string>

// The system's path separator: "/" on POSIX, "\" on Windows. Full paths, relative paths and the
// separator a directory path ends in all use it.
extern const char PathSeparator;

// path with the separator appended, unless it already ends in one or in "/" (a root stays as it
// is).
std::string WithSeparator(const std::string& path);

// The folder that the file name path is in, as given: "." for a bare name.
std::string FolderOf(const std::string& path);

// The directory the program started in, which nothing in it changes; "" when it has gone.
std::string CurrentDirectory();

// path as a full path: a relative one is taken from the current directory. For what a message
// names; nothing is looked up.
std::string FullPath(const std::string& path);

// The full path as the directory lists show one: FullPath's, with no empty, "." or trailing
// component, and each ".." folded into the name before it by name only (as `realpath -s` does:
// a link stays a link).
std::string NormalizedPath(const std::string& path);

// For each system's NormalizedPath: the names of path from start on, each ".." folded into the
// name before it and no empty or "." name left, each written after the system's separator; a
// character for which isSeparator is true ends a name. "" when no name is left.
std::string FoldedNames(const std::string& path, size_t start, bool (*isSeparator)(char));
