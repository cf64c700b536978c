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
