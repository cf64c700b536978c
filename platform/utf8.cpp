/*
 * Decodes and checks one UTF-8 sequence: the lead byte sets the length, each continuation byte
 * adds six bits, and the finished value is then tested. When 0 is returned, point may already hold
 * a partial or rejected value.
 */
#include "platform/utf8.h"

size_t Utf8Sequence(const std::string& text, size_t at, char32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Two-byte overlong forms were already refused by their leads, C0 and C1; E0 80 80 gets this
    // far and decodes to 0.
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
        return 0;
    return length;
}
