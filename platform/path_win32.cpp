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
