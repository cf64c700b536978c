#pragma once

// The steady clock in nanoseconds, for the read-ahead's timings.

#include <chrono>
#include <cstdint>

inline int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
