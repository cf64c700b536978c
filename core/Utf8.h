#pragma once

// UTF-8 as names hold it: names are bytes, and only those that are valid UTF-8 are read as
// characters; everything else is kept as it stands.

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence that starts at text[at], with its code point in point; 0 when
// the bytes there are no valid sequence (overlong forms, surrogates and points past U+10FFFF
// included).
size_t Utf8Sequence(std::string_view text, size_t at, char32_t& point);

// True when every byte of text is below 0x80: ASCII, which every form of Unicode leaves as it is.
bool IsAscii(std::string_view text);

// True when the whole of text is valid UTF-8.
bool ValidUtf8(std::string_view text);

// Appends the UTF-8 form of point, a code point up to U+10FFFF.
void AppendUtf8(std::string& text, char32_t point);
