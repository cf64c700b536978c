#include "platform/names.h"

#include "core/Utf8.h"
#include "platform/utf16.h"

#include <windows.h>

const NameRules SystemNameRules = WindowsNameRules;

std::string NfcName(const std::string& name) {
    // ASCII is its own normal form, and most names are ASCII: no call into Windows for them.
    if (IsAscii(name) || !ValidUtf8(name))
        return name;
    const std::wstring wide = Utf16(name);
    const int length = static_cast<int>(wide.size());
    // The first call estimates the length; a call that finds its room short says how much more
    // it needs.
    int room = NormalizeString(NormalizationC, wide.data(), length, nullptr, 0);
    for (int tries = 0; room > 0 && tries < 4; ++tries) {
        std::wstring out(static_cast<size_t>(room), L'\0');
        const int written = NormalizeString(NormalizationC, wide.data(), length, out.data(), room);
        if (written > 0) {
            out.resize(static_cast<size_t>(written));
            return Utf8(out);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        room = -written; // what it asks for now
    }
    return name;
}
