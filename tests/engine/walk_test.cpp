// The walk: its five cases, the order of the lines, what it counts, and the display calls it
// makes on the way.

#include "tests/support/RunCase.h"

#include <functional>

namespace {

constexpr time_t T = TempTree::DefaultTime;

struct WalkCase {
    const char* name;
    std::function<void(TempTree& left, TempTree& right)> build;
    std::string log;      // the whole result log
    std::string err;      // the whole error log; {L} and {R} stand for the roots
    std::string counters; // NonZeroCounters() after the run
};

const WalkCase walkCases[] = {
    {"MissingDirectoryIsCountedWithAllItHolds",
     [](TempTree& l, TempTree&) {
         l.dir("d");
         l.file("d/a", "12345");
         l.file("d/b", "1234567");
         l.dir("d/e");
         l.file("d/e/c", "123");
     },
     "!    ./d/\r\n", "", "FilesDone=3 BytesDone=15 DirsDone=3 FilesNotFound=3 DirsNotFound=2"},
    {"EmptyMissingDirectory", [](TempTree& l, TempTree&) { l.dir("d"); }, "!    ./d/\r\n", "",
     "DirsDone=2 DirsNotFound=1"},
    {"MissingFileCountsItsSize",
     [](TempTree& l, TempTree&) { l.file("x", std::string(1000, 'x')); }, "!    ./x\r\n", "",
     "FilesDone=1 BytesDone=1000 DirsDone=1 FilesNotFound=1"},
    {"EqualDirectoryPairGivesNoLine",
     [](TempTree& l, TempTree& r) {
         for (TempTree* t : {&l, &r}) {
             t->dir("d");
             t->file("d/f", "abc");
         }
     },
     "", "", "FilesDone=1 BytesDone=3 DirsDone=2 FilesOK=1 BytesCompared=3"},
    {"DirectoryLineComesAfterItsContents",
     [](TempTree& l, TempTree& r) {
         l.dir("d");
         l.file("d/f", "abc");
         r.dir("d", T + 2);
         r.file("d/f", "abd");
     },
     "<>   ./d/f\r\n  O  ./d/\r\n", "",
     "FilesDone=1 BytesDone=3 DirsDone=2 FilesDifferent=1 BytesCompared=3"},
    {"NestedPairsEachAfterTheirContents",
     [](TempTree& l, TempTree& r) {
         l.dir("a", T + 4);
         l.dir("a/b", T + 4);
         l.file("a/b/f", "abc");
         r.dir("a");
         r.dir("a/b");
         r.file("a/b/f", "abd");
     },
     "<>   ./a/b/f\r\n  N  ./a/b/\r\n  N  ./a/\r\n", "",
     "FilesDone=1 BytesDone=3 DirsDone=3 FilesDifferent=1 BytesCompared=3"},
    {"DirectoryPairWhoseTimesOnlyDiffer",
     [](TempTree& l, TempTree& r) {
         l.dir("d", T + 2);
         r.dir("d");
     },
     "  N  ./d/\r\n", "", "DirsDone=2"},
    // Its contents are counted as missing, as a missing directory's are, with one line for all.
    {"DirectoryShadowedByARightFileIsNotWalked",
     [](TempTree& l, TempTree& r) {
         l.dir("d");
         l.file("d/x", "12345");
         l.dir("d/e");
         r.file("d", "zz");
     },
     "!    ./d/\r\n", "", "FilesDone=1 BytesDone=5 DirsDone=3 FilesNotFound=1 DirsNotFound=2"},
    // A file shadowed by a right directory has no file partner, whatever its size: missing, as a
    // directory shadowed by a right file is.
    {"FileWhosePartnerIsADirectory",
     [](TempTree& l, TempTree& r) {
         l.file("f", "hello");
         r.dir("f");
     },
     "!    ./f\r\n", "", "FilesDone=1 BytesDone=5 DirsDone=1 FilesNotFound=1"},
    {"EmptyFileWhosePartnerIsADirectory",
     [](TempTree& l, TempTree& r) {
         l.file("f", "");
         r.dir("f");
     },
     "!    ./f\r\n", "", "FilesDone=1 DirsDone=1 FilesNotFound=1"},
    {"TopListsOnlyDotAndDotDot", [](TempTree&, TempTree&) {}, "", "", "DirsDone=1"},
    {"FileOnlyOnTheRightIsNeverVisited", [](TempTree&, TempTree& r) { r.file("x", "abc"); }, "", "",
     "DirsDone=1"},
    // Links to directories are followed; a directory already open further up is not entered.
    {"LinkToItsOwnDirectory",
     [](TempTree& l, TempTree& r) {
         for (TempTree* t : {&l, &r}) {
             t->file("f", "x");
             t->symlink("loop", ".");
             t->setTime("", T); // the followed link's time is the root's
         }
     },
     "", "", "FilesDone=1 BytesDone=1 DirsDone=2 FilesOK=1 BytesCompared=1"},
    // a/tob/toa and b/toa/tob are the cycles: each lists as empty, and the walk ends.
    {"TwoDirectoriesLinkingToEachOther",
     [](TempTree& l, TempTree& r) {
         for (TempTree* t : {&l, &r}) {
             t->dir("a");
             t->file("a/fa", "1");
             t->symlink("a/tob", "../b");
             t->dir("b");
             t->file("b/fb", "22");
             t->symlink("b/toa", "../a");
         }
     },
     "", "", "FilesDone=4 BytesDone=6 DirsDone=7 FilesOK=4 BytesCompared=6"},
    {"MissingLinkToItsOwnDirectory", [](TempTree& l, TempTree&) { l.symlink("loop", "."); },
     "!    ./loop/\r\n", "", "DirsDone=2 DirsNotFound=1"},
    {"MissingDirectoryLinkingBackUp",
     [](TempTree& l, TempTree&) {
         l.dir("m");
         l.symlink("m/up", "..");
     },
     "!    ./m/\r\n", "", "DirsDone=3 DirsNotFound=2"},
    // The link itself is listed where its target cannot be reached: a file of its target's length.
    {"DanglingLinkWithoutPartner", [](TempTree& l, TempTree&) { l.symlink("dead", "nowhere"); },
     "!    ./dead\r\n", "", "FilesDone=1 BytesDone=7 DirsDone=1 FilesNotFound=1"},
    {"TopPairNeverGetsALine",
     [](TempTree& l, TempTree& r) {
         l.file("f", "abc");
         r.file("f", "abc");
         l.setTime("", T + 100);
         r.setTime("", T);
     },
     "", "", "FilesDone=1 BytesDone=3 DirsDone=1 FilesOK=1 BytesCompared=3"},
};

class WalkCases : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkCases, LogsAndCounters) {
    const WalkCase& wc = GetParam();
    RunCase c;
    wc.build(c.left, c.right);
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.Log(), wc.log);
    EXPECT_EQ(c.Err(), c.Expand(wc.err));
    EXPECT_EQ(NonZeroCounters(), wc.counters);
}

