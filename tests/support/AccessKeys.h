#pragma once

// What the tests read of a caption written with "&" before its access key.

#include <string_view>

// The access key of a caption, as a lower-case letter; 0 for none.
inline char AccessKeyOf(std::string_view caption) {
    const size_t at = caption.find('&');
    if (at == std::string_view::npos || at + 1 >= caption.size())
        return 0;
    const char c = caption[at + 1];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
