// The time rules: their values as the command line gives them, and the comparison of two UTC
// times under them, at the edges of the tolerance and of each shift, both ways.

#include "core/RuleError.h"
#include "core/TimeRules.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the two option parsers and then the comparison that uses what they yield. Each parser has
// a table in which a row either gives the parsed value or marks a refusal, and a refusal must
// throw RuleError with the exact message. The comparison rows skip the parsers: they build
// TimeRules directly, as a tolerance and a list of shifts, and state the flags expected for a
// given difference. The last tests cover when rules count as active and times at the ends of the
// 64-bit range.
struct ToleranceValue {
    const char* name;
    const char* value;
    int64_t seconds; // -1: refused
};

// The limit itself, 86400, is accepted and 86401 is refused. The twenty nines do not fit in 64
// bits, so they must be refused rather than wrapped into some smaller number. Only digits are
// allowed: no sign, blank, fraction or unit.
const ToleranceValue toleranceValues[] = {
    {"Zero", "0", 0},
    {"Two", "2", 2},
    {"ADay", "86400", 86400},
    {"LeadingZeros", "0002", 2},
    {"MoreThanADay", "86401", -1},
    {"FarTooMany", "99999999999999999999", -1},
    {"Empty", "", -1},
    {"Negative", "-1", -1},
    {"Signed", "+2", -1},
    {"Fraction", "2.5", -1},
    {"WithAUnit", "2s", -1},
    {"Blank", " 2", -1},
};

class Tolerances : public testing::TestWithParam<ToleranceValue> {};

TEST_P(Tolerances, AreWholeSecondsUpToADay) {
    const ToleranceValue& v = GetParam();
    // Zero is a valid tolerance, so only a negative number can mark a refusal.
    if (v.seconds >= 0) {
        EXPECT_EQ(ParseTimeTolerance(v.value), v.seconds);
        return;
    }
    try {
        ParseTimeTolerance(v.value);
        // Reached only when the parser accepts a value it should refuse.
        FAIL() << "no error";
    } catch (const RuleError& e) {
        // The right side is a std::string, so the texts are compared and not two pointers.
        EXPECT_EQ(e.what(), "option '--time-tolerance' needs a number of seconds from 0 to "
                            "86400, not '" +
                                std::string(v.value) + "'");
    }
}

INSTANTIATE_TEST_SUITE_P(TimeRules, Tolerances, testing::ValuesIn(toleranceValues),
                         [](const auto& info) { return std::string(info.param.name); });

// One value of the shift option, with either the shifts it gives, in the order written, or the end
// of the message that refuses it.
struct ShiftValue {
    const char* name;
    const char* value;
    std::vector<int64_t> seconds; // empty: refused, with the message's end in refusal
    const char* refusal = "";
};

// Hours take one or two digits and minutes exactly two, below 60, so 5:30 gives 19800 while 5:3
// and 001 are refused. The limit holds to the minute: 14:00 passes and 14:01 does not. In a list,
// one bad item refuses the whole value, and the message names the item and then the full text.
const ShiftValue shiftValues[] = {
    {"AnHour", "1", {3600}},
    {"TwoDigits", "14", {14 * 3600}},
    {"HoursAndMinutes", "5:30", {5 * 3600 + 30 * 60}},
    {"MinutesOnly", "0:45", {45 * 60}},
    {"Several", "1,2,5:45", {3600, 7200, 5 * 3600 + 45 * 60}},
    {"TheFarthestZone", "14:00", {14 * 3600}},
    {"BeyondTheFarthestZone", "14:01", {}, "not '14:01'"},
    {"FifteenHours", "15", {}, "not '15'"},
    {"Nothing", "0", {}, "not '0'"},
    {"NothingWithMinutes", "0:00", {}, "not '0:00'"},
    {"SixtyMinutes", "1:60", {}, "not '1:60'"},
    {"OneMinuteDigit", "5:3", {}, "not '5:3'"},
    {"ThreeHourDigits", "001", {}, "not '001'"},
    {"Empty", "", {}, "not ''"},
    {"EmptyAmongOthers", "1,,2", {}, "not '' in '1,,2'"},
    {"TrailingComma", "1,", {}, "not '' in '1,'"},
    {"BadAmongOthers", "1,x", {}, "not 'x' in '1,x'"},
    {"Blank", "1, 2", {}, "not ' 2' in '1, 2'"},
    {"Signed", "-1", {}, "not '-1' (a shift counts either way, so it takes no sign)"},
    {"PlusSign", "+1", {}, "not '+1' (a shift counts either way, so it takes no sign)"},
};

class Shifts : public testing::TestWithParam<ShiftValue> {};

