#include "platform/path.h"

std::string WithSeparator(const std::string& path) {
    if (!path.empty() && path.back() == PathSeparator)
        return path;
    return path + PathSeparator;
}
