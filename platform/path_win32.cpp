#include "platform/path.h"
#include "platform/utf16.h"

#include <windows.h>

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

std::string NormalizedPath(const std::string& path) {
    // The system folds ".", ".." and doubled separators by name; a trailing separator goes, but
    // for a drive's root.
    std::string full = FullPath(path);
    while (full.size() > 3 && IsSeparator(full.back()))
        full.pop_back();
    return full;
}
