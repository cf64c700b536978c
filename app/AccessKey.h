#pragma once

// Captions as both toolkits write them: "&" before the letter that is the access key.

#include <string>
#include <string_view>

// The caption as it reads: "Open &Result Log" is "Open Result Log".
inline std::string WithoutAccessKey(std::string_view caption) {
    std::string text;
    for (char c : caption)
        if (c != '&')
            text += c;
    return text;
}

// The access key of a caption, as a lower-case letter; 0 for none.
inline char AccessKeyOf(std::string_view caption) {
    const size_t at = caption.find('&');
    if (at == std::string_view::npos || at + 1 >= caption.size())
        return 0;
    const char c = caption[at + 1];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
