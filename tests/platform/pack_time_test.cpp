/*
 * Checks how a time becomes a packed 32-bit local date and time: each row's time is packed,
 * unpacked by shifts and masks, and compared field by field. Both tests set the zone first, then
 * call FixLocalTimeOffset, and only then pack.
 */
#include "platform/fs.h"
#include "tests/support/System.h"

#include <cstdint>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Fields {
    int year, month, day, hour, minute, halfSeconds;
    bool operator==(const Fields&) const = default;
};

// gtest prints a mismatch through this; seconds appear doubled, so 28 reads as 56.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute
               << ":" << f.halfSeconds * 2;
}

// Reads the packed format back into its fields, as a reader of the format would.
Fields Unpack(uint32_t packed) {
    // The top seven bits count years from 1980, so 127 gives 2107, the last year the rows expect.
    return {static_cast<int>(packed >> 25) + 1980,   static_cast<int>((packed >> 21) & 0xF),
            static_cast<int>((packed >> 16) & 0x1F), static_cast<int>((packed >> 11) & 0x1F),
            static_cast<int>((packed >> 5) & 0x3F),  static_cast<int>(packed & 0x1F)};
}

struct Row {
    const char* what;
    time_t t;
    Fields want;
};

// 1591014897 is 12:34:57 UTC, and 57 / 2 leaves 28. The 2107 rows need a time_t wider than 32
// bits.
const Row Rows[] = {
    {"first moment of the range", 315532800, {1980, 1, 1, 0, 0, 0}},
    {"odd seconds are halved and truncated", 1591014897, {2020, 6, 1, 12, 34, 28}},
    {"a leap day", 951868681, {2000, 2, 29, 23, 58, 0}},
    {"last second of the range", 4354819199, {2107, 12, 31, 23, 59, 29}},
    {"the second before 1980 clamps up", 315532799, {1980, 1, 1, 0, 0, 0}},
    {"the epoch clamps up", 0, {1980, 1, 1, 0, 0, 0}},
    {"before the epoch clamps up", -86400, {1980, 1, 1, 0, 0, 0}},
    {"the first second of 2108 clamps down", 4354819200, {2107, 12, 31, 23, 59, 29}},
    {"a year no calendar reaches clamps down",
     std::numeric_limits<time_t>::max(),
     {2107, 12, 31, 23, 59, 29}},
    {"the earliest time clamps up", std::numeric_limits<time_t>::min(), {1980, 1, 1, 0, 0, 0}},
};

TEST(PackLocalTime, FieldsOfTheLocalTime) {
    SetZone("UTC");
    FixLocalTimeOffset();
    for (const Row& row : Rows)
        EXPECT_EQ(Unpack(PackLocalTime(row.t)), row.want) << row.what;
}

TEST(PackLocalTime, UsesTheLocalZone) {
    if (!SetZone("UTC-2")) // two hours east of UTC
        GTEST_SKIP() << "the zone is the system's here";
    FixLocalTimeOffset();
    EXPECT_EQ(Unpack(PackLocalTime(1591014897)), (Fields{2020, 6, 1, 14, 34, 28}));
    // Puts UTC back, since the zone outlives this test within the process.
    SetZone("UTC");
    FixLocalTimeOffset();
}

} // namespace
