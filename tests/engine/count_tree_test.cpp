#include "core/RunState.h"
#include "engine/CountTree.h"
#include "engine/Run.h"
#include "platform/fs.h"
#include "tests/support/DeepChain.h"
#include "tests/support/Listed.h"
#include "tests/support/SnapshotWindow.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"
#include "tests/support/Unprivileged.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ZeroTotals() {
    RunState.TotalFiles = 0;
    RunState.TotalBytes = 0;
    RunState.TotalDirs = 0;
    RunState.StopRequested = false;
}

// The pre-count's three counters, TotalFiles, TotalBytes and TotalDirs, by name.
std::string TotalsText() {
    std::string text;
    for (const CounterInfo& counter : CounterTable) {
        if (std::string_view(counter.name).starts_with("Total"))
            text += std::string(text.empty() ? "" : " ") + counter.name + "=" +
                    std::to_string((RunState.*counter.member).value());
    }
    return text;
}

std::string Totals(int64_t files, int64_t bytes, int64_t dirs) {
    return "TotalFiles=" + std::to_string(files) + " TotalBytes=" + std::to_string(bytes) +
           " TotalDirs=" + std::to_string(dirs);
}

struct TotalsRow {
    const char* what;
    std::function<void(TempTree&)> build;
    int64_t files, bytes, dirs;
    bool links = false; // made only where links can be made
};

const TotalsRow TotalsRows[] = {
    {"two files and a subdirectory with one",
     [](TempTree& t) {
         t.file("five", "12345");
         t.file("ten", "0123456789");
         t.dir("sub");
         t.file("sub/seven", "1234567");
     },
     3, 22, 2},
    {"an empty directory", [](TempTree&) {}, 0, 0, 1},
    {"a file of no bytes", [](TempTree& t) { t.file("empty", ""); }, 1, 0, 1},
    {"hidden and read-only entries",
     [](TempTree& t) {
         t.file(".hidden", "ab");
         t.dir(".hidden-dir");
         t.file(".hidden-dir/readonly", "abc");
         chmod(t.path(".hidden-dir/readonly").c_str(), 0444);
     },
     2, 5, 2},
    {"nested directories, each counted once",
     [](TempTree& t) {
         t.dir("a");
         t.dir("a/b");
         t.dir("a/b/c");
         t.dir("d");
         t.file("a/b/c/x", "xyz");
     },
     1, 3, 5},
    // The link back to the top cannot be listed while the top is: a directory whose listing
    // yields nothing, counted once and with no files.
    {"a subdirectory that cannot be listed",
     [](TempTree& t) {
         t.file("f", "1");
         t.dir("sub");
         t.symlink("sub/loop", t.root());
     },
     1, 1, 3, true},
    {"links counted as what they lead to; a FIFO as a file of no bytes",
     [](TempTree& t) {
         t.dir("real");
         t.file("real/f", "1234");
         t.symlink("to-dir", t.path("real"));
         t.symlink("to-file", t.path("real/f"));
         t.symlink("dangling", "nowhere");
         t.fifo("pipe");
     },
     5, 4 + 4 + 4 + 7, 3, true},
    {"entries that cannot be opened count as the files they list as",
     [](TempTree& t) {
         t.fifo("pipe");
         t.unopenable("held", "abc");
     },
     2, 3, 1},
    {"sizes beyond 32 bits add up exactly",
     [](TempTree& t) {
         for (const char* name : {"big1", "big2"})
             t.sparse(name, 3ll << 31);
     },
     2, 3ll << 32, 1},
};

TEST(CountTree, Totals) {
    RecordingWindow window;
    for (const TotalsRow& row : TotalsRows) {
        if (row.links && !LinksCanBeMade())
            continue;
        TempTree t;
        row.build(t);
        ZeroTotals();
        CountTree(t.root());
        EXPECT_EQ(TotalsText(), Totals(row.files, row.bytes, row.dirs)) << row.what;
    }
}

