#include "platform/path_win32.h"

#include "platform/path.h"
#include "platform/utf16.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string_view>

const char PathSeparator = '\\';

namespace {

// True for a drive or UNC root ("X:\", "\\server\share\") followed by names, none of them empty,
// "." or "..": what the system would take as it is, but for its rule of dropping a trailing
// blank or dot of each name.
bool IsPlainFullPath(std::wstring_view path) {
    size_t start = 0;
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        start = 3;
    else if (path.starts_with(L"\\\\") && !path.starts_with(L"\\\\?\\") &&
             !path.starts_with(L"\\\\.\\"))
        start = 2;
    else
        return false;
    while (start < path.size()) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        const std::wstring_view name = path.substr(start, end - start);
        if (name.empty() || name == L"." || name == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::wstring FullWidePath(const std::string& path) {
    std::wstring wide = Utf16(path);
    if (wide.empty() || wide.starts_with(L"\\\\?\\"))
        return wide;
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (IsPlainFullPath(wide))
        return wide;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return wide; // the call that uses it says what is wrong
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

std::string FullPath(const std::string& path) {
    return Utf8(FullWidePath(path));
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
    const std::string names = FoldedNames(in, start, IsSeparator);
    return prefix + (names.empty() ? std::string(1, '\\') : names);
}
