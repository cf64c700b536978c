// The readers ahead of the walk change nothing that a run shows or writes: seeded random trees
// with every kind of entry, compared once with every pair read by the walk itself and once with
// the engine's readers, must give the same logs byte for byte, the same counters and the same
// display calls with their values, in the same order; so must a read that fails at a chosen
// block of a chosen file, and a stop at a chosen block. Entries that cannot be read are made so
// for an unprivileged user, who runs both.

#include "engine/Run.h"
#include "platform/fs.h"
#include "tests/support/RunCase.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/System.h"
#include "tests/support/Unprivileged.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr time_t T = TempTree::DefaultTime;
constexpr size_t Block = 16384;

// Sizes around the edges of blocks and of the readers' own reads.
const size_t EdgeSizes[] = {0,         1,         Block - 1,     Block,         Block + 1,
                            2 * Block, 3 * Block, 4 * Block - 1, 4 * Block + 1, 100000};

struct Tree {
    int entries = 0;
};

std::string Sized(SeededRandom& random) {
    const size_t size = random.Below(3) == 0 ? static_cast<size_t>(random.Below(70000))
                                             : EdgeSizes[random.Below(std::size(EdgeSizes))];
    return random.Bytes(size);
}

// Changes one byte of bytes (not empty): at a block edge, or anywhere.
std::string OneByteOther(SeededRandom& random, std::string bytes) {
    const size_t places[] = {0, Block - 1, Block, bytes.size() - 1,
                             static_cast<size_t>(random.Below(static_cast<int>(bytes.size())))};
    size_t at = places[random.Below(std::size(places))];
    at = at < bytes.size() ? at : bytes.size() - 1;
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

// Fills dir on both sides with entries of every kind.
void Fill(RunCase& c, SeededRandom& random, const std::string& dir, int depth, Tree& made) {
    const int count = 3 + random.Below(depth == 0 ? 16 : 8);
    for (int i = 0; i < count; ++i) {
        const std::string rel = (dir.empty() ? "" : dir + "/") + "e" + std::to_string(i);
        const std::string bytes = Sized(random);
        ++made.entries;
        switch (random.Below(depth < 3 ? 15 : 12)) {
        case 0:
        case 1: // equal
            c.left.file(rel, bytes), c.right.file(rel, bytes);
            break;
        case 2: // contents differ, sizes equal
            c.left.file(rel, bytes);
            c.right.file(rel, bytes.empty() ? bytes : OneByteOther(random, bytes));
            break;
        case 3: // sizes differ
            c.left.file(rel, bytes), c.right.file(rel, bytes + "z");
            break;
        case 4: // only on the left; only on the right
            c.left.file(rel, bytes), c.right.file(rel + "r", bytes);
            break;
        case 5: // times differ, contents equal
            c.left.file(rel, bytes, T + 10), c.right.file(rel, bytes);
            break;
        case 6: // a left directory shadowed by a right file, and a left file by a right directory
            c.left.dir(rel), c.left.file(rel + "/inside", bytes), c.right.file(rel, bytes);
            c.left.file(rel + "f", bytes), c.right.dir(rel + "f");
            break;
        case 7: // a directory only on the left, with contents
            c.left.dir(rel), c.left.file(rel + "/a", bytes), c.left.dir(rel + "/sub");
            c.left.file(rel + "/sub/b", bytes);
            break;
        case 8: // a file that cannot be read, on one side
            c.left.file(rel, bytes), c.right.file(rel, bytes);
            chmod((random.Below(2) ? c.left : c.right).path(rel).c_str(), 0);
            break;
        case 9: // FIFOs, which no comparison opens
            c.left.fifo(rel), c.right.fifo(rel);
            break;
        case 10: // a directory that cannot be listed, or cannot be looked in, on one side
            c.left.dir(rel), c.right.dir(rel);
            c.left.file(rel + "/x", bytes), c.right.file(rel + "/x", bytes);
            chmod((random.Below(2) ? c.left : c.right).path(rel).c_str(),
                  random.Below(2) ? 0 : 0444);
            break;
        case 11: // a file made unreadable after the pair of its directory was made
            c.left.file(rel, bytes), c.right.file(rel, bytes);
            chmod(c.left.path(rel).c_str(), 0200);
            break;
        default: // a common directory
            c.left.dir(rel), c.right.dir(rel);
            Fill(c, random, rel, depth + 1, made);
        }
    }
}

// Large pairs, read by more than one reader at a time: equal, and differing late.
void AddLargePairs(RunCase& c, SeededRandom& random) {
    const std::string big = random.Bytes(6 << 20);
    c.left.file("big", big), c.right.file("big", big);
    std::string other = big.substr(0, 5 << 20);
    c.left.file("late", other);
    other[(3 << 20) + 5] ^= 1;
    c.right.file("late", other);
}

void BuildTree(RunCase& c, uint64_t seed) {
    SeededRandom random(seed);
    Tree made;
    AddLargePairs(c, random);
    while (made.entries < 250) {
        const std::string top = std::string("t").append(std::to_string(made.entries));
        c.left.dir(top), c.right.dir(top);
        Fill(c, random, top, 0, made);
    }
    for (TempTree* t : {&c.left, &c.right}) {
        t->dir("many");
        for (int i = 0; i < 100; ++i) // a directory with more pairs than the readers plan ahead
            t->file("many/f" + std::to_string(i), std::string(1 + i * 300, 'm'));
    }
    c.left.setTime("", T);
    c.right.setTime("", T);
}

// Everything a run leaves that can be seen.
struct Seen {
    std::string log, err, counters, errors;
    std::vector<std::string> events;
    int completions = 0;
    int64_t readAhead = 0, seenAhead = 0;
};

Seen RunWith(RunCase& c, RunOptions options) {
    RunState.LastIOStatus = 0; // each run as the first of the process
    c.window.clearEvents();
    c.window.withValues = true;
    const RunResult r = c.Run(options);
    Seen seen{c.Log(),
              c.Err(),
              r.counters,
              "",
              c.window.events(),
              r.completions.value_or(0),
              RunState.PairsReadAhead,
              RunState.PairsSeenAhead};
    for (const std::string& e : r.errors)
        seen.errors += e + "\n";
    return seen;
}

// "" when both saw the same; else what first differs.
std::string Difference(const Seen& one, const Seen& many) {
    std::ostringstream out;
    if (one.log != many.log)
        out << "result log:\n" << LineDifference(one.log, many.log, LineOrder::AsWritten);
    if (one.err != many.err)
        out << "error log:\n" << LineDifference(one.err, many.err, LineOrder::AsWritten);
    if (one.counters != many.counters)
        out << "counters: " << one.counters << " | " << many.counters << "\n";
    if (one.errors != many.errors)
        out << "failures: " << one.errors << " | " << many.errors << "\n";
    if (one.completions != many.completions)
        out << "completions: " << one.completions << " | " << many.completions << "\n";
    for (size_t i = 0; i < std::max(one.events.size(), many.events.size()); ++i) {
        const std::string a = i < one.events.size() ? one.events[i] : "<none>";
        const std::string b = i < many.events.size() ? many.events[i] : "<none>";
        if (a != b) {
            out << "display call " << i << " of " << one.events.size() << ": " << a << " | " << b
                << "\n";
            break;
        }
    }
    return out.str();
}

// Runs both as the unprivileged user and reports what differed, and how many pairs the readers
// ahead of the walk read.
struct Compared {
    std::string skip, difference;
    int64_t readAhead = 0, readAheadByOne = 0;
    int64_t seenAhead = 0; // of the pairs read ahead, those the walk did not look up
    std::string log;
};

Compared CompareEngines(RunCase& c, RunOptions options,
                        const std::function<void(RunCase&)>& beforeEach = {}) {
    const UnprivilegedRun run = AsUnprivilegedUser({&c.left, &c.right, &c.logs}, [&] {
        RunOptions one = options, many = options;
        one.threads = 1;
        many.threads = 0;
        if (beforeEach)
            beforeEach(c);
        const Seen byOne = RunWith(c, one);
        if (beforeEach)
            beforeEach(c);
        const Seen byMany = RunWith(c, many);
        std::string difference = Difference(byOne, byMany);
        return std::to_string(byMany.readAhead) + " " + std::to_string(byOne.readAhead) + " " +
               std::to_string(byMany.seenAhead) + "\n" +
               std::to_string(byOne.log.size()) + "\n" + difference;
    });
    Compared compared;
    compared.skip = run.skip;
    if (!run.skip.empty())
        return compared;
    std::istringstream report(run.report);
    std::string sizes;
    report >> compared.readAhead >> compared.readAheadByOne >> compared.seenAhead;
    std::getline(report, sizes);
    std::getline(report, compared.log);
    compared.difference.assign(std::istreambuf_iterator<char>(report), {});
    return compared;
}

class ReadAheadOfTheWalk : public testing::Test {
protected:
    void SetUp() override {
        if (TestThreads == 1)
            GTEST_SKIP() << "compares the engine with one thread and with many itself";
    }
};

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
            EXPECT_GT(compared.seenAhead, compared.readAhead / 2)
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
        EXPECT_GT(compared.seenAhead, 0) << "rule set " << (&rules - ruleSets);
    }
}

