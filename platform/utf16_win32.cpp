/*
 * Converts names between UTF-8 and UTF-16. Utf16 has Take decode one code point at a time and
 * splits those from 0x10000 up into two units; Utf8 joins such pairs again and hands each code
 * point or unpaired unit to AppendUtf8.
 */
#include "platform/utf16.h"

#include "core/Utf8.h"

#include <cstdint>

static_assert(sizeof(wchar_t) == 2, "Windows' wide characters are UTF-16 code units");

namespace {

bool IsHighSurrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The code point that starts at s[i], advancing i; U+FFFD for a byte that starts none.
uint32_t Take(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Counts the continuation bytes that must follow; -1 is for bytes that cannot lead, which are
    // 0x80 to 0xC1 and 0xF5 upward.
    const int more = lead >= 0xF0 && lead < 0xF5   ? 3
                     : lead >= 0xE0 && lead < 0xF0 ? 2
                     : lead >= 0xC2 && lead < 0xE0 ? 1
                                                   : -1;
    if (more < 0 || i + static_cast<size_t>(more) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead's payload bits: five, four or three for one, two or three bytes more.
    uint32_t code = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read afresh: E2 41
            // 42 gives U+FFFD, then A and B.
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(more) + 1;
    return code;
}

} // namespace

std::wstring Utf16(const std::string& utf8) {
    std::wstring out;
    // Enough for any input, since no byte yields more than one unit.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t code = Take(utf8, i);
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            out += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(code); // a lone surrogate's three bytes come back as it
        }
    }
    return out;
}

std::string Utf8(const wchar_t* utf16, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const uint32_t unit = static_cast<uint16_t>(utf16[i]);
        if (IsHighSurrogate(unit) && i + 1 < length &&
            IsLowSurrogate(static_cast<uint16_t>(utf16[i + 1]))) {
            const uint32_t low = static_cast<uint16_t>(utf16[++i]);
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Utf8(const std::wstring& utf16) {
    return Utf8(utf16.data(), utf16.size());
}
