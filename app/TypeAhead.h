#pragma once

// Letters typed in a folder list or a drive box: they move the highlight, never open an entry.
// A letter goes to the next entry after the highlighted one whose name begins with it, letter
// case ignored, wrapping round; letters typed in quick succession are one prefix, searched from
// the highlighted entry itself, so that "do" stays on "docs" found by "d"; the same letter again
// and again goes from one entry beginning with it to the next. After a pause of Pause the next
// letter begins a new prefix. Both front-ends' lists and drive boxes ask this one piece.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TypeAhead {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Pause{1000};

    // The entry to highlight after character (one character, UTF-8) was typed at `when`, among
    // names (each entry as the user reads it, in the order shown), with current highlighted (or
    // none); none when no entry begins with what has been typed, and the highlight stays.
    std::optional<size_t> Typed(std::string_view character, Clock::time_point when,
                                const std::vector<std::string>& names,
                                std::optional<size_t> current);

private:
    std::string typed_;        // folded, since the last pause
    Clock::time_point last_{}; // when the last character came
    bool typing_ = false;      // a character has come at all
};
