// One pair of files, top level, in every shape a comparison can take: each status column, the
// counters it carries, the passes it makes.

#include "tests/support/RunCase.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr time_t T = TempTree::DefaultTime;
constexpr time_t In2043 = 2316772800; // 2043-06-01 12:00:00 UTC
constexpr time_t In2044 = 2348395200; // 2044-06-01 12:00:00 UTC: bit 31 of the packed time set
// Packed times further apart than 2^31, and times outside the years the packed form holds.
constexpr time_t In1970 = 13089600;   // 1970-06-01 12:00:00 UTC
constexpr time_t In1979 = 297086400;  // 1979-06-01 12:00:00 UTC
constexpr time_t In1981 = 360244800;  // 1981-06-01 12:00:00 UTC
constexpr time_t In2107 = 4336372800; // 2107-06-01 12:00:00 UTC
constexpr time_t In2108 = 4367995200; // 2108-06-01 12:00:00 UTC
constexpr time_t In2110 = 4431067200; // 2110-06-01 12:00:00 UTC

// What one side of the pair is. A FIFO and an unopenable entry both list as non-directories but
// cannot be opened as files; the unopenable one lists with the size of its bytes (on POSIX a
// dangling link whose target they name, on Windows a file of them held locked by another
// program: TempTree::unopenable).
struct Side {
    enum Kind { File, Fifo, Unopenable } kind = File;
    std::string bytes; // the contents, or what the unopenable entry lists the size of
    time_t time = T;
};

Side File(std::string bytes, time_t time = T) {
    return {Side::File, std::move(bytes), time};
}
Side Fifo() {
    return {Side::Fifo, "", T};
}
Side Unopenable(std::string bytes, time_t time = T) {
    return {Side::Unopenable, std::move(bytes), time};
}

void Make(TempTree& tree, const std::string& name, const Side& side) {
    switch (side.kind) {
    case Side::File:
        tree.file(name, side.bytes, side.time);
        break;
    case Side::Fifo:
        tree.fifo(name);
        break;
    case Side::Unopenable:
        tree.unopenable(name, side.bytes, side.time);
        break;
    }
}

std::string Blocks(size_t n, size_t differAt = std::string::npos) {
    std::string bytes(n, 'a');
    if (differAt < n)
        bytes[differAt] = 'b';
    return bytes;
}

struct PairCase {
    const char* name;
    Side left, right;
    bool quick = false;
    std::string log;      // the whole result log
    std::string err;      // the whole error log; {L} and {R} stand for the roots
    std::string counters; // NonZeroCounters() after the run
};

const std::string L_ERR = "I/O Error reading {L}/f\r\n";
const std::string R_ERR = "I/O Error reading {R}/f\r\n";

