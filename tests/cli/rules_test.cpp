// talvo-check's rules as a user gives them: options that cannot be used as given, the sentence
// the summary says of many lines that share a reason, the JSON's reasons and rules, one JSON
// object a line, and patterns read from a file.

#include "tests/cli/CheckProcess.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

constexpr time_t T = TempTree::DefaultTime;

struct UsageRow {
    const char* name;
    std::vector<std::string> args; // before LEFT and RIGHT
    std::string err;               // the one line on standard error
};

const UsageRow usageRows[] = {
    {"ToleranceOutOfRange", {"--time-tolerance", "86401"}, "--time-tolerance"},
    {"ShiftOutOfRange", {"--time-shift", "15"}, "--time-shift"},
    {"PatternThatCannotBeRead", {"--exclude", "[a-"}, "[a-"},
    {"ExcludeFromAFileThatIsNotThere",
     {"--exclude-from", "/nowhere/patterns"},
     "--exclude-from /nowhere/patterns: No such file or directory"},
    {"JsonAndJsonLines", {"--json", "--json-lines"}, "'--json' and '--json-lines'"},
    {"ContentsOnlyWithQuick", {"--contents-only", "--quick"}, "'--contents-only'"},
};

class RuleUsage : public testing::TestWithParam<UsageRow> {};

// One line naming what is wrong, status 2, and no run: no log is made.
TEST_P(RuleUsage, OneLineAndNoRun) {
    TempTree left, right, logs;
    std::vector<std::string> args = GetParam().args;
    for (const std::string& arg :
         {std::string("--log"), logs.path("talvo.log"), left.root(), right.root()})
        args.push_back(arg);
    const CheckResult r = RunTalvoCheck({.args = args});
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().err), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(logs.path("talvo.log")), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleUsage, testing::ValuesIn(usageRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A FAT copy read an hour off: twelve files, each an hour newer on the right.
void HourOff(TempTree& left, TempTree& right) {
    for (int i = 0; i < 12; ++i) {
        const std::string name = std::string("f").append(std::to_string(i));
        left.file(name, "same");
        right.file(name, "same", T + 3600);
    }
    left.setTime("", T);
    right.setTime("", T);
}

// The summary says why the lines came, and which rules treat them as equal; those rules do.
TEST(RuleSummary, SaysWhichRulesTreatManyLinesAsEqual) {
    TempTree left, right;
    HourOff(left, right);
    const CheckResult exact = RunTalvoCheck({.args = {left.root(), right.root()}});
    ASSERT_EQ(exact.problem, "");
    EXPECT_EQ(exact.status, 1);
    EXPECT_NE(exact.err.find("12 of 12 lines are times shifted by exactly 1 hour"),
              std::string::npos)
        << exact.err;
    EXPECT_NE(exact.err.find("--time-tolerance 2 --time-shift 1"), std::string::npos) << exact.err;
    const CheckResult shifted = RunTalvoCheck(
        {.args = {"--time-tolerance", "2", "--time-shift", "1", left.root(), right.root()}});
    EXPECT_EQ(shifted.status, 0) << shifted.err;
    EXPECT_EQ(shifted.out, "");
}

// --json counts the lines by reason and says which rules were in force.
TEST(RuleJson, HasTheReasonsAndTheRules) {
    TempTree left, right;
    HourOff(left, right);
    left.file("skip.tmp", "x");
    const CheckResult r = RunTalvoCheck({.args = {"--json", "--exclude", "*.tmp", "--time-shift",
                                                  "2,5:30", left.root(), right.root()}});
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"ExcludedFiles\":1,\"ExcludedDirs\":0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"hour-shift\":12,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"rules\":{\"timeToleranceSeconds\":0,\"timeShiftSeconds\":[7200,19800],"
                         "\"contentsOnly\":false,\"ignoreDirTimes\":false,\"exclude\":[\"*.tmp\"],"
                         "\"extra\":false,\"ignoreCase\":false,\"normalizeNames\":false}"),
              std::string::npos)
        << r.out;
}

// --json-lines: one object for each line as it is written, then the summary's; the logs named
// still get their lines.
TEST(RuleJsonLines, OneObjectALineThenTheSummary) {
    TempTree left, right, logs;
    left.file("diff", "abcdef");
    right.file("diff", "abcXef");
    left.file("gone", "g");
    left.fifo("pipe"), right.fifo("pipe");
    left.setTime("", T);
    right.setTime("", T);
    const CheckResult r = RunTalvoCheck(
        {.args = {"--json-lines", "--log", logs.path("talvo.log"), left.root(), right.root()}});
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.status, 2);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), 6u) << r.out;
    const auto has = [&](const std::string& what) {
        for (const std::string& line : lines)
            if (line.find(what) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("{\"type\":\"result\",\"path\":\"./diff\",\"status\":\"<>   \","
                    "\"reason\":\"contents\",\"left\":{\"size\":6,\"time\":\"2020-06-01T"))
        << r.out;
    EXPECT_TRUE(has("\"timeDifference\":0,\"firstDifferentByte\":3}")) << r.out;
    EXPECT_TRUE(has("{\"type\":\"result\",\"path\":\"./gone\",\"status\":\"!    \","
                    "\"reason\":\"missing\""))
        << r.out;
    EXPECT_TRUE(has("\"right\":null,\"timeDifference\":null")) << r.out;
    EXPECT_TRUE(has("{\"type\":\"error\",\"path\":\"" + left.path("pipe") + "\"}")) << r.out;
    EXPECT_TRUE(has("\"reason\":\"io-error\"")) << r.out;
    EXPECT_EQ(lines.back().rfind("{\"type\":\"summary\",\"format\":1,", 0), 0u) << r.out;
    EXPECT_NE(lines.back().find("\"contents\":1,"), std::string::npos) << r.out;
    const std::string log = ReadWholeFile(logs.path("talvo.log"));
    EXPECT_NE(log.find("<>   ./diff\r\n"), std::string::npos) << log;
}

// --exclude-from: one pattern a line, CR LF too, comments and blank lines passed over.
TEST(RuleExcludeFrom, ReadsOnePatternALine) {
    TempTree left, right, lists;
    left.file("a.tmp", "x");
    left.file("b.bak", "x");
    left.file("keep", "x");
    lists.file("patterns", "# what a backup leaves behind\r\n*.tmp\r\n\r\n*.bak\n");
    const CheckResult r = RunTalvoCheck(
        {.args = {"--exclude-from", lists.path("patterns"), left.root(), right.root()}});
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "!    ./keep\n");
    EXPECT_NE(r.err.find("Left out by the rules: 2 files, 0 folders."), std::string::npos) << r.err;
}

} // namespace