// A subdirectory that cannot be listed counts once and adds nothing; one whose facts cannot be
// read (in a directory that can be listed but not searched) counts once and is not entered.
TEST(CountTree, WhatCannotBeListedCountsAsTheWalkCountsIt) {
    TempTree t;
    t.dir("locked");
    t.file("locked/inside", "12345");
    t.dir("listable");
    t.file("listable/inside", "12345");
    t.dir("listable/sub");
    t.file("listable/sub/deeper", "12345");
    ASSERT_EQ(chmod(t.path("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(t.path("listable").c_str(), 0444), 0);
    const UnprivilegedRun run = AsUnprivilegedUser({&t}, [&] {
        RecordingWindow window;
        ZeroTotals();
        try {
            CountTree(t.root());
        } catch (const std::exception& e) {
            return std::string("failed: ") + e.what();
        }
        return TotalsText();
    });
    chmod(t.path("locked").c_str(), 0755);
    chmod(t.path("listable").c_str(), 0755);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    // The top, locked, listable and sub; the one file whose size is unknown adds no bytes.
    EXPECT_EQ(run.report, Totals(1, 0, 4));
}

// The left list moves to each directory when its counting begins and again when it ends, both
// times with the separator; the counters are shown after every file and every directory.
TEST(CountTree, MovesTheLeftListAndShowsTheCounters) {
    TempTree t;
    t.dir("sub");
    t.file("sub/f", "1234567");
    SnapshotWindow window;
    ZeroTotals();
    CountTree(t.root()); // no separator: it is added
    const std::string top = t.root() + "/", sub = t.path("sub/");
    EXPECT_EQ(window.events(),
              (std::vector<std::string>{"left " + top, "left " + sub, "counters", "left " + sub,
                                        "counters", "left " + top, "counters"}));
    auto snapshots = window.snapshots();
    ASSERT_EQ(snapshots.size(), 3u);
    const int64_t want[3][3] = {{1, 7, 0}, {1, 7, 1}, {1, 7, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ValueOf(snapshots[i].values, &TRunState::TotalFiles), want[i][0]) << i;
        EXPECT_EQ(ValueOf(snapshots[i].values, &TRunState::TotalBytes), want[i][1]) << i;
        EXPECT_EQ(ValueOf(snapshots[i].values, &TRunState::TotalDirs), want[i][2]) << i;
    }
}

TEST(CountTree, EventsForEveryEntryWhateverTheOrder) {
    TempTree t;
    t.file("a", "12345");
    t.file("b", "0123456789");
    t.dir("sub");
    t.file("sub/c", "1234567");
    RecordingWindow window;
    ZeroTotals();
    CountTree(t.root() + "/"); // a separator already there is not doubled
    auto events = window.events();
    const std::string top = t.root() + "/", sub = t.path("sub/");
    EXPECT_EQ(std::count(events.begin(), events.end(), "counters"), 3 + 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "left " + top), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "left " + sub), 2);
    EXPECT_EQ(events.size(), 5u + 4u); // no name, no gauge, nothing else
    EXPECT_EQ(events.front(), "left " + top);
    EXPECT_EQ(events[events.size() - 2], "left " + top);
}

// A stop set before the count: each listing handles its first entry only.
TEST(CountTree, AStopEndsEachLevelAfterItsCurrentEntry) {
    TempTree t;
    t.file("one", "1");
    t.file("two", "22");
    t.file("four", "4444");
    RecordingWindow window;
    ZeroTotals();
    RunState.StopRequested = true;
    CountTree(t.root());
    RunState.StopRequested = false;
    const std::string first = FirstListedWithDots(t.root());
    const int64_t bytes = first == "one" ? 1 : first == "two" ? 2 : first == "four" ? 4 : 0;
    EXPECT_EQ(TotalsText(), Totals(bytes > 0 ? 1 : 0, bytes, 1)) << "first listed: " << first;
    auto events = window.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left " + t.root() + "/"), 2);
}

// A window that asks for a stop when the counters are first shown, as a user might.
class StoppingWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    void SetCounters(const CounterValues& values, bool ioError) override {
        if (!stopped_) {
            stopped_ = true;
            RequestStop();
        }
        RecordingWindow::SetCounters(values, ioError);
    }

private:
    bool stopped_ = false;
};

// STOP during the pre-count: the count ends after the first file, the directories entered so
// far are in the total, and the walk still starts, handling the first entry of each listing.
TEST(CountTree, StopDuringThePreCountOfARun) {
    TempTree left, right, logs;
    for (TempTree* t : {&left, &right}) {
        t->dir("sub");
        for (const char* name : {"sub/a", "sub/b", "sub/c"})
            t->file(name, "four");
    }
    StoppingWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    EXPECT_EQ(RunToEnd(window, left.root(), right.root(), {.countFirst = true}).completions, 1);
    EXPECT_EQ(TotalsText(), Totals(1, 4, 2));

    auto events = window.events();
    auto max = std::find(events.begin(), events.end(), "max 100");
    ASSERT_NE(max, events.end());
    std::vector<std::string> names;
    for (auto it = max; it != events.end(); ++it)
        if (it->rfind("name ", 0) == 0)
            names.push_back(it->substr(5));
    std::vector<std::string> want;
    if (FirstListedWithDots(left.root()) == "sub") {
        want.push_back("sub");
        if (!IsDot(FirstListedWithDots(left.path("sub"))))
            want.push_back(FirstListedWithDots(left.path("sub")));
    }
    EXPECT_EQ(names, want);
    EXPECT_EQ(RunState.DirsDone, want.empty() ? 1 : 2) << CountersText();
    EXPECT_EQ(std::count(max, events.end(), "lists " + left.root() + " " + right.root()), 1);
    EXPECT_EQ(logs.read("talvo.log"), "");
}

