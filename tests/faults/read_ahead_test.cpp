// The readers ahead of the walk change nothing that a run shows or writes: seeded random trees
// with every kind of entry, compared once with every pair looked at and read by the walk itself
// and once with the engine's readers, must give the same logs byte for byte, the same counters
// and the same display calls with their values, in the same order; so must a read that fails at
// a chosen block of a chosen file, and a stop at a chosen block. Entries that cannot be read are
// made so for an unprivileged user, who runs both (POSIX), or locked (Windows).

#include "engine/Run.h"
#include "platform/fs.h"
#include "tests/faults/HostileTrees.h"
#include "tests/faults/ReadAheadParity.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

constexpr size_t Block = 16384;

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
            // Most pairs come from the readers: their stamps show no change since they were read,
            // and most of those the walk takes as the readers last saw them.
            EXPECT_GT(compared.readAhead, 50)
                << "seed " << seed << " quick " << options.quick << " count " << options.countFirst;
            EXPECT_GT(compared.seenAhead, ReadersLookLast() ? compared.readAhead / 2 : -1)
                << "seed " << seed << " quick " << options.quick << " count " << options.countFirst;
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
        EXPECT_GT(compared.seenAhead, ReadersLookLast() ? 0 : -1)
            << "rule set " << (&rules - ruleSets);
    }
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
