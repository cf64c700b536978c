// What the summary says of the reasons many lines share: the sentences, with the counts grouped
// and the options that would treat those lines as equal.

#include "core/ReasonSummary.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the path from single counted lines to the advice printed about them. A row's groups are
// fed one line at a time into a ReasonCounts, and ReasonSentences turns the totals, together with
// the time options already given, into sentences that must match in text and order. The last two
// tests look at the parts beneath: the totals per reason and per shift, and the grouping of
// digits. Shifts are in seconds throughout, hence this constant.
constexpr int64_t Hour = 3600;

// Lines of one reason, with the step their times lie apart for hour-shift lines.
struct Lines {
    Reason reason;
    uint64_t count;
    // In seconds, and left at zero for reasons other than HourShift.
    int64_t shift = 0;
};

struct SummaryCase {
    const char* name;
    std::vector<Lines> lines;
    // The time options the run already had. The advice must build on them, so that following it
    // does not lose a tolerance or shift the user chose.
    TimeRules given;
    // Empty where no reason is common enough to mention.
    std::vector<std::string> sentences;
};

const TimeRules NoRules{};
// Tolerance first, then the shifts, all in seconds: 5 * 3600 + 30 * 60 = 19800, which the
// sentences write as 5:30.
const TimeRules Tolerance2Shift530{2, {5 * Hour + 30 * 60}};
const TimeRules Tolerance5Shift2{5, {2 * Hour}};

// The rows pin both limits for a sentence: 9 lines of 9 are too few, 10 of 41 fall short of a
// quarter, and 10 of 40 are just enough. Hour shifts are judged together, so 30 and 20 lines make
// one sentence about 50. Options already given are merged: 1 hour joins 5:30 as "1,5:30" without
// repeating it, and a tolerance of 5 is not lowered to 2.
const SummaryCase summaryCases[] = {
    {"AFatDriveInWinter",
     {{Reason::HourShift, 2042, Hour}, {Reason::UnstorableName, 10}, {Reason::Time, 1}},
     NoRules,
     {"2,042 of 2,053 lines are times shifted by exactly 1 hour (a FAT drive read in another "
      "zone or season?): `--time-tolerance 2 --time-shift 1` treats them as equal."}},
    {"TimesRoundedToEvenSeconds",
     {{Reason::TimeStep, 1765}},
     NoRules,
     {"1,765 of 1,765 lines are times that differ by at most 2 seconds (a FAT or exFAT copy?): "
      "`--time-tolerance 2` treats them as equal."}},
    {"SeveralWholeHours",
     {{Reason::HourShift, 30, Hour}, {Reason::HourShift, 20, 2 * Hour}},
     NoRules,
     {"50 of 50 lines are times shifted by exactly 1 or 2 hours (a FAT drive read in another "
      "zone or season?): `--time-tolerance 2 --time-shift 1,2` treats them as equal."}},
    {"TwoHours",
     {{Reason::HourShift, 12, 2 * Hour}},
     NoRules,
     {"12 of 12 lines are times shifted by exactly 2 hours (a FAT drive read in another zone or "
      "season?): `--time-tolerance 2 --time-shift 2` treats them as equal."}},
    {"AZoneOfHalfHours",
     {{Reason::HourShift, 10, 5 * Hour + 30 * 60}, {Reason::HourShift, 5, Hour}},
     Tolerance2Shift530,
     {"15 of 15 lines are times shifted by exactly 1 hour or 5 hours 30 minutes (a FAT drive "
      "read in another zone or season?): `--time-tolerance 2 --time-shift 1,5:30` treats them "
      "as equal."}},
    {"AShiftAlreadyGivenIsKept",
     {{Reason::TimeStep, 40}},
     Tolerance5Shift2,
     {"40 of 40 lines are times that differ by at most 2 seconds (a FAT or exFAT copy?): "
      "`--time-tolerance 5 --time-shift 2` treats them as equal."}},
    {"NamesOfAnExfatCopy",
     {{Reason::UnstorableName, 10}},
     NoRules,
     {"10 of 10 lines are names that FAT, exFAT and NTFS cannot hold (a reserved character or "
      "name, a final dot or blank, or too long): such a copy cannot have them; an `--exclude` "
      "pattern leaves them out."}},
    {"CaseAndNormalForm",
     {{Reason::Case, 11}, {Reason::NormalForm, 12}, {Reason::Size, 9}},
     NoRules,
     {"11 of 32 lines are names whose partner on the right differs only in letter case: "
      "`--ignore-case` pairs them.",
      "12 of 32 lines are names whose partner on the right is written in another Unicode normal "
      "form (a copy from a Mac?): `--normalize-names` pairs them."}},
    {"NineLinesAreNotMany", {{Reason::TimeStep, 9}}, NoRules, {}},
    {"LessThanAQuarterIsNotMany", {{Reason::TimeStep, 10}, {Reason::Contents, 31}}, NoRules, {}},
    {"AQuarterIsMany",
     {{Reason::TimeStep, 10}, {Reason::Contents, 30}},
     NoRules,
     {"10 of 40 lines are times that differ by at most 2 seconds (a FAT or exFAT copy?): "
      "`--time-tolerance 2` treats them as equal."}},
    {"RealDifferencesHaveNoSentence",
     {{Reason::Time, 100},
      {Reason::Size, 100},
      {Reason::Contents, 100},
      {Reason::Missing, 100},
      {Reason::Extra, 100},
      {Reason::IoError, 100}},
     NoRules,
     {}},
    {"NoLines", {}, NoRules, {}},
};

class Summaries : public testing::TestWithParam<SummaryCase> {};

// Add takes one line per call, so a count of 2,042 means that many calls. Comparing whole vectors
// also catches a sentence too many or in the wrong place.
TEST_P(Summaries, SayWhatManyLinesShare) {
    const SummaryCase& c = GetParam();
    ReasonCounts counts;
    for (const Lines& l : c.lines)
        for (uint64_t i = 0; i < l.count; ++i)
            counts.Add({l.reason, l.shift});
    EXPECT_EQ(ReasonSentences(counts, c.given), c.sentences);
}

// Names each test after its row, so the names in summaryCases must stay unique.
INSTANTIATE_TEST_SUITE_P(ReasonSummary, Summaries, testing::ValuesIn(summaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines with different shifts add up under the one reason HourShift, while Shifts keeps them
// apart: 2 + 1 = 3. A reason that was not added counts as 0.
TEST(ReasonSummary, CountsEachReasonAndEachShift) {
    ReasonCounts counts;
    counts.Add({Reason::HourShift, Hour});
    counts.Add({Reason::HourShift, Hour});
    counts.Add({Reason::HourShift, 2 * Hour});
    counts.Add({Reason::Missing});
    EXPECT_EQ(counts.Lines(), 4u);
    EXPECT_EQ(counts.Count(Reason::HourShift), 3u);
    EXPECT_EQ(counts.Count(Reason::Missing), 1u);
    EXPECT_EQ(counts.Count(Reason::Size), 0u);
    EXPECT_EQ(counts.Shifts(), (std::map<int64_t, uint64_t>{{Hour, 2}, {2 * Hour, 1}}));
}

// The values sit on both sides of the first comma, 999 and 1000, and end with the largest 64-bit
// number, whose 20 digits leave a first group of two.
TEST(ReasonSummary, GroupsDigitsInThrees) {
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(2053), "2,053");
    EXPECT_EQ(GroupedNumber(123456789), "123,456,789");
    EXPECT_EQ(GroupedNumber(18446744073709551615u), "18,446,744,073,709,551,615");
}

} // namespace
