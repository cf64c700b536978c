// STOP: before the walk, inside a long file, inside a missing subtree. Every listing that is
// opened still has its first entry handled, so what a stopped run did depends on the order the
// file system lists entries in; each expectation is built from that order.

#include "engine/Run.h"
#include "tests/support/RunCase.h"

namespace {

constexpr time_t T = TempTree::DefaultTime;

// Stops the run at the first event equal to at.
void StopAt(RecordingWindow& window, const std::string& at) {
    window.onRecord = [at](const std::string& event) {
        if (event == at)
            RequestStop();
    };
}

// STOP already set when the walk begins: the top listing's first entry is handled, and if that
// is the directory pair d, so is d's own first entry; nothing else is.
TEST(Stop, BeforeTheWalkTheFirstEntryOfEachListingIsStillHandled) {
    RunCase c;
    c.left.dir("d", T + 2);
    c.left.file("d/a", "1");
    c.left.file("d/b", "22");
    c.left.file("x", "333");
    c.right.dir("d");
    StopAt(c.window, "max 100");
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);

    const std::string top = FirstListedWithDots(c.left.root());
    const std::string inD = FirstListedWithDots(c.left.path("d"));
    std::string log;
    int dirsDone = 1;
    if (top == "x") {
        log = "!    ./x\r\n";
    } else if (top == "d") {
        if (!IsDot(inD))
            log = "!    ./d/" + inD + "\r\n";
        log += "  N  ./d/\r\n";
        dirsDone = 2;
    }
    SCOPED_TRACE("first listed: " + top + ", in d: " + inD);
    EXPECT_EQ(c.Log(), log);
    EXPECT_EQ(RunState.DirsDone, dirsDone) << NonZeroCounters();
}

// A STOP pressed while no run is active does not reach the next run.
TEST(Stop, BetweenRunsIsClearedByTheNextStart) {
    RunCase c;
    c.left.file("a", "1");
    c.left.file("b", "2");
    RequestStop();
    c.Run();
    EXPECT_EQ(NonZeroCounters(), "FilesDone=2 BytesDone=2 DirsDone=1 FilesNotFound=2");
}

struct LongFileCase {
    const char* name;
    time_t rightTime; // of the long file; the left one has T
    std::string line; // of the long file, if any
    bool timesDiffer; // counted in FilesDiffAttr; never in FilesOK, since it was not compared whole
    bool beforePair;  // STOP as the pair's name is shown, else after its first block
};

const LongFileCase longFileCases[] = {
    {"EqualTimesAreNotCountedAsOK", T, "", false, false},
    {"OtherTimesCountByTheTimeBitAlone", T - 2, "  N  ./d/big\r\n", true, false},
    // Even then one block of each file is read and compared.
    {"BeforeThePairStarts", T, "", false, true},
};

class StopInALongFile : public testing::TestWithParam<LongFileCase> {};

// STOP after the first block of a file whose last block differs: the pair ends after that pass
// without "<>" and is not counted as OK, its directory still gets its line, and no entry after it
// is visited. Files beside d are handled only when listed before it.
TEST_P(StopInALongFile, EndsThePairAfterTheCurrentBlock) {
    const LongFileCase& lc = GetParam();
    RunCase c;
    std::string big(3 * 16384, 'a');
    c.left.dir("d", T + 2);
    c.left.file("d/big", big);
    big.back() = 'b';
    c.right.dir("d");
    c.right.file("d/big", big, lc.rightTime);
    c.left.file("s1", "1");
    c.left.file("s2", "1");
    bool armed = false;
    c.window.onRecord = [&armed, &lc](const std::string& event) {
        if (lc.beforePair ? event == "name big" : armed && event == "counters")
            RequestStop();
        armed = armed || event == "name big";
    };
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);

    std::string log;
    int before = 0; // files beside d listed before it
    for (const std::string& name : ListedNamesWithoutDots(c.left.root())) {
        if (name == "d") {
            log += lc.line + "  N  ./d/\r\n";
            break;
        }
        log += "!    ./" + name + "\r\n";
        ++before;
    }
    EXPECT_EQ(c.Log(), log);
    const std::string L = c.left.root(), R = c.right.root();
    EXPECT_EQ(c.EventsAfter("name big"),
              (std::vector<std::string>{"counters", "counters", "counters",
                                        "lists " + L + "/d/ " + R + "/d/", "counters",
                                        "lists " + L + "/ " + R + "/"}));
    std::string counters = "FilesDone=" + std::to_string(1 + before) +
                           " BytesDone=" + std::to_string(16384 + before) + " DirsDone=2" +
                           (lc.timesDiffer ? " FilesDiffAttr=1" : "");
    if (before > 0)
        counters += " FilesNotFound=" + std::to_string(before);
    EXPECT_EQ(NonZeroCounters(), counters + " BytesCompared=16384");
}

INSTANTIATE_TEST_SUITE_P(Stop, StopInALongFile, testing::ValuesIn(longFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// STOP just as a missing directory is met: its count ends after the first entry its listing
// yields, yet the directory itself is still counted and logged.
TEST(Stop, InAMissingSubtreeTheDirectoryIsStillCountedAndLogged) {
    RunCase c;
    c.left.dir("m");
    c.left.file("m/x", "1");
    c.left.file("m/y", "22");
    c.left.file("m/z", "4444");
    StopAt(c.window, "name m");
    c.Run();
    EXPECT_EQ(c.Log(), "!    ./m/\r\n");
    const std::string first = FirstListedWithDots(c.left.path("m"));
    std::string counters = "DirsDone=2 DirsNotFound=1";
    if (!IsDot(first)) {
        const std::string size = std::to_string(c.left.read("m/" + first).size());
        counters = "FilesDone=1 BytesDone=" + size + " DirsDone=2 FilesNotFound=1 DirsNotFound=1";
    }
    EXPECT_EQ(NonZeroCounters(), counters) << "first listed in m: " << first;
}

} // namespace
