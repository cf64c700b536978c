// The readers ahead of the walk change nothing that a run shows or writes: seeded random trees
// with every kind of entry, compared once with every pair looked at and read by the walk itself
// and once with the engine's readers, must give the same logs byte for byte, the same counters
// and the same display calls with their values, in the same order; so must a read that fails at
// a chosen block of a chosen file, and a stop at a chosen block. Entries that cannot be read are
// made so for an unprivileged user, who runs both (POSIX), or locked (Windows).

#include "engine/Run.h"
#include "platform/fs.h"
#include "tests/faults/FaultRunners.h"
#include "tests/faults/HostileTrees.h"
#include "tests/faults/ReadAheadParity.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

constexpr size_t Block = 16384;

// With slow opens the walk takes more than least of the pairs as the readers last saw them;
// where the readers take no last look (Windows), it takes none.
void ExpectSeenAhead(const Compared& compared, int64_t least, const std::string& what) {
    if (ReadersLookLast())
        EXPECT_GT(compared.seenAhead, least) << what;
    else
        EXPECT_EQ(compared.seenAhead, 0) << what;
}

TEST_F(ReadAheadOfTheWalk, GivesWhatOneThreadGives) {
    for (uint64_t seed : {20261201u, 20261202u}) {
        for (RunOptions options :
             {RunOptions{}, RunOptions{.countFirst = true}, RunOptions{.quick = true}}) {
            RunCase c;
            BuildTree(c, seed);
            const Compared compared = CompareEngines(c, options);
            if (!compared.skip.empty())
                GTEST_SKIP() << compared.skip;
            EXPECT_EQ(compared.difference, "")
                << "seed " << seed << (options.quick ? " quick" : " full");
            EXPECT_EQ(compared.readAheadByOne, 0);
            // Most pairs come from the readers: their stamps show no change since they were read;
            // with slow opens, the walk takes most of them as the readers last saw them.
            EXPECT_GT(compared.readAhead, 50)
                << "seed " << seed << " quick " << options.quick << " count " << options.countFirst;
            ExpectSeenAhead(compared, compared.readAhead / 2,
                            "seed " + std::to_string(seed) + " quick " +
                                std::to_string(options.quick) + " count " +
                                std::to_string(options.countFirst));
        }
    }
}

// Each rule of a run changes what is compared, never what the readers ahead make of it.
TEST_F(ReadAheadOfTheWalk, EveryRuleGivesWhatOneThreadGives) {
    const CompareRules ruleSets[] = {
        {.time = {.toleranceSeconds = 2, .shiftSeconds = {3600}}},
        {.contentsOnly = true},
        {.ignoreDirTimes = true, .exclude = {"e1", "t*/e2/", "**/e3/e*"}},
        {.extra = true},
        {.ignoreCase = true, .normalizeNames = true},
    };
    for (const CompareRules& rules : ruleSets) {
        RunCase c;
        BuildTree(c, 20261205);
        const Compared compared = CompareEngines(c, {.rules = rules});
        if (!compared.skip.empty())
            GTEST_SKIP() << compared.skip;
        EXPECT_EQ(compared.difference, "") << "rule set " << (&rules - ruleSets);
        EXPECT_GT(compared.readAhead, 50) << "rule set " << (&rules - ruleSets);
        ExpectSeenAhead(compared, 0, "rule set " + std::to_string(&rules - ruleSets));
    }
}