// Files that say they are empty but are not: procfs lists its files with 0 bytes, then gives
// what they hold, or fails the read. The walk reads such a pair to its end; so must the readers.
TEST_F(ReadAheadOfTheWalk, FilesListedEmptyThatAreNotGiveWhatOneThreadGives) {
    for (RunOptions options : {RunOptions{}, RunOptions{.quick = true}}) {
        RunCase c;
        c.left.symlink("other", "/proc/meminfo"), c.right.symlink("other", "/proc/cpuinfo");
        c.left.symlink("same", "/proc/version"), c.right.symlink("same", "/proc/version");
        c.left.symlink("fails", "/proc/self/mem"), c.right.symlink("fails", "/proc/self/mem");
        c.left.file("empty", ""), c.right.file("empty", "");
        const Compared compared = CompareEngines(c, options);
        if (!compared.skip.empty())
            GTEST_SKIP() << compared.skip;
        EXPECT_EQ(compared.difference, "") << (options.quick ? "quick" : "full");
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

// A run that reads from the device drops what memory holds of each pair first; a file whose
// pages it cannot drop (mapped by a program, or on a file system held in memory) is named, in
// the walk's order, and compared all the same.
TEST_F(ReadAheadOfTheWalk, FromTheDeviceNamesTheFilesReadFromMemory) {
    for (int threads : {1, 0}) {
        RunCase c;
        c.left.file("held", std::string(40000, 'h')), c.right.file("held", std::string(40000, 'h'));
        c.left.file("free", std::string(40000, 'f')), c.right.file("free", std::string(40000, 'f'));
        sync(); // nothing left to write out, which the system may or may not have done by then
        const int fd = open(c.left.path("held").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        void* map = mmap(nullptr, 40000, PROT_READ, MAP_SHARED, fd, 0);
        ASSERT_NE(map, MAP_FAILED);
        volatile char touched = static_cast<const char*>(map)[0];
        (void)touched;
        const RunResult r = c.Run({.threads = threads, .fromDisk = true});
        munmap(map, 40000);
        close(fd);
        EXPECT_EQ(r.counters,
                  "FilesDone=2 BytesDone=80000 DirsDone=1 FilesOK=2 BytesCompared=80000");
        std::vector<std::string> named;
        for (const std::string& e : c.window.events())
            if (e.starts_with("memory "))
                named.push_back(e.substr(7));
        if (InMemoryFileSystem(c.left.root())) {
            EXPECT_EQ(named.size(), 4u) << "threads " << threads;
        } else {
            EXPECT_EQ(named, std::vector<std::string>{c.left.path("held")})
                << "threads " << threads;
        }
    }
}

} // namespace
