#pragma once

#include "platform/utf16.h"

#include <string>

// path (full, with "/" or "\" between levels) as the system takes it at any length and with its
// names as they are: \\?\, then the path with "\" between levels.
inline std::wstring LongPath(const std::string& path) {
    std::wstring wide = Utf16(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return L"\\\\?\\" + wide;
}
