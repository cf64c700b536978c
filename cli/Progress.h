#pragma once

// The progress line of talvo-check: what the display last published, as one line of a terminal.

#include "core/Counters.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

// What the display calls of a run last asked to show.
struct ProgressState {
    CounterValues counters{};
    bool counting = false; // the pre-count goes on; the comparison has not begun
    std::string name;      // the entry handled, or while counting the directory counted
};

// Text for a terminal, with how many columns it takes there.
struct ShownText {
    std::string bytes;
    size_t columns = 0;
};

// The progress line. It keeps the bytes done over the last seconds, for the rate.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // The line for state at the time now, at most width - 1 columns (the last column would make
    // the terminal wrap). countFirst: the totals are known, for a percentage and the time left.
    ShownText Build(const ProgressState& state, bool countFirst, Clock::time_point now,
                    size_t width);

private:
    // Bytes per second over the last few seconds; negative while too little time has passed.
    double Rate(int64_t bytesDone, Clock::time_point now);

    std::deque<std::pair<Clock::time_point, int64_t>> samples_;
};

// A byte count as people read one: "512 B", "56.7 MB", "1.2 GB" (powers of 1000).
std::string SizeText(int64_t bytes);

// name as a terminal can show it, at most maxColumns wide: control bytes escaped as the logs
// escape them, bytes that are not UTF-8 (and the C1 controls) as "?", and a name too long cut in
// its middle with "...". Empty when fewer than five columns are left.
ShownText TerminalText(const std::string& name, size_t maxColumns);