// After a complete pre-count and a complete run over two equal trees, the totals are what was
// done; the gauge's maximum is set after the count, and the gauge ends at 100.
TEST(CountTree, TotalsMatchWhatAFullRunDoes) {
    TempTree left, right, logs;
    for (TempTree* t : {&left, &right}) {
        t->file("a", "12345");
        t->file(".hidden", "");
        t->dir("sub");
        t->file("sub/block", std::string(16384, 'b'));
        t->file("sub/more", std::string(2 * 16384 + 1, 'm'));
        t->dir("sub/deeper");
        t->file("sub/deeper/z", "z");
        t->dir("empty");
        if (LinksCanBeMade())
            t->symlink("sub/loop", t->root()); // a cycle: listed as empty by both passes
        t->setTime("sub", TempTree::DefaultTime);
        t->setTime("", TempTree::DefaultTime);
    }
    RecordingWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    EXPECT_EQ(RunToEnd(window, left.root(), right.root(), {.countFirst = true}).completions, 1);
    EXPECT_EQ(TotalsText(), Totals(5, 5 + 16384 * 3 + 2, LinksCanBeMade() ? 5 : 4));
    EXPECT_EQ(RunState.TotalFiles, RunState.FilesDone) << CountersText();
    EXPECT_EQ(RunState.TotalBytes, RunState.BytesDone) << CountersText();
    EXPECT_EQ(RunState.TotalDirs, RunState.DirsDone) << CountersText();
    EXPECT_EQ(RunState.FilesOK, 5) << CountersText();
    EXPECT_EQ(logs.read("talvo.log"), "");
    EXPECT_EQ(window.gauge, 100);

    // The count comes first, then the maximum, the counters and the walk's first move.
    auto events = window.events();
    auto max = std::find(events.begin(), events.end(), "max 100");
    ASSERT_NE(max, events.end());
    ASSERT_GE(max - events.begin(), 2);
    EXPECT_EQ(*(max - 2), "left " + left.root() + "/");
    EXPECT_EQ(*(max - 1), "counters");
    ASSERT_GE(events.end() - max, 3);
    EXPECT_EQ(*(max + 1), "counters");
    EXPECT_EQ(*(max + 2), "lists " + left.root() + " " + right.root());
    EXPECT_EQ(std::count_if(events.begin(), max, [](auto& e) { return e.rfind("gauge", 0) == 0; }),
              0);
    EXPECT_EQ(std::count_if(events.begin(), max, [](auto& e) { return e.rfind("name", 0) == 0; }),
              0);
}

TEST(CountTree, WithoutThePreCountTheTotalsStayZeroAndTheGaugeStill) {
    TempTree left, right, logs;
    left.file("a", "12345");
    left.dir("sub");
    RecordingWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    EXPECT_EQ(RunToEnd(window, left.root(), right.root()).completions, 1);
    EXPECT_EQ(TotalsText(), Totals(0, 0, 0));
    auto events = window.events();
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(),
                      [](auto& e) { return e.rfind("gauge", 0) == 0 || e.rfind("left", 0) == 0; }),
        0);
}

// Against an empty right tree, whose missing chain the walk counts as it counts a walked one.
TEST(CountTree, ADeepTreeWithLongPathsCountsAsTheRunWalksIt) {
    TempTree tree, empty, logs;
    const int depth = Directory::MaxHeldDirectories + 6;
    DeepChain chain(tree.root(), depth);
    RecordingWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    RunResult outcome = RunToEnd(window, tree.root(), empty.root(), {.countFirst = true});
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(TotalsText(), Totals(depth, depth, depth + 1));
    EXPECT_EQ(RunState.FilesDone, depth) << CountersText();
    EXPECT_EQ(RunState.BytesDone, depth) << CountersText();
    EXPECT_EQ(RunState.DirsDone, depth + 1) << CountersText();
    EXPECT_EQ(RunState.DirsNotFound, depth) << CountersText();
    const std::string log = AsWritten(logs.read("talvo.log"));
    EXPECT_TRUE(log.starts_with("!    ./") && log.ends_with("/\r\n")) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

} // namespace
