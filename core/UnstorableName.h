#pragma once

// Names that FAT, exFAT or NTFS cannot hold, as Windows and the Linux drivers refuse them: a
// left name missing on such a copy may never have had a chance to get there.

#include <cstddef>
#include <string_view>

enum class Unstorable {
    No,                 // every one of these file systems can hold it
    NotUtf8,            // bytes that are no characters: these file systems store UTF-16
    ReservedCharacter,  // : ? * " | < > or "\"
    ControlCharacter,   // a character below U+0020
    TrailingDotOrBlank, // Windows drops a final "." or " ", so the name would change
    ReservedName,       // CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, any case, any extension
    TooLong,            // more than MostNameUnits UTF-16 units
};

inline constexpr size_t MostNameUnits = 255;

// Why name cannot be stored on FAT, exFAT or NTFS, the first reason in the order above; No if it
// can.
Unstorable WhyUnstorable(std::string_view name);

// How many UTF-16 units name takes: two for a character beyond U+FFFF, one for every other
// character, and one for each byte that is no UTF-8.
size_t Utf16Units(std::string_view name);
