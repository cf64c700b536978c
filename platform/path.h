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
// component, and each ".." taken as the system takes it. On POSIX that is the parent of what
// precedes it with its links followed, so that "lnk/.." is the folder that holds the link's
// target; a link that no ".." follows stays as it was given. Windows folds ".." into the name
// before it by name alone, as its own calls do.
std::string NormalizedPath(const std::string& path);

// For each system's NormalizedPath: the names of path from start on, each ".." folded into the
// name before it and no empty or "." name left, each written after the system's separator; a
// character for which isSeparator is true ends a name. "" when no name is left. With resolve,
// the names before each ".." are first made what resolve returns for the path they spell (as
// this function writes it), unless it returns "" (it cannot tell).
std::string FoldedNames(const std::string& path, size_t start, bool (*isSeparator)(char),
                        std::string (*resolve)(const std::string& path) = nullptr);
