#pragma once

#include <cstdint>

// How a left entry stands against its partner: a set of bits; empty means no difference.
using CompareFlags = uint16_t;

inline constexpr CompareFlags cfLeftLarger = 0x01;
inline constexpr CompareFlags cfLeftSmaller = 0x02;
inline constexpr CompareFlags cfLeftNewer = 0x04;
inline constexpr CompareFlags cfLeftOlder = 0x08;
inline constexpr CompareFlags cfNotFound = 0x10;
inline constexpr CompareFlags cfContentDiffers = 0x40;
inline constexpr CompareFlags cfIOError = 0x80;
// An entry only on the right, reported only where the rules ask for such entries: always alone.
inline constexpr CompareFlags cfExtra = 0x100;