const PairCase pairCases[] = {
    {"Equal", File("hello"), File("hello"), false, "", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesOK=1 BytesCompared=5"},
    {"LeftNewerByOneStep", File("hello", T + 2), File("hello"), false, "  N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"LeftOlderByOneStep", File("hello"), File("hello", T + 2), false, "  O  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"WithinOneStepIsEqual", File("hello", T + 1), File("hello"), false, "", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesOK=1 BytesCompared=5"},
    {"OneSecondAcrossAStep", File("hello", T + 2), File("hello", T + 1), false, "  N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"In2044AgainstIn2043", File("hello", In2044), File("hello", In2043), false, "  N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"In2043AgainstIn2044", File("hello", In2043), File("hello", In2044), false, "  O  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"In2107AgainstIn1981", File("hello", In2107), File("hello", In1981), false, "  N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"In1981AgainstIn2107", File("hello", In1981), File("hello", In2107), false, "  O  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    // Before 1980 and after 2107 the times themselves are compared, to the second.
    {"In1970AgainstIn1979", File("hello", In1970), File("hello", In1979), true, "  O  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"In2110AgainstIn2108", File("hello", In2110), File("hello", In2108), true, "  N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"In2107AgainstIn1970", File("hello", In2107), File("hello", In1970), true, "  N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"OneSecondApartIn1979", File("hello", In1979 + 1), File("hello", In1979), true, "  N  ./f\r\n",
     "", "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"SameSecondIn1970", File("hello", In1970), File("hello", In1970), true, "", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesOK=1 BytesCompared=5"},
    {"LeftLarger", File("hello!"), File("hello"), false, ">    ./f\r\n", "",
     "FilesDone=1 BytesDone=6 DirsDone=1 FilesDiffAttr=1"},
    {"LeftSmaller", File("hell"), File("hello"), false, "<    ./f\r\n", "",
     "FilesDone=1 BytesDone=4 DirsDone=1 FilesDiffAttr=1"},
    {"LeftLargerAndNewer", File("hello!", T + 2), File("hello"), false, "> N  ./f\r\n", "",
     "FilesDone=1 BytesDone=6 DirsDone=1 FilesDiffAttr=1"},
    {"LeftLargerAndOlder", File("hello!"), File("hello", T + 2), false, "> O  ./f\r\n", "",
     "FilesDone=1 BytesDone=6 DirsDone=1 FilesDiffAttr=1"},
    {"LeftSmallerAndNewer", File("hell", T + 2), File("hello"), false, "< N  ./f\r\n", "",
     "FilesDone=1 BytesDone=4 DirsDone=1 FilesDiffAttr=1"},
    {"LeftSmallerAndOlder", File("hell"), File("hello", T + 2), false, "< O  ./f\r\n", "",
     "FilesDone=1 BytesDone=4 DirsDone=1 FilesDiffAttr=1"},
    {"ContentsDiffer", File("hello"), File("jello"), false, "<>   ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDifferent=1 BytesCompared=5"},
    {"ContentsDifferLeftNewer", File("hello", T + 2), File("jello"), false, "<>N  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDifferent=1 FilesDiffAttr=1 BytesCompared=5"},
    {"ContentsDifferLeftOlder", File("hello"), File("jello", T + 2), false, "<>O  ./f\r\n", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDifferent=1 FilesDiffAttr=1 BytesCompared=5"},
    {"FirstBlockDiffersReadingStopsThere", File(Blocks(40000, 0)), File(Blocks(40000)), false,
     "<>   ./f\r\n", "",
     "FilesDone=1 BytesDone=40000 DirsDone=1 FilesDifferent=1 BytesCompared=16384"},
    {"LastBlockDiffers", File(Blocks(40000, 39999)), File(Blocks(40000)), false, "<>   ./f\r\n", "",
     "FilesDone=1 BytesDone=40000 DirsDone=1 FilesDifferent=1 BytesCompared=40000"},
    {"ExactlyOneBlockEqual", File(Blocks(16384)), File(Blocks(16384)), false, "", "",
     "FilesDone=1 BytesDone=16384 DirsDone=1 FilesOK=1 BytesCompared=16384"},
    {"TwoEmptyFiles", File(""), File(""), false, "", "", "FilesDone=1 DirsDone=1 FilesOK=1"},
    {"QuickCountsOtherContentsOfEqualSizeAsOK", File("hello"), File("jello"), true, "", "",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesOK=1 BytesCompared=5"},
    {"QuickNeverWritesContentsDiffer", File("hello", T + 2), File("jello"), true, "  N  ./f\r\n",
     "", "FilesDone=1 BytesDone=5 DirsDone=1 FilesDiffAttr=1 BytesCompared=5"},
    {"QuickSizesDiffer", File("hello!"), File("jello"), true, ">    ./f\r\n", "",
     "FilesDone=1 BytesDone=6 DirsDone=1 FilesDiffAttr=1"},
    {"BothOpensFail", Fifo(), Fifo(), false, "IOerr./f\r\n", L_ERR + R_ERR,
     "FilesDone=1 DirsDone=1 IOErrors=1"},
    {"LeftOpenFailsAndItsTimeBitIsDropped", Unopenable("abcde", T + 2), File("12345"), false,
     "IOerr./f\r\n", L_ERR, "FilesDone=1 BytesDone=5 DirsDone=1 IOErrors=1"},
    {"RightOpenFails", File("12345"), Unopenable("abcde"), false, "IOerr./f\r\n", R_ERR,
     "FilesDone=1 BytesDone=5 DirsDone=1 IOErrors=1"},
    {"QuickStillOpensBothFiles", Unopenable("abcde"), File("12345"), true, "IOerr./f\r\n", L_ERR,
     "FilesDone=1 BytesDone=5 DirsDone=1 IOErrors=1"},
    {"QuickRightOpenFails", File("12345"), Unopenable("abcde"), true, "IOerr./f\r\n", R_ERR,
     "FilesDone=1 BytesDone=5 DirsDone=1 IOErrors=1"},
    // Were the unopenable entry opened, it would fail: a pair of other sizes is never opened.
    {"SizesDifferNeitherIsOpened", Unopenable("abcdef"), File("12345"), false, ">    ./f\r\n", "",
     "FilesDone=1 BytesDone=6 DirsDone=1 FilesDiffAttr=1"},
};

class PairCases : public testing::TestWithParam<PairCase> {};

TEST_P(PairCases, LogsAndCounters) {
    const PairCase& pc = GetParam();
    RunCase c;
    Make(c.left, "f", pc.left);
    Make(c.right, "f", pc.right);
    RunState.LastIOStatus = 0; // to see whether this run sets it
    RunResult outcome = c.Run({.quick = pc.quick});
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.Log(), pc.log);
    EXPECT_EQ(c.Err(), c.Expand(pc.err));
    EXPECT_EQ(NonZeroCounters(), pc.counters);
    EXPECT_EQ(RunState.LastIOStatus, pc.err.empty() ? 0 : ioStatusError);
    EXPECT_EQ(c.window.ioError, !pc.err.empty()) << "the status box after the run";
}

INSTANTIATE_TEST_SUITE_P(Compare, PairCases, testing::ValuesIn(pairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The display calls of one pair, with the gauge over a pre-counted total: each pass shows the
// counters and then the gauge, and the counted pair shows both once more.
struct PassCase {
    const char* name;
    Side left, right;
    bool quick;
    std::vector<std::string> events; // after "name f", up to the end of the run
};

std::vector<std::string> Repeat(int n, const std::vector<std::string>& events) {
    std::vector<std::string> all;
    for (int i = 0; i < n; ++i)
        all.insert(all.end(), events.begin(), events.end());
    return all;
}

const PassCase passCases[] = {
    // Two passes, the second reading nothing; the pair's own display makes three.
    {"ExactlyOneBlock", File(Blocks(16384)), File(Blocks(16384)), false,
     Repeat(3, {"counters", "gauge 100"})},
    {"OneBlockAndSome",
     File(Blocks(20000)),
     File(Blocks(20000)),
     false,
     {"counters", "gauge 82", "counters", "gauge 100", "counters", "gauge 100", "counters",
      "gauge 100"}},
    // The pair's own display counts the bytes it did not need to read as done.
    {"FirstBlockDiffers",
     File(Blocks(20000, 0)),
     File(Blocks(20000)),
     false,
     {"counters", "gauge 82", "counters", "gauge 100"}},
    {"QuickMakesOnePass", File(Blocks(16384)), File(Blocks(16384)), true,
     Repeat(2, {"counters", "gauge 100"})},
    // Nothing to count, so the gauge is never moved.
    {"TwoEmptyFiles", File(""), File(""), false, Repeat(2, {"counters"})},
    // No pass at all; the left file's listed size is done.
    {"SizesDiffer", File("hello!"), File("hello"), false, {"counters", "gauge 100"}},
    // The failed open shows the counters with the left size done, then the pair is counted.
    {"LeftCannotBeOpened",
     Unopenable("abcde"),
     File("12345"),
     false,
     {"counters", "counters", "gauge 100"}},
};

class PassCases : public testing::TestWithParam<PassCase> {};

TEST_P(PassCases, EachPassShowsCountersThenGauge) {
    const PassCase& pc = GetParam();
    RunCase c;
    Make(c.left, "f", pc.left);
    Make(c.right, "f", pc.right);
    c.Run({.quick = pc.quick, .countFirst = true});
    std::vector<std::string> expected = pc.events;
    expected.push_back("counters");
    expected.push_back("lists " + c.left.root() + "/ " + c.right.root() + "/");
    EXPECT_EQ(c.EventsAfter("name f"), expected);
}

INSTANTIATE_TEST_SUITE_P(Compare, PassCases, testing::ValuesIn(passCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A left file that changes between its listing and its reading: the listed sizes are equal,
// the two reads are not, and a pass whose reads differ in length counts as different contents.
// Bytes Done takes the listed size, whatever was read.
struct ChangedCase {
    const char* name;
    std::string contents; // of the left file, written just as the pair's name is shown
    std::string counters;
};

const ChangedCase changedCases[] = {
    {"LeftGrew", "hello!!!", "FilesDone=1 BytesDone=5 DirsDone=1 FilesDifferent=1 BytesCompared=8"},
    {"LeftShrankToAnEqualStart", "hel",
     "FilesDone=1 BytesDone=5 DirsDone=1 FilesDifferent=1 BytesCompared=3"},
};

class ChangedCases : public testing::TestWithParam<ChangedCase> {};

TEST_P(ChangedCases, ReadsOfOtherLengthsDiffer) {
    RunCase c;
    c.left.file("f", "hello");
    c.right.file("f", "hello");
    c.window.onRecord = [&](const std::string& event) {
        // The left entry is listed by now; the right one is not looked up yet.
        if (event == "name f")
            std::ofstream(c.left.path("f"), std::ios::binary) << GetParam().contents;
    };
    // The walk's own reads: readers ahead may have looked at the pair before the change, and
    // then it was equal.
    c.Run({.threads = 1});
    EXPECT_EQ(c.Log(), "<>   ./f\r\n");
    EXPECT_EQ(NonZeroCounters(), GetParam().counters);
}

INSTANTIATE_TEST_SUITE_P(Compare, ChangedCases, testing::ValuesIn(changedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two lines the logs are defined by, as whole files.
TEST(Compare, TheWorkedExamplesByteForByte) {
    {
        RunCase c;
        c.left.file("a.bin", "hello!", T + 2);
        c.right.file("a.bin", "hello");
        c.Run();
        EXPECT_EQ(c.Log(), std::string("\x3E\x20\x4E\x20\x20\x2E\x2F\x61\x2E\x62\x69\x6E\x0D\x0A"));
        EXPECT_EQ(c.Err(), "");
    }
    {
        RunCase c;
        c.left.fifo("a.bin");
        c.right.file("a.bin", "");
        c.Run();
        EXPECT_EQ(c.Err(), "I/O Error reading " + c.left.root() + "/a.bin\r\n");
        EXPECT_EQ(c.Log(), "IOerr./a.bin\r\n");
    }
}

// Pairs of one file by two names (hard links): both opens of each file succeed, and everything
// is equal.
TEST(Compare, PairsThatAreOneFile) {
    RunCase c;
    c.left.file("a", "12345");
    c.left.dir("d");
    c.left.file("d/b", Blocks(30000));
    c.right.dir("d");
    for (const char* name : {"a", "d/b"})
        std::filesystem::create_hard_link(FileSystemPath(c.left.path(name)),
                                          FileSystemPath(c.right.path(name)));
    c.right.setTime("d", TempTree::DefaultTime);
    c.Run();
    EXPECT_EQ(c.Log(), "");
    EXPECT_EQ(NonZeroCounters(),
              "FilesDone=2 BytesDone=30005 DirsDone=2 FilesOK=2 BytesCompared=30005");
}

// Sizes beyond 2 GiB count exactly: a missing file and a quick pair, both sparse.
TEST(Compare, SizesBeyondTwoGibibytesCountExactly) {
    constexpr long long Size = 3LL << 30;
    RunCase c;
    for (auto [tree, name] :
         {std::pair{&c.left, "missing"}, std::pair{&c.left, "pair"}, std::pair{&c.right, "pair"}}) {
        tree->sparse(name, Size);
    }
    c.Run({.quick = true});
    EXPECT_EQ(c.Log(), "!    ./missing\r\n");
    EXPECT_EQ(NonZeroCounters(), "FilesDone=2 BytesDone=6442450944 DirsDone=1 FilesOK=1 "
                                 "FilesNotFound=1 BytesCompared=3221225472");
}

} // namespace
