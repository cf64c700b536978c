// The fault suite: trees and faults that real file systems produce, one row each. A row builds
// its two trees, injects its fault (a real one: special files, links, permissions for an
// unprivileged user, a log on a full disk, a file changed under the run, a read failed by
// strace), runs the real engine, and states what the logs hold byte for byte (lines in any
// order, since entries come in the file system's order), the counters that are not 0, and the
// failure shown ("" when the run completes). Every run must deliver exactly one completion.

#include "engine/Run.h"
#include "platform/fs.h"
#include "platform/thread.h"
#include "tests/faults/FaultRunners.h"
#include "tests/support/NamedRows.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr time_t T = TempTree::DefaultTime;
constexpr long long FiveGiB = 5LL << 30;

enum class Runner { Engine, Unprivileged, BenchUnderStrace };

struct FaultRow {
    const char* name;
    void (*build)(RunCase&);                        // the left and right trees
    void (*fault)(RunCase&) = nullptr;              // what goes wrong, and when
    Runner runner = Runner::Engine;                 //
    RunOptions options = {};                        //
    std::optional<std::string> resultLog = "";      // nullopt: only whole lines are checked
    std::optional<std::string> errorLog = "";       //
    std::optional<std::string> counters = "";       // the counters that are not 0
    std::string failure = "";                       // the description shown; "" completes
    void (*extra)(RunCase&, const RunResult&) = {}; // what else the row must hold
};

// Special files: entries that cannot be read as files, made for real.
void Fifo(TempTree& t, const std::string& rel) {
    t.fifo(rel);
    t.setTime(rel, T);
}
void Socket(TempTree& t, const std::string& rel) {
    MakeSocket(t.path(rel));
    t.setTime(rel, T);
}
void CharDevice(TempTree& t, const std::string& rel) {
    t.symlink(rel, "/dev/null");
}

// Links: to a file, to a directory, dangling, to its own directory, two directories to each other.
void Links(TempTree& t) {
    t.file("f", "hello");
    t.symlink("flink", "f");
    t.dir("d");
    t.file("d/x", "x");
    t.symlink("dlink", "d");
    t.symlink("dangling", "nowhere");
    t.setTime("dangling", T);
    t.symlink("loop", ".");
    t.dir("a");
    t.dir("b");
    t.symlink("a/tob", "../b");
    t.symlink("b/toa", "../a");
}

// A file "f" with the same bytes and time on both sides.
void SameFile(RunCase& c, const std::string& rel, const std::string& bytes) {
    c.left.file(rel, bytes);
    c.right.file(rel, bytes);
}

// On the n-th event that begins with prefix, do act (once).
template <class Act> void On(RunCase& c, const std::string& prefix, int n, Act act) {
    c.window.onRecord = [&c, prefix, n, act, seen = 0](const std::string& event) mutable {
        if (event.rfind(prefix, 0) == 0 && ++seen == n)
            act(c);
    };
}

const std::string Name90(90, 'd');

std::string Deep(int levels, const std::string& name) {
    std::string path;
    for (int i = 0; i < levels; ++i)
        path += name + "/";
    return path;
}

// A deep chain on both sides whose bottom holds a pair that differs, a file only on the left and
// a FIFO pair; every level holds an equal file "f".
void DeepPair(RunCase& c, int levels, const std::string& name) {
    MakeDeepChain(c.left.root(), levels, name, [](int fd) {
        MakeFileAt(fd, "bottom", "left");
        MakeFileAt(fd, "only-left", "ol");
        mkfifoat(fd, "pipe", 0644);
    });
    MakeDeepChain(c.right.root(), levels, name, [](int fd) {
        MakeFileAt(fd, "bottom", "rite");
        mkfifoat(fd, "pipe", 0644);
    });
}