TEST_P(Shifts, AreHoursAndMinutesUpToFourteenHours) {
    const ShiftValue& v = GetParam();
    // An empty list can stand for a refusal because an accepted value holds at least one shift.
    if (!v.seconds.empty()) {
        EXPECT_EQ(ParseTimeShifts(v.value), v.seconds);
        return;
    }
    try {
        ParseTimeShifts(v.value);
        FAIL() << "no error";
    } catch (const RuleError& e) {
        // The front of the message is the same for every refusal; only the tail comes from the
        // row.
        EXPECT_EQ(e.what(), "option '--time-shift' needs hours as H or H:MM, each more than 0 and "
                            "at most 14:00, separated by commas (such as 1 or 1,5:30), " +
                                std::string(v.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(TimeRules, Shifts, testing::ValuesIn(shiftValues),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr int64_t Hour = 3600;
constexpr int64_t T = 1591012800; // 2020-06-01 12:00:00 UTC

struct TimePair {
    const char* name;
    TimeRules rules;
    int64_t difference; // left minus right, in seconds
    // 0 when the rules make the two times equal, otherwise the flag for the side the left time
    // falls on.
    CompareFlags want;
};

// These rules must stand above timePairs, which copies them: objects in one source file are
// initialized in the order they are written.
const TimeRules Tolerance2{2, {}};
const TimeRules Shift1{0, {Hour}};
const TimeRules Tolerance2Shift1{2, {Hour}};
const TimeRules Shifts2And530{0, {2 * Hour, 5 * Hour + 30 * 60}};
const TimeRules Tolerance60Shift530{60, {5 * Hour + 30 * 60}};

// With a tolerance of 2 and a shift of 3600, differences of 0 to 2 and of 3598 to 3602 are equal,
// in either direction, and 3603 is newer. A near miss takes the sign of the whole difference, not
// of what is left after the shift: 3599 against an exact shift is newer, although it falls a
// second short. A shift counts once, so 7200 does not match 3600, and the tolerance applies around
// each listed shift: 19860 matches 19800 with 60 seconds allowed, 19861 does not.
const TimePair timePairs[] = {
    {"EqualWithoutRules", {}, 0, 0},
    {"ASecondWithoutRules", {}, 1, cfLeftNewer},
    {"ASecondBackWithoutRules", {}, -1, cfLeftOlder},
    {"AtTheTolerance", Tolerance2, 2, 0},
    {"AtTheToleranceBack", Tolerance2, -2, 0},
    {"PastTheTolerance", Tolerance2, 3, cfLeftNewer},
    {"PastTheToleranceBack", Tolerance2, -3, cfLeftOlder},
    {"ADayOfTolerance", {86400, {}}, 86400, 0},
    {"PastADayOfTolerance", {86400, {}}, 86401, cfLeftNewer},
    {"ExactlyTheShift", Shift1, Hour, 0},
    {"ExactlyTheShiftBack", Shift1, -Hour, 0},
    {"NoDifferenceWithAShift", Shift1, 0, 0},
    {"ASecondOffTheShift", Shift1, Hour + 1, cfLeftNewer},
    {"ASecondShortOfTheShift", Shift1, Hour - 1, cfLeftNewer},
    {"ASecondShortOfTheShiftBack", Shift1, -Hour + 1, cfLeftOlder},
    {"TwiceTheShift", Shift1, 2 * Hour, cfLeftNewer},
    {"TheShiftAndTheTolerance", Tolerance2Shift1, Hour + 2, 0},
    {"TheShiftLessTheTolerance", Tolerance2Shift1, Hour - 2, 0},
    {"TheShiftAndTheToleranceBack", Tolerance2Shift1, -Hour - 2, 0},
    {"TheShiftLessTheToleranceBack", Tolerance2Shift1, -Hour + 2, 0},
    {"PastTheShiftAndTheTolerance", Tolerance2Shift1, Hour + 3, cfLeftNewer},
    {"ShortOfTheShiftLessTheToleranceBack", Tolerance2Shift1, -Hour + 3, cfLeftOlder},
    {"TheToleranceAloneWithAShift", Tolerance2Shift1, -2, 0},
    {"TwoHours", Shifts2And530, 2 * Hour, 0},
    {"TwoHoursBack", Shifts2And530, -2 * Hour, 0},
    {"FiveAndAHalfHours", Shifts2And530, 5 * Hour + 30 * 60, 0},
    {"FiveAndAHalfHoursBack", Shifts2And530, -(5 * Hour + 30 * 60), 0},
    {"OneHourIsNotListed", Shifts2And530, Hour, cfLeftNewer},
    {"FiveHoursIsNotListed", Shifts2And530, -5 * Hour, cfLeftOlder},
    {"FiveAndAHalfHoursAndAMinute", Tolerance60Shift530, 5 * Hour + 31 * 60, 0},
    {"FiveAndAHalfHoursAndAMinuteAndASecond", Tolerance60Shift530, -(5 * Hour + 31 * 60 + 1),
     cfLeftOlder},
};

class TimePairs : public testing::TestWithParam<TimePair> {};

TEST_P(TimePairs, CompareAsTheRulesSay) {
    const TimePair& p = GetParam();
    // T is the right time, so a positive difference means the left one is newer.
    EXPECT_EQ(CompareUtcTimes(T + p.difference, T, p.rules), p.want);
}

INSTANTIATE_TEST_SUITE_P(TimeRules, TimePairs, testing::ValuesIn(timePairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeRules, AreActiveWithAToleranceOrAShift) {
    EXPECT_FALSE(TimeRulesActive({}));
    // A tolerance of 0 with no shifts is the same as no rules.
    EXPECT_FALSE(TimeRulesActive({0, {}}));
    EXPECT_TRUE(TimeRulesActive(Tolerance2));
    EXPECT_TRUE(TimeRulesActive(Shift1));
}

// Times no file holds still compare in the right order, without an overflow (which the
// sanitizer build would stop at).
TEST(TimeRules, TimesAtTheEndsOfTheRangeDoNotOverflow) {
    const int64_t least = std::numeric_limits<int64_t>::min();
    const int64_t most = std::numeric_limits<int64_t>::max();
    // The true difference here is 2^64 - 1, which a signed 64-bit subtraction cannot hold.
    EXPECT_EQ(CompareUtcTimes(most, least, Tolerance2), cfLeftNewer);
    EXPECT_EQ(CompareUtcTimes(least, most, Tolerance2Shift1), cfLeftOlder);
    // One second apart is within the tolerance, yet adding the 2 seconds to either time would
    // overflow.
    EXPECT_EQ(CompareUtcTimes(most, most - 1, Tolerance2), 0);
}

} // namespace
