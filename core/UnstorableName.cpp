/*
 * Judges a name by its bytes alone and asks no file system. WhyUnstorable runs its checks in a
 * fixed order and returns the first that applies. UTF-8 validity comes first, so the later checks
 * can look at single bytes: in valid UTF-8 a byte below 0x80 is always a whole character.
 */
#include "core/UnstorableName.h"

#include "core/Utf8.h"

#include <algorithm>
#include <string_view>

namespace {

bool HasReservedCharacter(std::string_view name) {
    return name.find_first_of(":?*\"|<>\\") != std::string_view::npos;
}

bool HasControlCharacter(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only a is raised to capitals, so b must already be in them.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == y; });
}

// Windows takes the device names before any extension, and without the blanks before the dot:
// "nul.txt" and "Con .tar.gz" are the devices too.
bool IsReservedName(std::string_view name) {
    // Without a dot, find gives npos and the whole name is the base.
    std::string_view base = name.substr(0, name.find('.'));
    while (base.ends_with(' '))
        base.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (SameLetters(base, device))
            return true;
    // The size test guards base[3] and also lets "COM10" through; "COM0" fails on its digit.
    if (base.size() != 4 || base[3] < '1' || base[3] > '9')
        return false;
    const std::string_view stem = base.substr(0, 3);
    return SameLetters(stem, "COM") || SameLetters(stem, "LPT");
}

} // namespace

size_t Utf16Units(std::string_view name) {
    size_t units = 0;
    for (size_t at = 0; at < name.size();) {
        char32_t point = 0;
        const size_t length = Utf8Sequence(name, at, point);
        // "a" followed by U+1F600 is five bytes but three units.
        units += length != 0 && point > 0xFFFF ? 2 : 1;
        // Stepping one byte past an invalid one keeps the loop moving.
        at += length != 0 ? length : 1;
    }
    return units;
}

Unstorable WhyUnstorable(std::string_view name) {
    if (!ValidUtf8(name))
        return Unstorable::NotUtf8;
    if (HasReservedCharacter(name))
        return Unstorable::ReservedCharacter;
    if (HasControlCharacter(name))
        return Unstorable::ControlCharacter;
    if (name.ends_with('.') || name.ends_with(' '))
        return Unstorable::TrailingDotOrBlank;
    if (IsReservedName(name))
        return Unstorable::ReservedName;
    if (Utf16Units(name) > MostNameUnits)
        return Unstorable::TooLong;
    return Unstorable::No;
}