INSTANTIATE_TEST_SUITE_P(Walk, WalkCases, testing::ValuesIn(walkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines come in the order the file system lists the entries, each directory's after its
// contents: a directory A holding a differing file x, beside a missing file b.
TEST(Walk, LinesFollowTheListingOrder) {
    RunCase c;
    c.left.dir("A", T + 2);
    c.left.file("A/x", "abc");
    c.left.file("b", "1");
    c.right.dir("A");
    c.right.file("A/x", "abd");
    c.Run();
    std::string expected;
    for (const std::string& name : ListedNamesWithoutDots(c.left.root()))
        expected += name == "A" ? "<>   ./A/x\r\n  N  ./A/\r\n" : "!    ./b\r\n";
    EXPECT_EQ(c.Log(), expected);
    EXPECT_EQ(NonZeroCounters(),
              "FilesDone=2 BytesDone=4 DirsDone=2 FilesDifferent=1 FilesNotFound=1 "
              "BytesCompared=3");
}

// Every display call of a small run, in order: the lists as the walk receives each pair and
// again with the separator once the pair is done, the name of each entry, the counters after
// each counted step. Without a pre-count the gauge is never moved.
TEST(Walk, TheDisplayIsCalledAtEveryPoint) {
    RunCase c;
    c.left.dir("docs");
    c.left.file("docs/a.txt", "left");
    c.right.dir("docs");
    c.right.file("docs/a.txt", "rite");
    c.Run();
    const std::string L = c.left.root(), R = c.right.root();
    EXPECT_EQ(c.window.events(), (std::vector<std::string>{
                                     "max 100",
                                     "counters",
                                     "lists " + L + " " + R,
                                     "name docs",
                                     "lists " + L + "/docs " + R + "/docs",
                                     "name a.txt",
                                     "counters", // the one pass, which differs
                                     "counters", // the pair counted
                                     "counters", // docs done
                                     "lists " + L + "/docs/ " + R + "/docs/",
                                     "counters", // the top pair done
                                     "lists " + L + "/ " + R + "/",
                                 }));
    EXPECT_EQ(c.Log(), "<>   ./docs/a.txt\r\n");
    EXPECT_EQ(c.window.currentName, "a.txt");
}

// Nothing inside a missing directory is shown by name, and the lists never go into it; each
// entry inside is still counted with a display of the counters.
TEST(Walk, AMissingDirectoryIsCountedWithoutShowingItsNames) {
    RunCase c;
    c.left.dir("d");
    c.left.file("d/x", "1");
    c.left.dir("d/e");
    c.left.file("d/e/y", "22");
    c.Run();
    const std::string L = c.left.root(), R = c.right.root();
    EXPECT_EQ(c.window.events(),
              (std::vector<std::string>{"max 100", "counters", "lists " + L + " " + R, "name d",
                                        "counters", "counters", "counters", // x, e, y
                                        "counters",                         // d itself
                                        "counters", "lists " + L + "/ " + R + "/"}));
    EXPECT_EQ(NonZeroCounters(),
              "FilesDone=2 BytesDone=3 DirsDone=3 FilesNotFound=2 DirsNotFound=2");
}

// A run that ignores directory times gives a directory pair no line of its own, whatever its
// times; everything else keeps its line. The next run compares them again.
TEST(Walk, DirectoryTimesIgnoredWhenAsked) {
    RunCase c;
    c.left.dir("a", T + 4);
    c.left.dir("a/b", T + 4);
    c.left.file("a/b/f", "abc");
    c.left.dir("m");
    c.right.dir("a");
    c.right.dir("a/b", T + 6);
    c.right.file("a/b/f", "abd");
    c.Run({.rules = {.ignoreDirTimes = true}});
    std::string expected;
    for (const std::string& name : ListedNamesWithoutDots(c.left.root()))
        expected += name == "a" ? "<>   ./a/b/f\r\n" : "!    ./m/\r\n";
    EXPECT_EQ(c.Log(), expected);
    EXPECT_EQ(NonZeroCounters(), "FilesDone=1 BytesDone=3 DirsDone=4 FilesDifferent=1 "
                                 "DirsNotFound=1 BytesCompared=3");
    c.Run();
    EXPECT_NE(c.Log().find("  O  ./a/b/\r\n  N  ./a/\r\n"), std::string::npos) << c.Log();
}

// Top directories given with their separator get no second one.
TEST(Walk, TopDirectoriesWithTheirSeparator) {
    RunCase c;
    c.left.file("x", "1");
    const std::string L = c.left.root() + "/", R = c.right.root() + "/";
    RunToEnd(c.window, L, R);
    EXPECT_EQ(c.window.events(),
              (std::vector<std::string>{"max 100", "counters", "lists " + L + " " + R, "name x",
                                        "counters", "counters", "lists " + L + " " + R}));
    EXPECT_EQ(c.Log(), "!    ./x\r\n");
}

} // namespace
