/*
 * Converts between UTF-8 bytes and code points, one sequence at a time. Utf8Sequence holds the
 * validity rules, and ValidUtf8 advances by the lengths it returns until one is 0.
 */
#include "core/Utf8.h"

#include <algorithm>

// Needs at < text.size(), because the lead byte is read before any length check. After a return of
// 0, point may hold a partial value.
size_t Utf8Sequence(std::string_view text, size_t at, char32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // from 0xF5 on the point would pass U+10FFFF.
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // The mask strips the length marker: E2 82 AC starts as 0x2, then grows to 0x82 and 0x20AC.
    point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
        return 0;
    return length;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool ValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) { // most names are ASCII
            ++at;
            continue;
        }
        char32_t point = 0;
        const size_t length = Utf8Sequence(text, at, point);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Checks nothing: a surrogate would come out as three bytes that Utf8Sequence rejects.
void AppendUtf8(std::string& text, char32_t point) {
    const auto add = [&](unsigned bits) { text += static_cast<char>(bits); };
    if (point < 0x80) {
        add(point);
    } else if (point < 0x800) {
        add(0xC0 | (point >> 6));
        add(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        add(0xE0 | (point >> 12));
        add(0x80 | ((point >> 6) & 0x3F));
        add(0x80 | (point & 0x3F));
    } else {
        add(0xF0 | (point >> 18));
        add(0x80 | ((point >> 12) & 0x3F));
        add(0x80 | ((point >> 6) & 0x3F));
        add(0x80 | (point & 0x3F));
    }
}