// A file that changes after its reader began on it and before the reader's last look at it (a
// quick run's: the look its open took, just after the open): the walk does not take what the
// reader found, but looks at the pair and reads it itself, as it is then: the lines and counters
// are those the walk alone gives for the changed tree. Each way a change shows: bytes rewritten
// in place (only the change time says so), a name given to another file, a time changed (quick);
// with opens slow (the readers look last at both files) and quick (a full run's reader looks last
// at the right file alone, and the walk at the left one itself). The walk may have looked at the
// left file before the change, which is then as true as what it sees after it: only a left file's
// bytes are changed.
TEST_F(ReadAheadOfTheWalk, APairChangedBeforeItsLastLookIsLookedAtAgainByTheWalk) {
    if (!ReadersLookLast())
        GTEST_SKIP() << "the readers take no last look here";
    enum class Change { Rewritten, Replaced, Touched };
    enum class Opens { Slow, Quick };
    struct Case {
        const char* name;
        bool right;
        Change change;
        bool quick;
        Opens opens;
    };
    // Where opens are quick, a full run's reader looks last at the right file alone.
    const Case cases[] = {
        {"left rewritten", false, Change::Rewritten, false, Opens::Slow},
        {"right rewritten", true, Change::Rewritten, false, Opens::Slow},
        {"right replaced", true, Change::Replaced, false, Opens::Slow},
        {"right touched, quick", true, Change::Touched, true, Opens::Slow},
        {"right replaced, quick", true, Change::Replaced, true, Opens::Slow},
        {"right rewritten, opens quick", true, Change::Rewritten, false, Opens::Quick},
        {"right replaced, opens quick", true, Change::Replaced, false, Opens::Quick},
        {"right touched, quick, opens quick", true, Change::Touched, true, Opens::Quick},
    };
    for (const Case& cc : cases) {
        RunCase c;
        const std::string same(100, 'a');
        c.left.file("f", same), c.right.file("f", same);
        c.left.file("g", same), c.right.file("g", same);
        TempTree& side = cc.right ? c.right : c.left;
        std::atomic<bool> changed{false};
        // A pair only opened is last looked at by its opens.
        const LookAt look = cc.quick ? LookAt::Open : LookAt::Now;
        SetChangeBeforeLook(
            side.path("f"),
            [&] {
                if (cc.change == Change::Rewritten) {
                    side.file("f", std::string(100, 'b'));
                } else if (cc.change == Change::Touched) {
                    side.setTime("f", TempTree::DefaultTime + 10);
                } else {
                    side.file("new", std::string(100, 'b'), TempTree::DefaultTime - 10);
                    std::filesystem::rename(FileSystemPath(side.path("new")),
                                            FileSystemPath(side.path("f")));
                }
                changed = true;
            },
            look);
        // The walk waits as it shows its first directories until the reader has changed f and
        // looked at it: the walk then finds a pair its reader is done with, and has only that
        // last look.
        c.window.onRecord = [&, waited = false](const std::string& event) mutable {
            if (waited || !event.starts_with("lists "))
                return; // the walk's first: the readers are at work by then
            for (int i = 0; !changed && i < 500; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // A walk that waits for no last look gives the reader a moment to take it and finish.
            if (cc.opens == Opens::Quick)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            waited = true;
        };
        if (cc.opens == Opens::Slow)
            SetOpenDelay(std::chrono::microseconds(100)); // slow enough for a last look at both
        const RunResult ahead = c.Run({.quick = cc.quick, .threads = 0});
        SetOpenDelay({});
        c.window.onRecord = nullptr;
        const std::string aheadLog = c.Log();
        const int64_t seen = RunState.PairsSeenAhead;
        ASSERT_TRUE(changed) << cc.name << ": no reader looked at f";
        const RunResult alone = c.Run({.quick = cc.quick, .threads = 1});
        EXPECT_NE(aheadLog, "") << cc.name;
        EXPECT_EQ(aheadLog, c.Log()) << cc.name;
        EXPECT_EQ(ahead.counters, alone.counters) << cc.name;
        EXPECT_EQ(seen, 1) << cc.name << ": only g is taken as its reader saw it";
    }
}

// A left file rewritten once its reader is done with it (the readers run well ahead of the walk),
// before the walk lists its folder, with its size and time kept (only its change time shows
// it): the walk's own look at it finds the change, and the walk reads the pair again, giving what
// one thread gives for the changed tree. Where the reader took a last look at the pair (its opens
// were slow), that look may have come before the change: then the line is of the pair as it was.
TEST_F(ReadAheadOfTheWalk, ALeftFileChangedAfterItsReaderIsReadAgainByTheWalk) {
    RunCase c;
    const std::string same(100, 'a');
    c.left.dir("d"), c.right.dir("d");
    c.left.file("d/f", same), c.right.file("d/f", same);
    c.window.onRecord = [&c, done = false](const std::string& event) mutable {
        if (done || event != "name d")
            return;
        done = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the readers finish d/f
        WhenFree([&] { c.left.file("d/f", std::string(100, 'b')); });
    };
    const RunResult ahead = c.Run({.threads = 0});
    c.window.onRecord = nullptr;
    const std::string aheadLog = c.Log();
    const bool seenAhead = RunState.PairsSeenAhead == 1;
    const RunResult alone = c.Run({.threads = 1});
    EXPECT_NE(c.Log(), "");
    if (seenAhead && aheadLog.empty()) {
        EXPECT_EQ(ahead.counters,
                  "FilesDone=1 BytesDone=100 DirsDone=2 FilesOK=1 BytesCompared=100");
        return;
    }
    EXPECT_EQ(aheadLog, c.Log());
    EXPECT_EQ(ahead.counters, alone.counters);
}

// A failed read of a chosen block of a chosen file: the same failure, at the same block, with
// the same lines and counters before it. A difference found in an earlier block hides it.
TEST_F(ReadAheadOfTheWalk, AFailedReadAtAChosenBlockGivesWhatOneThreadGives) {
    struct Case {
        const char* file;
        bool right;
        uint64_t at; // the byte
    };
    const Case cases[] = {
        {"big", false, 200 * Block + 5}, // a large pair, read by several readers
        {"big", true, 0},
        {"late", false, (4 << 20) + 1}, // after its difference: hidden by it
        {"late", true, (2 << 20)},      // before it
        {"many/f40", true, 7},
    };
    for (const Case& fc : cases) {
        RunCase c;
        BuildTree(c, 20261203);
        const std::string path = (fc.right ? c.right : c.left).path(fc.file);
        SetReadFault(path, fc.at, EIO);
        const Compared compared = CompareEngines(c, {});
        if (!compared.skip.empty())
            GTEST_SKIP() << compared.skip;
        EXPECT_EQ(compared.difference, "") << fc.file << " at " << fc.at;
    }
}

// A stop at a chosen block of a large pair, or as a pair's name is shown. Where the left big also
// fails a read further on and every close, the stop comes first: the closes fail, as they do when
// the walk reads the pair itself, whatever the readers met beyond the stop.
TEST_F(ReadAheadOfTheWalk, AStopAtAChosenBlockGivesWhatOneThreadGives) {
    struct Case {
        const char* after; // the event after which the count begins
        int counters;      // the display of counters, after it, at which STOP is pressed
        bool bigFails = false;
    };
    const Case cases[] = {{"name big", 1}, {"name big", 150},  {"name late", 200},
                          {"name f40", 0}, {"name late", 321}, {"name big", 20, true}};
    for (const Case& sc : cases) {
        RunCase c;
        BuildTree(c, 20261204);
        if (sc.bigFails) {
            SetReadFault(c.left.path("big"), 100 * Block + 5, EIO);
            SetCloseFault(c.left.path("big"), EIO);
        }
        const auto arm = [&sc](RunCase& c) {
            c.window.onRecord = [&sc, armed = false, seen = 0](const std::string& e) mutable {
                if (e == sc.after)
                    armed = true;
                if (armed &&
                    (sc.counters == 0 || (e.starts_with("counters") && ++seen == sc.counters))) {
                    RequestStop();
                    armed = false;
                }
            };
        };
        const Compared compared = CompareEngines(c, {}, arm);
        c.window.onRecord = nullptr;
        SetReadFault("", 0, 0);
        SetCloseFault("", 0);
        if (!compared.skip.empty())
            GTEST_SKIP() << compared.skip;
        EXPECT_EQ(compared.difference, "") << sc.after << " " << sc.counters;
    }
}

} // namespace

