// The rules of a run, on real trees: times a copy could not keep (rounded to FAT's steps, read
// in another zone), contents only, what is left out, entries only on the right, names of another
// letter case or normal form; each row with its whole log, its counters and the reasons of its
// lines. Without rules every row would compare exactly, as the other tests of the engine show.

#include "platform/names.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

#include <functional>

namespace {

constexpr time_t T = TempTree::DefaultTime; // an even second
constexpr time_t Hour = 3600;

// Letter case counts in the lookups of the system the test runs on.
const bool CaseCounts = SystemNameRules.letterCase == LetterCase::Counts;

struct RuleRow {
    const char* name;
    std::function<void(TempTree& left, TempTree& right)> build;
    CompareRules rules;
    std::string log;            // the whole result log
    std::string counters;       // NonZeroCounters() after the run
    std::string reasons;        // the result lines by reason, as "reason=count ..."
    std::string extra = "";     // the rules' own counters that are not 0
    std::string needsName = ""; // a name the system must take for the row to be made
    bool quick = false;
    bool needsCase = false; // the row needs two names that differ only in case
};

// A pair of equal files f, the left written at left and the right at right.
std::function<void(TempTree&, TempTree&)> TimesOf(time_t left, time_t right) {
    return [=](TempTree& l, TempTree& r) {
        l.file("f", "hello", left);
        r.file("f", "hello", right);
    };
}

const std::string Same = "FilesDone=1 BytesDone=5 DirsDone=1 FilesOK=1 BytesCompared=5";
const std::string TimeDiffers =
    "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5";

CompareRules Tolerance(int64_t seconds, std::vector<int64_t> shifts = {}) {
    return {.time = {.toleranceSeconds = seconds, .shiftSeconds = std::move(shifts)}};
}

const RuleRow ruleRows[] = {
    // --- Times a copy rounded to even seconds (FAT), up or down ---
    {"OddSecondRoundedUpDiffersExactly",
     TimesOf(T + 1, T + 2),
     {},
     "  O  ./f\r\n",
     TimeDiffers,
     "time-step=1"},
    {"OddSecondRoundedUpWithinTwoSeconds", TimesOf(T + 1, T + 2), Tolerance(2), "", Same, ""},
    {"OddSecondRoundedDownWithinTwoSeconds", TimesOf(T + 3, T + 2), Tolerance(2), "", Same, ""},
    {"ToleranceEdgeIsEqual", TimesOf(T, T + 2), Tolerance(2), "", Same, ""},
    {"OneSecondPastTheTolerance", TimesOf(T, T + 3), Tolerance(2), "  O  ./f\r\n", TimeDiffers,
     "time=1"},
    {"ToleranceOfOneSecondIsToTheSecond", TimesOf(T + 1, T), Tolerance(1), "", Same, ""},

    // --- Times read in another zone or season: whole hours apart, or a zone's half hour ---
    {"OneHourAheadDiffersExactly",
     TimesOf(T + Hour, T),
     {},
     "  N  ./f\r\n",
     TimeDiffers,
     "hour-shift=1"},
    {"OneHourAheadWithTheShift", TimesOf(T + Hour, T), Tolerance(0, {Hour}), "", Same, ""},
    {"OneHourBehindWithTheShift", TimesOf(T, T + Hour), Tolerance(0, {Hour}), "", Same, ""},
    {"TwoHoursAndASecondWithinTheTolerance", TimesOf(T + 2 * Hour + 1, T), Tolerance(2, {2 * Hour}),
     "", Same, ""},
    {"TwoHoursWhereOneIsListed", TimesOf(T + 2 * Hour, T), Tolerance(2, {Hour}), "  N  ./f\r\n",
     TimeDiffers, "hour-shift=1"},
    {"FiveHoursThirtyAhead", TimesOf(T + 5 * Hour + 1800, T), Tolerance(0, {5 * Hour + 1800}), "",
     Same, ""},
    {"FiveHoursThirtyBehind", TimesOf(T, T + 5 * Hour + 1800), Tolerance(0, {5 * Hour + 1800}), "",
     Same, ""},
    {"FiveHoursThirtyUnlistedIsATime",
     TimesOf(T, T + 5 * Hour + 1800),
     {},
     "  O  ./f\r\n",
     TimeDiffers,
     "time=1"},
    {"FolderTimesTakeTheShiftToo",
     [](TempTree& l, TempTree& r) {
         l.dir("d", T + Hour);
         r.dir("d");
     },
     Tolerance(2, {Hour}), "", "DirsDone=2", ""},
    {"QuickTakesTheRulesToo", TimesOf(T + Hour + 1, T), Tolerance(2, {Hour}), "", Same, "", "", "",
     true},

    // --- Contents only: no time is compared, and the contents decide ---
    {"ContentsOnlyHidesTimes", TimesOf(T + 100, T), {.contentsOnly = true}, "", Same, ""},
    {"ContentsOnlyStillFindsContents",
     [](TempTree& l, TempTree& r) {
         l.file("f", "hello", T + 100);
         r.file("f", "jello");
     },
     {.contentsOnly = true},
     "<>   ./f\r\n",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDifferent=1 BytesCompared=5",
     "contents=1"},
    {"ContentsOnlyHidesFolderTimes",
     [](TempTree& l, TempTree& r) {
         l.dir("d", T + 100);
         r.dir("d");
     },
     {.contentsOnly = true},
     "",
     "DirsDone=2",
     ""},

    // --- What the rules leave out: neither compared, walked nor counted, on either side ---
    {"NamePatternAtAnyDepth",
     [](TempTree& l, TempTree& r) {
         l.file("a.tmp", "x");
         l.dir("d"), r.dir("d");
         l.file("d/b.tmp", "x");
         l.file("d/c", "c"), r.file("d/c", "c");
     },
     {.exclude = {"*.tmp"}},
     "",
     "FilesDone=1 BytesDone=1 DirsDone=2 FilesOK=1 BytesCompared=1",
     "",
     "ExcludedFiles=2"},
    {"PathPatternFromTheTop",
     [](TempTree& l, TempTree& r) {
         for (const char* d : {"docs", "other"}) {
             l.dir(d), r.dir(d);
             l.file(std::string(d) + "/x.bak", "x");
         }
     },
     {.exclude = {"docs/*.bak"}},
     "!    ./other/x.bak\r\n",
     "FilesDone=1 BytesDone=1 DirsDone=3 FilesNotFound=1",
     "missing=1",
     "ExcludedFiles=1"},
    {"AnchoredPatternOnlyAtTheTop",
     [](TempTree& l, TempTree& r) {
         l.dir("build");
         l.file("build/o", "o");
         l.dir("src"), r.dir("src");
         l.dir("src/build");
     },
     {.exclude = {"/build"}},
     "!    ./src/build/\r\n",
     "DirsDone=3 DirsNotFound=1",
     "missing=1",
     "ExcludedDirs=1"},
    {"FolderPatternLeavesFilesOfThatName",
     [](TempTree& l, TempTree& r) {
         l.dir("cache");
         l.file("cache/big", "b");
         l.dir("d"), r.dir("d");
         l.file("d/cache", "c");
     },
     {.exclude = {"cache/"}},
     "!    ./d/cache\r\n",
     "FilesDone=1 BytesDone=1 DirsDone=2 FilesNotFound=1",
     "missing=1",
     "ExcludedDirs=1"},
    {"RightEntryLeftOutIsNoPartner",
     [](TempTree& l, TempTree& r) {
         l.file("x", "x");
         r.dir("x");
     },
     {.exclude = {"x/"}},
     "!    ./x\r\n",
     "FilesDone=1 BytesDone=1 DirsDone=1 FilesNotFound=1",
     "missing=1"},

    // --- Entries only on the right: after the folder's own entries, before its line ---
    {"ExtraFilesAndFolders",
     [](TempTree& l, TempTree& r) {
         l.dir("d"), r.dir("d", T + 2);
         r.dir("d/sub");
         r.file("d/sub/inside", "i");
         r.file("top", "t");
     },
     {.extra = true},
     "+    ./d/sub/\r\n  O  ./d/\r\n+    ./top\r\n",
     "DirsDone=2",
     "time-step=1 extra=2",
     "FilesExtra=1 DirsExtra=1"},
    {"ExtraLeavesOutWhatTheRulesLeaveOut",
     [](TempTree&, TempTree& r) {
         r.file("a.tmp", "x");
         r.file("b", "x");
     },
     {.exclude = {"*.tmp"}, .extra = true},
     "+    ./b\r\n",
     "DirsDone=1",
     "extra=1",
     "FilesExtra=1"},

    // --- Names of another letter case or normal form ---
    {"OtherCaseIsMissingExactly",
     [](TempTree& l, TempTree& r) {
         l.file("Readme", "r");
         r.file("README", "r");
     },
     {},
     CaseCounts ? "!    ./Readme\r\n" : "",
     CaseCounts ? "FilesDone=1 BytesDone=1 DirsDone=1 FilesNotFound=1"
                : "FilesDone=1 BytesDone=1 DirsDone=1 FilesOK=1 BytesCompared=1",
     CaseCounts ? "case=1" : ""},
    {"OtherCasePairsWithTheRule",
     [](TempTree& l, TempTree& r) {
         l.dir("Docs");
         l.file("Docs/A.txt", "a");
         r.dir("docs");
         r.file("docs/a.TXT", "a");
     },
     {.ignoreCase = true},
     "",
     "FilesDone=1 BytesDone=1 DirsDone=2 FilesOK=1 BytesCompared=1",
     ""},
    {"OtherCasePairedIsNoExtra",
     [](TempTree& l, TempTree& r) {
         l.file("Readme", "r");
         r.file("README", "r");
     },
     {.extra = true, .ignoreCase = true},
     "",
     "FilesDone=1 BytesDone=1 DirsDone=1 FilesOK=1 BytesCompared=1",
     ""},
    {"OtherCaseTakenOnTheLeftIsNone",
     [](TempTree& l, TempTree& r) {
         l.file("A", "a");
         l.file("a", "a");
         r.file("a", "a");
     },
     {.ignoreCase = true},
     "!    ./A\r\n",
     "FilesDone=2 BytesDone=2 DirsDone=1 FilesOK=1 FilesNotFound=1 BytesCompared=1",
     "missing=1",
     "",
     "",
     false,
     true},
    {"OtherNormalFormIsMissingExactly",
     [](TempTree& l, TempTree& r) {
         l.file("caf\xC3\xA9", "c");
         r.file("cafe\xCC\x81", "c");
     },
     {},
     "!    ./caf\xC3\xA9\r\n",
     "FilesDone=1 BytesDone=1 DirsDone=1 FilesNotFound=1",
     "normal-form=1"},
    {"OtherNormalFormPairsWithTheRule",
     [](TempTree& l, TempTree& r) {
         l.file("caf\xC3\xA9", "c");
         r.file("cafe\xCC\x81", "c");
     },
     {.normalizeNames = true},
     "",
     "FilesDone=1 BytesDone=1 DirsDone=1 FilesOK=1 BytesCompared=1",
     ""},
    {"CaseAndNormalFormTogether",
     [](TempTree& l, TempTree& r) {
         l.file("CAF\xC3\x89", "c");
         r.file("cafe\xCC\x81", "c");
     },
     {.ignoreCase = true, .normalizeNames = true},
     "",
     "FilesDone=1 BytesDone=1 DirsDone=1 FilesOK=1 BytesCompared=1",
     ""},
    {"NameFatCannotHold",
     [](TempTree& l, TempTree&) { l.file("a:b", "x"); },
     {},
     "!    ./a:b\r\n",
     "FilesDone=1 BytesDone=1 DirsDone=1 FilesNotFound=1",
     "unstorable-name=1",
     "",
     "a:b"},

    // --- Rules together: a FAT stick read in another season ---
    {"RulesTogether",
     [](TempTree& l, TempTree& r) {
         l.file("shifted", "s", T + 1);
         r.file("shifted", "s", T + Hour + 2);
         l.file("Thumbs.db", "t");
         l.file("real", "left");
         r.file("real", "rite", T + Hour);
         r.file("new", "n");
     },
     [] {
         CompareRules rules = Tolerance(2, {Hour});
         rules.exclude = {"Thumbs.db"};
         rules.extra = true;
         return rules;
     }(),
     "<>   ./real\r\n+    ./new\r\n",
     "FilesDone=2 BytesDone=5 DirsDone=1 FilesOK=1 FilesDifferent=1 BytesCompared=5",
     "contents=1 extra=1", "ExcludedFiles=1 FilesExtra=1"},
};

// The rows' own counters (not among the thirteen) that are not 0.
std::string RuleCounters() {
    std::string text;
    const std::pair<const char*, const Counter*> counters[] = {
        {"ExcludedFiles", &RunState.ExcludedFiles},
        {"ExcludedDirs", &RunState.ExcludedDirs},
        {"FilesExtra", &RunState.FilesExtra},
        {"DirsExtra", &RunState.DirsExtra}};
    for (const auto& [name, counter] : counters)
        if (counter->value() != 0)
            text += std::string(text.empty() ? "" : " ") + name + "=" +
                    std::to_string(counter->value());
    return text;
}

std::string ReasonsText() {
    std::string text;
    for (size_t r = 0; r < ReasonCount; ++r)
        if (const uint64_t n = RunState.Reasons.Count(static_cast<Reason>(r)); n > 0)
            text += std::string(text.empty() ? "" : " ") + ReasonName(static_cast<Reason>(r)) +
                    "=" + std::to_string(n);
    return text;
}

class RuleRows : public testing::TestWithParam<RuleRow> {};

TEST_P(RuleRows, LogsCountersAndReasons) {
    const RuleRow& row = GetParam();
    if (!row.needsName.empty() && !SystemTakesName(row.needsName))
        GTEST_SKIP() << "no folder here holds the name " << row.needsName;
    if (row.needsCase && !CaseCounts)
        GTEST_SKIP() << "no folder here holds two names that differ only in case";
    RunCase c;
    row.build(c.left, c.right);
    c.left.setTime("", T);
    c.right.setTime("", T);
    CompareRules rules = row.rules;
    RunResult outcome = c.Run({.quick = row.quick, .rules = rules});
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.Log(), row.log);
    EXPECT_EQ(c.Err(), "");
    EXPECT_EQ(outcome.counters, row.counters);
    EXPECT_EQ(ReasonsText(), row.reasons);
    EXPECT_EQ(RuleCounters(), row.extra);
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleRows, testing::ValuesIn(ruleRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What the rules leave out is not counted first either: a complete run still reaches every
// total.
TEST(Rules, ThePreCountLeavesOutWhatTheWalkLeavesOut) {
    RunCase c;
    for (TempTree* t : {&c.left, &c.right}) {
        t->dir("d");
        t->file("d/keep", "12345");
        t->file("d/skip.tmp", "123");
        t->dir("cache");
        t->file("cache/x", "1234567");
    }
    RunResult outcome = c.Run({.countFirst = true, .rules = {.exclude = {"*.tmp", "cache/"}}});
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.counters, "TotalFiles=1 TotalBytes=5 TotalDirs=2 FilesDone=1 BytesDone=5 "
                                "DirsDone=2 FilesOK=1 BytesCompared=5");
    EXPECT_EQ(c.window.gauge, 100);
    EXPECT_EQ(RuleCounters(), "ExcludedFiles=1 ExcludedDirs=1");
}

// A pattern that cannot be read prevents the run, before any log is touched.
TEST(Rules, APatternThatCannotBeReadStartsNoRun) {
    RunCase c;
    c.logs.file("talvo.log", "");
    RunResult outcome = c.Run({.rules = {.exclude = {"[a-"}}});
    EXPECT_EQ(outcome.completions, 0);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_NE(outcome.errors[0].find("[a-"), std::string::npos) << outcome.errors[0];
}

} // namespace