// Descriptors never grow with the depth: at most the held directories, two files and the logs.
int maxDescriptors = 0;
void SampleDescriptors(RunCase& c) {
    maxDescriptors = 0;
    c.window.onRecord = [](const std::string& event) {
        if (event.rfind("name ", 0) == 0)
            maxDescriptors = std::max(maxDescriptors, OpenDescriptors());
    };
}
void ExpectDescriptorsBounded(RunCase&, const RunResult&) {
    EXPECT_LE(maxDescriptors, OpenDescriptors() + Directory::MaxHeldDirectories + 8);
}

void ExpectGaugeFull(RunCase& c, const RunResult&) {
    EXPECT_EQ(c.window.gauge, 100);
    EXPECT_EQ(ValueOf(c.window.counters, &TRunState::BytesCompared), FiveGiB); // as the box got it
    EXPECT_EQ(ValueOf(c.window.counters, &TRunState::TotalBytes), FiveGiB);
}

// A hundred runs in a row, alternating FULL and QUICK, every third stopped after its first
// block: no descriptor may stay open, and resident memory may grow only by a little slack.
void HundredRunsLeakNothing(RunCase& c, const RunResult&) {
    const int descriptorsBefore = OpenDescriptors();
    const int threadsBefore = ThreadsInProcess();
    const long residentBefore = ResidentKiB();
    for (int i = 0; i < 100; ++i) {
        c.window.clearEvents();
        c.window.onRecord = nullptr;
        if (i % 3 == 0)
            On(c, "counters", 2, [](RunCase&) { RequestStop(); });
        RunResult outcome =
            RunToEnd(c.window, c.left.root(), c.right.root(), {.quick = i % 2 == 1});
        ASSERT_EQ(outcome.completions, 1) << "run " << i;
        ASSERT_TRUE(outcome.errors.empty()) << "run " << i << ": " << outcome.errors[0];
    }
    c.window.onRecord = nullptr;
    EXPECT_EQ(ThreadsInProcess(), threadsBefore);
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore); // held directories among them
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory aside (its quarantine), so resident memory grows here
    // without any leak; LeakSanitizer checks for leaks at exit instead.
    (void)residentBefore;
#else
    EXPECT_LE(ResidentKiB(), residentBefore + 8 * 1024);
#endif
}

