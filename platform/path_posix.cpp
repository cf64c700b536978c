#include "platform/path.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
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

std::string NormalizedPath(const std::string& path) {
    const std::string in = FullPath(path); // from the root when the current directory has gone
    std::vector<std::string_view> names;
    for (size_t start = 0; start < in.size();) {
        const size_t end = std::min(in.find('/', start), in.size());
        const std::string_view name(in.data() + start, end - start);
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
        (out += '/') += name;
    return out.empty() ? "/" : out;
}
