#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

const char PathSeparator = '/';

std::string FolderOf(const std::string& path) {
    const size_t last = path.rfind('/');
    if (last == std::string::npos)
        return ".";
    return last == 0 ? "/" : path.substr(0, last);
}

std::string CurrentDirectory() {
    for (std::vector<char> cwd(4096);; cwd.resize(cwd.size() * 2)) {
        if (getcwd(cwd.data(), cwd.size()))
            return cwd.data();
        if (errno != ERANGE)
            return "";
    }
}

std::string FullPath(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    const std::string cwd = CurrentDirectory();
    return cwd.empty() ? path : WithSeparator(cwd) + path;
}

namespace {

// path with every link followed, as the system reaches it; "" when it cannot be reached.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return "";
    std::string out = real;
    std::free(real);
    return out;
}

} // namespace

std::string NormalizedPath(const std::string& path) {
    // The system takes "lnk/.." as the parent of the link's target, so what precedes a ".." has
    // its links followed first; what cannot be reached is folded by name. From the root when
    // the current directory has gone.
    const std::string out = FoldedNames(
        FullPath(path), 0, [](char c) { return c == '/'; }, RealPath);
    return out.empty() ? "/" : out;
}