const FaultRow Rows[] = {
    // --- FIFOs, sockets, character devices: no hang; equal sizes take the I/O-error path ---
    {.name = "FifoBothSides",
     .build = [](RunCase& c) { Fifo(c.left, "p"), Fifo(c.right, "p"); },
     .resultLog = Line("IOerr./p"),
     .errorLog = Line("I/O Error reading {L}/p") + Line("I/O Error reading {R}/p"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},
    {.name = "SocketBothSides",
     .build = [](RunCase& c) { Socket(c.left, "s"), Socket(c.right, "s"); },
     .resultLog = Line("IOerr./s"),
     .errorLog = Line("I/O Error reading {L}/s") + Line("I/O Error reading {R}/s"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},
    {.name = "CharDeviceBothSides",
     .build = [](RunCase& c) { CharDevice(c.left, "c"), CharDevice(c.right, "c"); },
     .resultLog = Line("IOerr./c"),
     .errorLog = Line("I/O Error reading {L}/c") + Line("I/O Error reading {R}/c"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},
    {.name = "FifoLeftEmptyFileRight",
     .build = [](RunCase& c) { Fifo(c.left, "p"), c.right.file("p", ""); },
     .resultLog = Line("IOerr./p"),
     .errorLog = Line("I/O Error reading {L}/p"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},
    {.name = "EmptyFileLeftSocketRight",
     .build = [](RunCase& c) { c.left.file("s", ""), Socket(c.right, "s"); },
     .resultLog = Line("IOerr./s"),
     .errorLog = Line("I/O Error reading {R}/s"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},
    {.name = "CharDeviceLeftFifoRight",
     .build = [](RunCase& c) { CharDevice(c.left, "c"), Fifo(c.right, "c"); },
     .resultLog = Line("IOerr./c"),
     .errorLog = Line("I/O Error reading {L}/c") + Line("I/O Error reading {R}/c"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},
    {.name = "FileLeftFifoRight",
     .build = [](RunCase& c) { c.left.file("p", "abc"), Fifo(c.right, "p"); },
     .resultLog = Line(">    ./p"),
     .counters = "FilesDone=1 DirsDone=1 FilesDiffAttr=1"},
    {.name = "SocketLeftFileRight",
     .build = [](RunCase& c) { Socket(c.left, "s"), c.right.file("s", "abc"); },
     .resultLog = Line("<    ./s"),
     .counters = "FilesDone=1 DirsDone=1 FilesDiffAttr=1"},
    {.name = "SpecialFilesLeftOnly",
     .build = [](RunCase& c) { Fifo(c.left, "p"), Socket(c.left, "s"), CharDevice(c.left, "c"); },
     .resultLog = Line("!    ./p") + Line("!    ./s") + Line("!    ./c"),
     .counters = "FilesDone=3 DirsDone=1 FilesNotFound=3"},

    // --- Links: every run ends, no cycle is entered, nothing is counted twice ---
    {.name = "LinksBothSides",
     .build = [](RunCase& c) { Links(c.left), Links(c.right); },
     .resultLog = Line("IOerr./dangling"),
     .errorLog = Line("I/O Error reading {L}/dangling") + Line("I/O Error reading {R}/dangling"),
     .counters = "FilesDone=5 BytesDone=19 DirsDone=10 FilesOK=4 IOErrors=1 BytesCompared=12"},
    {.name = "LinksLeftOnly",
     .build = [](RunCase& c) { Links(c.left); },
     .resultLog = Line("!    ./f") + Line("!    ./flink") + Line("!    ./d/") +
                  Line("!    ./dlink/") + Line("!    ./dangling") + Line("!    ./loop/") +
                  Line("!    ./a/") + Line("!    ./b/"),
     .counters = "FilesDone=5 BytesDone=19 DirsDone=10 FilesNotFound=5 DirsNotFound=9"},

    // --- Permissions, for a user they stop: the run goes on ---
    {.name = "UnreadableFileLeft",
     .build =
         [](RunCase& c) {
             SameFile(c, "f", "abc");
             chmod(c.left.path("f").c_str(), 0);
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("IOerr./f"),
     .errorLog = Line("I/O Error reading {L}/f"),
     .counters = "FilesDone=1 BytesDone=3 DirsDone=1 IOErrors=1"},
    {.name = "UnreadableFileRight",
     .build =
         [](RunCase& c) {
             SameFile(c, "f", "abc");
             chmod(c.right.path("f").c_str(), 0);
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("IOerr./f"),
     .errorLog = Line("I/O Error reading {R}/f"),
     .counters = "FilesDone=1 BytesDone=3 DirsDone=1 IOErrors=1"},
    {.name = "UnreadableDirectoryLeft",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.left.path("u").c_str(), 0);
         },
     .runner = Runner::Unprivileged,
     .counters = "DirsDone=2"},
    {.name = "UnreadableDirectoryRight",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.right.path("u").c_str(), 0);
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("!    ./u/x"),
     .counters = "FilesDone=1 BytesDone=3 DirsDone=2 FilesNotFound=1"},
    {.name = "SearchOnlyDirectoryLeft",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.left.path("u").c_str(), 0111);
         },
     .runner = Runner::Unprivileged,
     .counters = "DirsDone=2"},
    {.name = "SearchOnlyDirectoryRight",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.right.path("u").c_str(), 0111);
         },
     .runner = Runner::Unprivileged,
     .counters = "FilesDone=1 BytesDone=3 DirsDone=2 FilesOK=1 BytesCompared=3"},
    // Names that can be read but not looked into: each still gets its line.
    {.name = "ReadableNotSearchableDirectoryLeft",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.left.path("u").c_str(), 0444);
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("< O  ./u/x"),
     .counters = "FilesDone=1 DirsDone=2 FilesDiffAttr=1"},
    {.name = "ReadableNotSearchableDirectoryRight",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.right.path("u").c_str(), 0444);
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("!    ./u/x"),
     .counters = "FilesDone=1 BytesDone=3 DirsDone=2 FilesNotFound=1"},
    {.name = "ErrorLogMadeReadOnlyDuringRun",
     .build = [](RunCase& c) { Fifo(c.left, "p"), Fifo(c.right, "p"); },
     .fault =
         [](RunCase& c) {
             On(c, "name p", 1, [](RunCase& c) { chmod(c.logs.path("talvo.err").c_str(), 0444); });
         },
     .runner = Runner::Unprivileged,
     .failure = "Permission denied"},

    // --- Names: one log line each, control bytes escaped, the rest byte for byte ---
    {.name = "OddNames",
     .build =
         [](RunCase& c) {
             for (const char* name : {"new\nline", "car\rriage", "tab\there", "esc\033ape",
                                      "bad\xff\xfeutf8", "star*", "what?", "-dash", "back\\slash"})
                 c.left.file(name, "x");
             c.left.file(std::string(255, 'n'), "x");
         },
     .resultLog = Line("!    ./new\\012line") + Line("!    ./car\\015riage") +
                  Line("!    ./tab\\011here") + Line("!    ./esc\\033ape") +
                  Line("!    ./bad\xff\xfeutf8") + Line("!    ./star*") + Line("!    ./what?") +
                  Line("!    ./-dash") + Line("!    ./back\\slash") +
                  Line("!    ./" + std::string(255, 'n')),
     .counters = "FilesDone=10 BytesDone=10 DirsDone=1 FilesNotFound=10"},
    {.name = "ControlNameDirectoryIsEntered",
     .build =
         [](RunCase& c) {
             c.left.dir("dir\nx"), c.right.dir("dir\nx");
             c.left.file("dir\nx/f", "aaa"), c.right.file("dir\nx/f", "bbb");
         },
     .resultLog = Line("<>   ./dir\\012x/f"),
     .counters = "FilesDone=1 BytesDone=3 DirsDone=2 FilesDifferent=1 BytesCompared=3"},
    {.name = "ControlNameInErrorLog",
     .build = [](RunCase& c) { Fifo(c.left, "p\tq"), Fifo(c.right, "p\tq"); },
     .resultLog = Line("IOerr./p\\011q"),
     .errorLog = Line("I/O Error reading {L}/p\\011q") + Line("I/O Error reading {R}/p\\011q"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},

    // --- A file changed between its listing and its comparison: never equal ---
    {.name = "FileShrinksAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) { truncate(c.left.path("f").c_str(), 50); });
         },
     .resultLog = Line("<>   ./f"),
     .counters = "FilesDone=1 BytesDone=50 DirsDone=1 FilesDifferent=1 BytesCompared=50"},
    {.name = "FileGrowsAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 int fd = open(c.left.path("f").c_str(), O_WRONLY | O_APPEND);
                 EXPECT_EQ(write(fd, std::string(50, 'a').data(), 50), 50);
                 close(fd);
             });
         },
     .resultLog = Line("<>   ./f"),
     .counters = "FilesDone=1 BytesDone=150 DirsDone=1 FilesDifferent=1 BytesCompared=150"},
    {.name = "FileVanishesAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) { unlink(c.left.path("f").c_str()); });
         },
     .resultLog = Line("IOerr./f"),
     .errorLog = Line("I/O Error reading {L}/f"),
     .counters = "FilesDone=1 BytesDone=100 DirsDone=1 IOErrors=1"},

    // --- 5 GiB sparse files: counters beyond 2^32, the gauge at 100, STOP within blocks ---
    {.name = "Sparse5GiBEqualQuick",
     .build = [](RunCase& c) { c.left.sparse("big", FiveGiB), c.right.sparse("big", FiveGiB); },
     .options = {.quick = true, .countFirst = true},
     .counters = "TotalFiles=1 TotalBytes=5368709120 TotalDirs=1 FilesDone=1 BytesDone=5368709120 "
                 "DirsDone=1 FilesOK=1 BytesCompared=5368709120",
     .extra = ExpectGaugeFull},
    {.name = "Sparse5GiBLastByteDiffers",
     .build =
         [](RunCase& c) { c.left.sparse("big", FiveGiB, 'x'), c.right.sparse("big", FiveGiB); },
     .options = {.countFirst = true},
     .resultLog = Line("<>   ./big"),
     .counters = "TotalFiles=1 TotalBytes=5368709120 TotalDirs=1 FilesDone=1 BytesDone=5368709120 "
                 "DirsDone=1 FilesDifferent=1 BytesCompared=5368709120",
     .extra = ExpectGaugeFull},
    {.name = "StopDuring5GiBFile",
     .build = [](RunCase& c) { c.left.sparse("big", FiveGiB), c.right.sparse("big", FiveGiB); },
     .fault =
         [](RunCase& c) {
             // The counters of Execute come first; then one per block.
             On(c, "counters", 4, [](RunCase&) { RequestStop(); });
         },
     .counters = "FilesDone=1 BytesDone=49152 DirsDone=1 FilesOK=1 BytesCompared=49152"},

    // --- Paths longer than PATH_MAX, and depth that would exhaust descriptors ---
    {.name = "DeepTreeBeyondPathMax",
     .build = [](RunCase& c) { DeepPair(c, 60, Name90); },
     .fault = SampleDescriptors,
     .resultLog = Line("<>   ./" + Deep(60, Name90) + "bottom") +
                  Line("!    ./" + Deep(60, Name90) + "only-left") +
                  Line("IOerr./" + Deep(60, Name90) + "pipe"),
     .errorLog = Line("I/O Error reading {L}/" + Deep(60, Name90) + "pipe") +
                 Line("I/O Error reading {R}/" + Deep(60, Name90) + "pipe"),
     .counters = "FilesDone=63 BytesDone=66 DirsDone=61 FilesOK=60 FilesDifferent=1 "
                 "FilesNotFound=1 IOErrors=1 BytesCompared=64",
     .extra = ExpectDescriptorsBounded},
    {.name = "TreeThousandLevelsDeep",
     .build = [](RunCase& c) { DeepPair(c, 1000, "d"); },
     .fault = SampleDescriptors,
     .resultLog = Line("<>   ./" + Deep(1000, "d") + "bottom") +
                  Line("!    ./" + Deep(1000, "d") + "only-left") +
                  Line("IOerr./" + Deep(1000, "d") + "pipe"),
     .errorLog = Line("I/O Error reading {L}/" + Deep(1000, "d") + "pipe") +
                 Line("I/O Error reading {R}/" + Deep(1000, "d") + "pipe"),
     .counters = "FilesDone=1003 BytesDone=1006 DirsDone=1001 FilesOK=1000 FilesDifferent=1 "
                 "FilesNotFound=1 IOErrors=1 BytesCompared=1004",
     .extra = ExpectDescriptorsBounded},

    // --- The logs themselves fail, or change, during the run ---
    {.name = "ResultLogOnFullDisk",
     .build = [](RunCase& c) { c.left.file("a", "x"), c.left.file("b", "x"); },
     .fault = [](RunCase& c) { c.window.setLogNames("/dev/full", c.logs.path("talvo.err")); },
     .resultLog = std::nullopt,
     .counters = "FilesDone=1 BytesDone=1 FilesNotFound=1",
     .failure = "No space left on device"},
    {.name = "ResultLogDeletedDuringRun",
     .build = [](RunCase& c) { c.left.file("a", "x"), c.left.file("b", "x"); },
     .fault =
         [](RunCase& c) {
             On(c, "name ", 1, [](RunCase& c) { unlink(c.logs.path("talvo.log").c_str()); });
         },
     .resultLog = "<missing>",
     .counters = "FilesDone=1 BytesDone=1 FilesNotFound=1",
     .failure = "No such file or directory"},
    {.name = "ErrorLogReplacedByDirectoryDuringRun",
     .build =
         [](RunCase& c) {
             Fifo(c.left, "p1"), Fifo(c.right, "p1"), Fifo(c.left, "p2"), Fifo(c.right, "p2");
         },
     .fault =
         [](RunCase& c) {
             On(c, "name ", 2, [](RunCase& c) {
                 rename(c.logs.path("talvo.err").c_str(), c.logs.path("talvo.err.old").c_str());
                 mkdir(c.logs.path("talvo.err").c_str(), 0755);
             });
         },
     .resultLog = Line("IOerr./{1}"),
     .errorLog = std::nullopt,
     .counters = "FilesDone=1 IOErrors=1",
     .failure = "Is a directory",
     .extra =
         [](RunCase& c, const RunResult&) {
             ExpectSameLines(
                 c.logs.read("talvo.err.old"),
                 c.Expand(Line("I/O Error reading {L}/{1}") + Line("I/O Error reading {R}/{1}")),
                 "the error log before it was replaced");
         }},
    {.name = "LogFileBoxChangedDuringRun",
     .build =
         [](RunCase& c) {
             c.left.file("a", "x"), c.left.file("b", "x"), c.logs.file("other.log", "kept\r\n");
         },
     .fault =
         [](RunCase& c) {
             On(c, "name ", 2, [](RunCase& c) {
                 c.window.setLogNames(c.logs.path("other.log"), c.logs.path("talvo.err"));
             });
         },
     .resultLog = Line("!    ./{1}"),
     .counters = "FilesDone=2 BytesDone=2 DirsDone=1 FilesNotFound=2",
     .extra =
         [](RunCase& c, const RunResult&) {
             EXPECT_EQ(c.logs.read("other.log"), c.Expand("kept\r\n" + Line("!    ./{2}")));
         }},

    // --- Many runs in one process ---
    {.name = "HundredRunsInARow",
     .build =
         [](RunCase& c) {
             SameFile(c, "big", std::string(3 * 16384 + 5, 'b'));
             c.left.file("diff", "left"), c.right.file("diff", "rite");
             c.left.dir("gone"), c.left.file("gone/x", "x");
             c.left.dir("both"), c.right.dir("both"), SameFile(c, "both/y", "y");
         },
     .resultLog = Line("<>   ./diff") + Line("!    ./gone/"),
     .counters = "FilesDone=4 BytesDone=49163 DirsDone=3 FilesOK=2 FilesDifferent=1 "
                 "FilesNotFound=1 DirsNotFound=1 BytesCompared=49162",
     .extra = HundredRunsLeakNothing},

    // --- A read that the kernel fails, on the real program ---
    {.name = "ReadFailsUnderStrace",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100000, 'r')); },
     .runner = Runner::BenchUnderStrace,
     .counters = "BytesDone=32768 BytesCompared=32768",
     .failure = "Input/output error",
     .extra = [](RunCase&, const RunResult& r) { EXPECT_EQ(r.exitCode, 1); }},
};

class FaultSuite : public testing::TestWithParam<FaultRow> {};

TEST_P(FaultSuite, Row) {
    const FaultRow& row = GetParam();
    RunCase c;
    row.build(c);
    c.left.setTime("", T);
    c.right.setTime("", T);
    if (row.fault)
        row.fault(c);
    RunResult r = row.runner == Runner::Engine         ? c.Run(row.options)
                  : row.runner == Runner::Unprivileged ? RunUnprivileged(c, row.options)
                                                       : RunBenchWithFailingRead(c, "f");
    c.window.onRecord = nullptr;
    if (!r.skip.empty())
        GTEST_SKIP() << r.skip;
    if (r.completions) { // a program run shows only its exit status
        EXPECT_EQ(*r.completions, 1);
    }
    EXPECT_EQ(r.errors, row.failure.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{row.failure});
    if (row.counters) {
        EXPECT_EQ(r.counters, *row.counters);
    }
    ExpectLogs(c, row.resultLog, row.errorLog);
    if (row.extra)
        row.extra(c, r);
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultSuite, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<FaultRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
