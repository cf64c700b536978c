#include "platform/path.h"

#include <string_view>
#include <vector>

std::string WithSeparator(const std::string& path) {
    // "/" ends a directory on Windows too, which takes it as well as "\\".
    if (!path.empty() && (path.back() == PathSeparator || path.back() == '/'))
        return path;
    return path + PathSeparator;
}

std::string FoldedNames(const std::string& path, size_t start, bool (*isSeparator)(char)) {
    std::vector<std::string_view> names;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string_view name(path.data() + start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view name : names)
        (out += PathSeparator) += name;
    return out;
}
