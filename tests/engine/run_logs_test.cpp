// A run's two logs from its start to its end: opened once and written through those files
// whatever happens to their names, never a data file emptied, the run's own logs inside the
// trees passed over, a folder refused as its own copy, and a full disk leaving no half line.

#include "engine/Run.h"
#include "platform/IOError.h"
#include "platform/path.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

#include <algorithm>
#include <filesystem>

namespace {

// A log swapped for another file (a link to someone's file where links can be made) while the
// run goes on: every line still goes to the log of the start, and the other file gets none.
TEST(RunLogs, ALogSwappedDuringTheRunKeepsItsLines) {
    RunCase c;
    c.left.file("a", "1");
    c.left.file("b", "2");
    c.logs.file("victim", "precious\r\n");
    c.window.onRecord = [&, swapped = false](const std::string& event) mutable {
        if (swapped || !event.starts_with("name "))
            return;
        swapped = true;
        std::filesystem::rename(FileSystemPath(c.logs.path("talvo.log")),
                                FileSystemPath(c.logs.path("talvo.log.old")));
        if (LinksCanBeMade())
            c.logs.symlink("talvo.log", c.logs.path("victim"));
        else
            c.logs.file("talvo.log", "");
    };
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    ExpectSameLines(AsWritten(c.logs.read("talvo.log.old")), "!    ./a\r\n!    ./b\r\n", "the log");
    EXPECT_EQ(c.logs.read("victim"), "precious\r\n");
    EXPECT_EQ(c.logs.read("talvo.log"), LinksCanBeMade() ? "precious\r\n" : "");
}

// A log name that points at a data file (here one of the left tree's) refuses the start and
// leaves the file as it was.
TEST(RunLogs, ALogNamingADataFileIsRefused) {
    RunCase c;
    c.left.file("f1", "data");
    c.right.file("f1", "data");
    c.window.setLogNames(c.left.path("f1"), c.logs.path("talvo.err"));
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 0);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{FullPath(c.left.path("f1")) +
                                                       ": exists and is not a TALVO log; "
                                                       "not overwritten"});
    EXPECT_EQ(c.left.read("f1"), "data");
}

// The run's own logs inside the trees: a left entry that is one is passed over as if it were not
// there, in the pre-count too, and so is a pair whose right file is one, its left file only
// counted, so that the totals still add up.
TEST(RunLogs, TheRunsOwnLogsInsideTheTreesArePassedOver) {
    RunCase c;
    c.left.file("gone", "1");
    c.left.file("talvo.log", "!    ./from an earlier run\r\n");
    c.left.file("talvo.err", "x");
    c.right.file("talvo.err", "");
    c.left.fifo("p");
    c.right.fifo("p");
    c.window.setLogNames(c.left.path("talvo.log"), c.right.path("talvo.err"));
    RunResult outcome = c.Run({.countFirst = true});
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    ExpectSameLines(AsWritten(c.left.read("talvo.log")), "!    ./gone\r\nIOerr./p\r\n",
                    "the result log");
    ExpectSameLines(AsWritten(c.right.read("talvo.err")),
                    c.Expand("I/O Error reading {L}/p\r\nI/O Error reading {R}/p\r\n"),
                    "the error log");
    EXPECT_EQ(outcome.counters, "TotalFiles=3 TotalBytes=2 TotalDirs=1 FilesDone=3 BytesDone=2 "
                                "DirsDone=1 FilesNotFound=1 IOErrors=1");
    const std::vector<std::string> events = c.window.events();
    const auto seen = [&](const std::string& event) {
        return std::count(events.begin(), events.end(), event);
    };
    EXPECT_EQ(seen("passed " + c.left.path("talvo.log")), 2) << "by the pre-count and the walk";
    EXPECT_EQ(seen("passed " + c.right.path("talvo.err")), 1);
}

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

// A write that the disk fails part-way is cut back to where its line began: the log ends with
// its last whole line, and the run fails with the system's words.
TEST(RunLogs, AFullDiskLeavesNoHalfLine) {
    RunCase c;
    c.left.file("a", "1");
    c.left.file("b", "2");
    SetWriteFault(c.logs.path("talvo.log"), 12, Codes.diskFull); // in the second line
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors,
              std::vector<std::string>{FailureText(c.logs.path("talvo.log"), Codes.diskFull)});
    const std::string log = c.Log();
    EXPECT_TRUE(log == "!    ./a\r\n" || log == "!    ./b\r\n") << log;
}

} // namespace
