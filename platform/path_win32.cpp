#include "platform/path.h"
#include "platform/utf16.h"

#include <windows.h>

#include <cctype>
#include <string_view>
#include <vector>

const char PathSeparator = '\\';

std::string FullPath(const std::string& path) {
    const std::wstring wide = Utf16(path);
    std::wstring full(32768, L'\0');
    const DWORD n =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return path;
    full.resize(n);
    return Utf8(full);
}

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

std::string FolderOf(const std::string& path) {
    size_t last = path.size();
    while (last > 0 && !IsSeparator(path[last - 1]))
        --last;
    if (last == 0)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    // "C:\x" is in "C:\", "\x" in "\"
    const bool root = last == 1 || (last == 3 && path[1] == ':');
    return path.substr(0, root ? last : last - 1);
}

std::string CurrentDirectory() {
    std::wstring cwd(32768, L'\0');
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data());
    if (n == 0 || n >= cwd.size())
        return "";
    cwd.resize(n);
    return Utf8(cwd);
}

// The absolute form of dir: separators "\", no empty, "." or trailing component, each ".."
// folded into the name before it by name alone, the drive letter upper case; a root keeps its
// "\". A relative dir is taken from the current directory, "X:name" from drive X's own.
std::string NormalizedPath(const std::string& dir) {
    std::string in = dir;
    const bool drive = in.size() >= 3 && in[1] == ':' && IsSeparator(in[2]);
    const bool unc = in.size() >= 2 && IsSeparator(in[0]) && IsSeparator(in[1]);
    if (!drive && !unc) {
        const std::wstring wide = Utf16(in.empty() ? "." : in);
        std::wstring full(32768, L'\0');
        const DWORD n =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0 || n >= full.size())
            return dir;
        full.resize(n);
        in = Utf8(full);
    }
    std::string prefix;
    size_t start = 0;
    if (in.size() >= 2 && in[1] == ':') {
        prefix = {static_cast<char>(toupper(static_cast<unsigned char>(in[0]))), ':'};
        start = 2;
    } else { // \\server\share keeps its two names
        size_t names = 0;
        start = 2;
        while (start < in.size() && names < 2) {
            size_t end = start;
            while (end < in.size() && !IsSeparator(in[end]))
                ++end;
            prefix += '\\';
            prefix.append(in, start, end - start);
            start = end + 1;
            ++names;
        }
        prefix.insert(0, 1, '\\');
    }
    std::vector<std::string_view> names;
    while (start < in.size()) {
        size_t end = start;
        while (end < in.size() && !IsSeparator(in[end]))
            ++end;
        const std::string_view name(in.data() + start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string out = prefix;
    for (std::string_view name : names)
        (out += '\\') += name;
    return names.empty() ? out + '\\' : out;
}
