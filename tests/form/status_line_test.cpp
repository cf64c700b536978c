// The status line's texts: the rules in force, how a run ended, and the note on what many of its
// lines share.

#include "app/StatusLine.h"

#include <gtest/gtest.h>

namespace {

// Starts from the default rules and lets set change them, so that a table row can build its rules
// inside an initializer and name only what differs. The tests below hand rules, durations, counts
// of line reasons and notes to the status line's functions and compare the finished sentences, in
// which plurals, number forms and the order of the parts all count.
CompareRules Rules(std::function<void(CompareRules&)> set) {
    CompareRules rules;
    set(rules);
    return rules;
}

TEST(StatusLine, TheRulesInForce) {
    // A part at its default is left out, and with none left the text says exact. Seconds become
    // hours and minutes, 19800 giving 5 h 30 min. Exclusions are counted, not listed, with the
    // singular for one.
    const struct {
        CompareRules rules;
        const char* text;
    } rows[] = {
        {{}, "Rules: exact"},
        {Rules([](CompareRules& r) {
             r.time = {2, {3600}};
             r.exclude = {"a", "b", "c"};
         }),
         "Rules: times within 2 s, shifts of 1 h, 3 exclusions"},
        {Rules([](CompareRules& r) {
             r.time = {0, {3600, 7200, 19800}};
         }),
         "Rules: shifts of 1 h, 2 h and 5 h 30 min"},
        {Rules([](CompareRules& r) {
             r.contentsOnly = r.ignoreDirTimes = r.extra = r.ignoreCase = r.normalizeNames = true;
             r.exclude = {"*.tmp"};
         }),
         "Rules: contents only, folder times ignored, 1 exclusion, extra entries reported, "
         "letter case ignored, names normalized"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RulesText(row.rules), row.text);
}

// Rules chosen during a run are the next run's: the line says both.
TEST(StatusLine, TheRulesOfTheRunAndOfTheNext) {
    const CompareRules usb = Rules([](CompareRules& r) { r.time.toleranceSeconds = 2; });
    // Equal rules are named once; the next run's are added when they differ.
    EXPECT_EQ(RulesText(CompareRules{}, CompareRules{}), "Rules: exact");
    EXPECT_EQ(RulesText(CompareRules{}, usb), "Rules: exact; from the next run: times within 2 s");
}

TEST(StatusLine, Durations) {
    // Below a minute there is one decimal, from a minute whole seconds, from an hour no seconds:
    // 3725 s is 1 h 2 min 5 s and shows as 1 h 2 min. Rounding can change the form: 59.96 becomes
    // 1 min 0 s, not 60.0 s. A negative duration shows as zero.
    const struct {
        double seconds;
        const char* text;
    } rows[] = {
        {0, "0.0 s"},        {0.04, "0.0 s"},      {0.05, "0.1 s"},      {3.24, "3.2 s"},
        {59.94, "59.9 s"},   {59.96, "1 min 0 s"}, {125.4, "2 min 5 s"}, {3599.4, "59 min 59 s"},
        {3600, "1 h 0 min"}, {3725, "1 h 2 min"},  {-1, "0.0 s"}};
    for (const auto& row : rows)
        EXPECT_EQ(DurationText(row.seconds), row.text) << row.seconds;
}

// Each count takes its own plural, zero included, and a comma sets off the thousands.
TEST(StatusLine, HowARunEnded) {
    EXPECT_EQ(CompletedText(3.2, 3, 0), "Completed in 3.2 s: 3 differences, 0 errors");
    EXPECT_EQ(CompletedText(0.4, 1, 1), "Completed in 0.4 s: 1 difference, 1 error");
    EXPECT_EQ(CompletedText(61, 2053, 12), "Completed in 1 min 1 s: 2,053 differences, 12 errors");
    EXPECT_EQ(std::string(StoppedText), "Stopped");
    EXPECT_EQ(FailedText("/home/ana/talvo.log: No space left on device"),
              "Failed: /home/ana/talvo.log: No space left on device");
    // A name cannot break the line or act on what shows it.
    EXPECT_EQ(FailedText("/tmp/a\nb\x1b[2J\xc2\x9b: Input/output error"),
              "Failed: /tmp/a\\012b\\033[2J\\302\\233: Input/output error");
    EXPECT_EQ(NotStartedText("/tmp: the two trees are the same folder"),
              "Not started: /tmp: the two trees are the same folder");
}

// Adds each reason as many times as its pair says, one call of Add for each line counted.
ReasonCounts Counted(std::initializer_list<std::pair<LineReason, int>> lines) {
    ReasonCounts counts;
    for (const auto& [reason, n] : lines)
        for (int i = 0; i < n; ++i)
            counts.Add(reason);
    return counts;
}

constexpr const char* Dialog = "Options > Comparison Rules";

TEST(StatusLine, WhatManyLinesShare) {
    // Nine lines are too few for a note; ten can be enough, but not ten out of 41. Shifts of one
    // and two hours are added together, 20 + 5 = 25, and share one remedy, while for 3 h or 5 h 30
    // min the note spells out what to enter. Of two reasons that have a rule the one with more
    // lines wins, 300 over 100. Size and Contents get no note even at 500 lines each.
    const struct {
        const char* name;
        ReasonCounts counts;
        CompareRules rules;
        const char* note;
    } rows[] = {
        {"OneHour",
         Counted({{{Reason::HourShift, 3600}, 2042}, {{Reason::Missing}, 10}, {{Reason::Size}, 1}}),
         {},
         "2,042 lines are 1-hour shifts: Options > Comparison Rules > Another time zone"},
        {"OneAndTwoHours",
         Counted({{{Reason::HourShift, 3600}, 20}, {{Reason::HourShift, 7200}, 5}}),
         {},
         "25 lines are 1- or 2-hour shifts: Options > Comparison Rules > Another time zone"},
        {"ThreeHoursWithAShiftGiven", Counted({{{Reason::HourShift, 10800}, 40}}),
         Rules([](CompareRules& r) {
             // One hour is allowed already, so the note gives the whole list to enter, 1,3: the 3
             // alone would drop the hour given before.
             r.time = {2, {3600}};
         }),
         "40 lines are 3-hour shifts: Options > Comparison Rules > Time shifts (hours): 1,3"},
        {"HalfAnHourZone",
         Counted({{{Reason::HourShift, 19800}, 12}}),
         {},
         "12 lines are shifts of 5 h 30 min: Options > Comparison Rules > Time shifts (hours): "
         "5:30"},
        {"TimeSteps",
         Counted({{{Reason::TimeStep}, 1765}}),
         {},
         "1,765 lines are times at most 2 s apart: Options > Comparison Rules > USB stick "
         "(FAT/exFAT)"},
        {"Case",
         Counted({{{Reason::Case}, 30}, {{Reason::Size}, 2}}),
         {},
         "30 lines are names whose partner differs only in letter case: Options > Comparison "
         "Rules > Ignore letter case"},
        {"NormalForm",
         Counted({{{Reason::NormalForm}, 11}}),
         {},
         "11 lines are names whose partner is written in another Unicode form: Options > "
         "Comparison Rules > Normalize names"},
        {"Unstorable",
         Counted({{{Reason::UnstorableName}, 10}}),
         {},
         "10 lines are names that FAT, exFAT and NTFS cannot hold, which no copy there can have: "
         "Options > Comparison Rules > Exclude leaves them out"},
        {"TheReasonOfMostLines",
         Counted({{{Reason::TimeStep}, 100}, {{Reason::HourShift, 3600}, 300}}),
         {},
         "300 lines are 1-hour shifts: Options > Comparison Rules > Another time zone"},
        {"TooFew", Counted({{{Reason::HourShift, 3600}, 9}}), {}, ""},
        {"TooSmallAShare",
         Counted({{{Reason::HourShift, 3600}, 10}, {{Reason::Size}, 31}}),
         {},
         ""},
        {"NoRuleForRealDifferences",
         Counted({{{Reason::Size}, 500}, {{Reason::Contents}, 500}}),
         {},
         ""},
        {"NoLines", ReasonCounts{}, {}, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReasonNote(row.counts, row.rules, Dialog), row.note) << row.name;
}

TEST(StatusLine, TheNotesOnTheSettings) {
    EXPECT_EQ(SettingsNote({}), "");
    EXPECT_EQ(SettingsNote({"a.conf, line 2: x; ignored"}), "Settings: a.conf, line 2: x; ignored");
    // The first note is quoted and the rest are counted, so three notes leave 2 more.
    EXPECT_EQ(SettingsNote({"one", "two", "three"}), "Settings: one (and 2 more notes)");
    EXPECT_EQ(SettingsNote({"one", "two"}), "Settings: one (and 1 more note)");
}

} // namespace
