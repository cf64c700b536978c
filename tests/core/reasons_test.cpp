// The reason of each result line, from what the comparison found, in the order of precedence
// the header gives: io-error, extra, the missing names, size, contents, and the times last.

#include "core/Reasons.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Runs ReasonFor over a table of line facts and checks both the reason's name and the shift in
// seconds. Apart builds the facts of a pair that was found on both sides, Missing those of a name
// without a partner, and the extra row is written out in full. A separate test covers the facts
// that give no reason at all.
constexpr int64_t Hour = 3600;
constexpr int64_t T = 1591012800; // 2020-06-01 12:00:00 UTC

struct ReasonCase {
    const char* name;
    LineFacts facts;
    TimeRules rules;
    const char* reason;
    // Stays 0 in every row but the hour-shift ones, so the other rows also check that no shift is
    // reported.
    int64_t shift = 0;
};

// The facts of a pair whose left time is d seconds after the right one.
LineFacts Apart(CompareFlags flags, int64_t d) {
    // The flags are not worked out from d, so a row must pass flags that agree with its sign, or
    // leave them out on purpose as the last test does.
    return {flags, false, T + d, T, NoPartner::Absent};
}

LineFacts Missing(NoPartner found) {
    return {cfNotFound, false, 0, 0, found};
}

const TimeRules NoRules{};
// No tolerance and one listed shift of 19800 seconds.
const TimeRules Shift530{0, {5 * Hour + 30 * 60}};

// Without rules, whole hours from 1 to 14 count as shifts, give or take two seconds: 3602 is a
// shift of 3600, while 3603 is a plain time. A half-hour shift has to be listed, and 19802 then
// still matches 19800 although the tolerance is 0. The expected shift is positive whichever side
// is older.
const ReasonCase reasonCases[] = {
    {"OddSecondRoundedUp", Apart(cfLeftOlder, -1), NoRules, "time-step"},
    {"TwoSecondsIsAStep", Apart(cfLeftNewer, 2), NoRules, "time-step"},
    {"ThreeSecondsIsATime", Apart(cfLeftNewer, 3), NoRules, "time"},
    {"AnHourLater", Apart(cfLeftNewer, Hour), NoRules, "hour-shift", Hour},
    {"AnHourEarlier", Apart(cfLeftOlder, -Hour), NoRules, "hour-shift", Hour},
    {"AnHourAndTwoSeconds", Apart(cfLeftNewer, Hour + 2), NoRules, "hour-shift", Hour},
    {"AnHourLessTwoSecondsEarlier", Apart(cfLeftOlder, -Hour + 2), NoRules, "hour-shift", Hour},
    {"AnHourAndThreeSeconds", Apart(cfLeftNewer, Hour + 3), NoRules, "time"},
    {"TwoHours", Apart(cfLeftOlder, -2 * Hour - 1), NoRules, "hour-shift", 2 * Hour},
    {"FourteenHours", Apart(cfLeftNewer, 14 * Hour), NoRules, "hour-shift", 14 * Hour},
    {"FifteenHoursIsNoZone", Apart(cfLeftNewer, 15 * Hour), NoRules, "time"},
    {"HalfAnHourUnlisted", Apart(cfLeftNewer, 5 * Hour + 30 * 60), NoRules, "time"},
    {"HalfAnHourListed", Apart(cfLeftNewer, 5 * Hour + 30 * 60 + 2), Shift530, "hour-shift",
     5 * Hour + 30 * 60},
    {"HalfAnHourListedBack", Apart(cfLeftOlder, -5 * Hour - 30 * 60 + 1), Shift530, "hour-shift",
     5 * Hour + 30 * 60},
    {"SizeBeforeTime", Apart(cfLeftLarger | cfLeftNewer, Hour), NoRules, "size"},
    {"SmallerWithoutTime", Apart(cfLeftSmaller, 0), NoRules, "size"},
    {"ContentsBeforeTime", Apart(cfContentDiffers | cfLeftOlder, -1), NoRules, "contents"},
    {"Contents", Apart(cfContentDiffers, 0), NoRules, "contents"},
    {"IoError", Apart(cfIOError, Hour), NoRules, "io-error"},
    {"Missing", Missing(NoPartner::Absent), NoRules, "missing"},
    {"OtherCase", Missing(NoPartner::OtherCase), NoRules, "case"},
    {"OtherNormalForm", Missing(NoPartner::OtherNormalForm), NoRules, "normal-form"},
    {"Unstorable", Missing(NoPartner::Unstorable), NoRules, "unstorable-name"},
    {"Extra", {0, true, 0, 0, NoPartner::Absent}, NoRules, "extra"},
};

class Reasons : public testing::TestWithParam<ReasonCase> {};

TEST_P(Reasons, PickTheFirstThatApplies) {
    const ReasonCase& c = GetParam();
    const std::optional<LineReason> got = ReasonFor(c.facts, c.rules);
    // Stops the case here, since the lines below dereference the optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_STREQ(ReasonName(got->reason), c.reason);
    EXPECT_EQ(got->shiftSeconds, c.shift);
}

INSTANTIATE_TEST_SUITE_P(Reasons, Reasons, testing::ValuesIn(reasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reasons, NoLineHasNoReason) {
    // The flags decide whether there is a reason: times an hour apart give none while no flag is
    // set.
    EXPECT_FALSE(ReasonFor(Apart(0, Hour), NoRules).has_value());
}

} // namespace