// A folder whose right partner goes away while the planner plans inside it, before the walk
// reaches it: the walk passes it over, and the window fills with pairs it never reaches. The
// planner must see that and plan on after it, so that the readers read ahead of the walk again.
TEST_F(ReadAheadOfTheWalk, AfterAFolderTheWalkPassesOverTheReadersReadAheadAgain) {
    RunCase c;
    const std::string same(100, 'a');
    c.left.dir("a"), c.right.dir("a"), c.left.dir("b"), c.right.dir("b");
    // The one the walk lists first goes; the files that follow it are in the other.
    std::string gone, kept;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(c.left.path(""))))
        (gone.empty() ? gone : kept) = entry.path().filename().string();
    for (int d = 0; d < 25; ++d) {
        const std::string sub = gone + "/s" + std::to_string(d);
        c.left.dir(sub), c.right.dir(sub);
        for (int f = 0; f < 3; ++f)
            c.left.file(sub + "/f" + std::to_string(f), same),
                c.right.file(sub + "/f" + std::to_string(f), same);
    }
    constexpr int Files = 300;
    for (int f = 0; f < Files; ++f) {
        const std::string name = kept + "/f" + std::to_string(f);
        c.left.file(name, same), c.right.file(name, same);
    }
    c.window.onRecord = [&, moved = false](const std::string& event) mutable {
        if (moved || !event.starts_with("lists "))
            return;
        moved = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the planner fills its window
        WhenFree([&] {
            std::filesystem::rename(FileSystemPath(c.right.path(gone)),
                                    FileSystemPath(c.right.path("moved")));
        });
    };
    c.Run({.threads = 0});
    c.window.onRecord = nullptr;
    // The walk reads what follows itself only until the planner has given up on the folder: a
    // window of pairs or two.
    EXPECT_GT(RunState.PairsReadAhead, Files / 3);
}
