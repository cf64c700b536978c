#include "platform/path.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

const char PathSeparator = '/';

std::string FullPath(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    for (std::vector<char> cwd(4096);; cwd.resize(cwd.size() * 2)) {
        if (getcwd(cwd.data(), cwd.size()))
            return WithSeparator(cwd.data()) + path;
        if (errno != ERANGE)
            return path;
    }
}
