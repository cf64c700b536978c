/*
 * Splits a path into names, folds "." and ".." while walking them from left to right, and joins
 * the rest with the system's separator. FoldedNames leaves out whatever precedes start, so a
 * caller with a prefix puts it back itself.
 */
#include "platform/path.h"

#include <vector>

std::string WithSeparator(const std::string& path) {
    // "/" ends a directory on Windows too, which takes it as well as "\\".
    if (!path.empty() && (path.back() == PathSeparator || path.back() == '/'))
        return path;
    return path + PathSeparator;
}

namespace {

using Names = std::vector<std::string>;

// The names of path from start on, with no empty one.
Names NamesOf(const std::string& path, size_t start, bool (*isSeparator)(char)) {
    Names names;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        if (end > start)
            names.emplace_back(path, start, end - start);
        start = end + 1;
    }
    return names;
}

// The separator goes before each name, so no names give "" rather than a root.
std::string Joined(const Names& names) {
    std::string out;
    for (const std::string& name : names)
        (out += PathSeparator) += name;
    return out;
}

} // namespace

std::string FoldedNames(const std::string& path, size_t start, bool (*isSeparator)(char),
                        std::string (*resolve)(const std::string& path)) {
    Names names;
    for (std::string& name : NamesOf(path, start, isSeparator)) {
        if (name == "..") {
            if (resolve != nullptr && !names.empty()) {
                // The result replaces all names so far: with "/a/lnk" leading to "/x/y",
                // "/a/lnk/.." becomes "/x".
                const std::string resolved = resolve(Joined(names));
                if (!resolved.empty())
                    names = NamesOf(resolved, 0, isSeparator);
            }
            // Tested again because resolving to the root leaves no names; ".." is then dropped.
            if (!names.empty())
                names.pop_back();
        } else if (name != ".") {
            names.push_back(std::move(name));
        }
    }
    return Joined(names);
}
