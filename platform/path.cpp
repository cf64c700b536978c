#include "platform/path.h"

std::string WithSeparator(const std::string& path) {
    // "/" ends a directory on Windows too, which takes it as well as "\\".
    if (!path.empty() && (path.back() == PathSeparator || path.back() == '/'))
        return path;
    return path + PathSeparator;
}
