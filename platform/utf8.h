#pragma once

#include <cstddef>
#include <string>

// The length of the UTF-8 sequence that starts at text[at], with its code point in point; 0 when
// the bytes there are no valid sequence (overlong forms, surrogates and points past U+10FFFF
// included).
size_t Utf8Sequence(const std::string& text, size_t at, char32_t& point);
