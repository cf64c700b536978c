// A run's trees and logs at its start: one folder given for both trees is refused as its own
// copy.

#include "engine/Run.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

namespace {

struct SameFolderRow {
    const char* name;
    std::string (*right)(RunCase& c); // the right tree, given the left one
    bool refused;
};

const SameFolderRow SameFolderRows[] = {
    {"TheSameName", [](RunCase& c) { return c.left.root(); }, true},
    {"AnotherNameOfIt", [](RunCase& c) { return c.left.path("d/.."); }, true},
    {"ALinkToIt",
     [](RunCase& c) {
         c.logs.symlink("link", c.left.root());
         return c.logs.path("link");
     },
     true},
    {"AFolderInsideIt", [](RunCase& c) { return c.left.path("d"); }, false},
};

class SameFolder : public testing::TestWithParam<SameFolderRow> {};

// A folder compared with itself, by any name, would pass for its own copy: the start is refused
// before anything changes, the logs included. A tree inside the other is a run like any.
TEST_P(SameFolder, IsRefusedBeforeAnythingChanges) {
    const SameFolderRow& row = GetParam();
    RunCase c;
    c.left.dir("d");
    c.left.file("d/x", "1");
    c.logs.file("talvo.log", "!    ./earlier\r\n");
    const std::string right = row.right(c);
    for (const CounterInfo& counter : CounterTable)
        RunState.*counter.member = 0;
    RunState.FilesDone = 7; // left from an earlier run
    RunResult outcome = RunToEnd(c.window, c.left.root(), right);
    if (row.refused) {
        EXPECT_EQ(outcome.completions, 0);
        EXPECT_EQ(outcome.errors,
                  std::vector<std::string>{right + ": the two trees are the same folder"});
        EXPECT_EQ(NonZeroCounters(), "FilesDone=7");
        EXPECT_EQ(c.logs.read("talvo.log"), "!    ./earlier\r\n");
        EXPECT_EQ(c.logs.read("talvo.err"), "<missing>");
    } else {
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_EQ(outcome.errors, std::vector<std::string>{});
        EXPECT_EQ(c.Log(), "!    ./d/\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(RunLogs, SameFolder, testing::ValuesIn(SameFolderRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
