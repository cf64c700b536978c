// The fault suite: trees and faults that real file systems produce, one row each. A row builds
// its two trees, injects its fault (a real one: special files, links, permissions for an
// unprivileged user, a log on a full disk, a file changed under the run, a read failed by
// strace), runs the real engine, and states what the logs hold byte for byte (lines in any
// order, since entries come in the file system's order), the counters that are not 0, and the
// failure shown (none when the run completes). Every run must deliver exactly one completion.
// The same table runs on Windows, where a file held locked by another program stands in for a
// FIFO (TempTree::fifo); the rows Windows cannot make are named in tests/CMakeLists.txt.

#include "engine/ReadAhead.h"
#include "engine/Run.h"
#include "platform/fs.h"
#include "platform/thread.h"
#include "tests/faults/FaultRunners.h"
#include "tests/support/NamedRows.h"
#include "tests/support/System.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr time_t T = TempTree::DefaultTime;
constexpr long long FiveGiB = 5LL << 30;

enum class Runner { Engine, Unprivileged, BenchUnderStrace };

// A failure shown in the error box: what failed (with RunCase::Expand's placeholders) and the
// system's code; it reads as FailureText says.
struct Shown {
    std::string path;
    int code = 0;
};

struct FaultRow {
    const char* name;
    void (*build)(RunCase&);                   // the left and right trees
    void (*fault)(RunCase&) = nullptr;         // what goes wrong, and when
    Runner runner = Runner::Engine;            //
    RunOptions options = {};                   //
    std::optional<std::string> resultLog = ""; // nullopt: only whole lines are checked
    std::optional<std::string> errorLog = "";  //
    std::optional<std::string> counters = "";  // the counters that are not 0
    // Where the row changes the tree once the walk has listed an entry: what the readers ahead
    // of the walk may find instead, the pair as it was when listed, their last look at it having
    // come before the change. The counters tell which of the two a run gave.
    struct AsListed {
        std::string resultLog, errorLog, counters;
    };
    std::optional<AsListed> asListed = std::nullopt;
    Shown failure = {};                             // the failure shown; none: the run completes
    void (*extra)(RunCase&, const RunResult&) = {}; // what else the row must hold
    int completions = 1;                            // 0 for a start that fails
    std::string (*cannotMake)() = nullptr;          // why the row cannot be made here, or ""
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

// The same, counting only the events after the first one equal to after.
template <class Act>
void OnAfter(RunCase& c, const std::string& after, const std::string& prefix, int n, Act act) {
    c.window.onRecord = [&c, after, prefix, n, act, seen = -1](const std::string& event) mutable {
        if (seen < 0)
            seen = event == after ? 0 : -1;
        else if (event.rfind(prefix, 0) == 0 && ++seen == n)
            act(c);
    };
}

const std::string Name90(90, 'd');
const std::string Name10(10, 'd');

std::string Deep(int levels, const std::string& name) {
    std::string path;
    for (int i = 0; i < levels; ++i)
        path += name + "/";
    return path;
}

// What the logs of MakeDeepPair's trees hold: the lines of the pairs at the bottom.
std::string DeepPairLog(int levels, const std::string& name) {
    const std::string bottom = "./" + Deep(levels, name);
    return Line("<>   " + bottom + "bottom") + Line("!    " + bottom + "only-left") +
           Line("IOerr" + bottom + "pipe");
}
std::string DeepPairErrors(int levels, const std::string& name) {
    const std::string pipe = Deep(levels, name) + "pipe";
    return Line("I/O Error reading {L}/" + pipe) + Line("I/O Error reading {R}/" + pipe);
}

// --- Folders that vanish, move or lose their volume while the walk is inside them ---

// Levels of folders that make a walk park the directories it holds above them.
constexpr int Parking = 100;

// A folder c holding `levels` folders "d", one in the other, the deepest an equal pair "f"
// ("abc"), beside a folder e whose file g is missing on the right: the walk is in all of c's
// folders while it shows f, and goes on with e. With volume, c is a volume of its own on the
// left.
void NestedPair(RunCase& c, int levels, bool volume = false) {
    c.left.dir("c"), c.right.dir("c");
    if (volume)
        MountVolume(c.left, "c");
    std::string dir = "c";
    for (int i = 0; i < levels; ++i)
        dir += "/d", c.left.dir(dir), c.right.dir(dir);
    SameFile(c, dir + "/f", "abc");
    c.left.setTime("c", T); // a volume's own root has the time it was mounted at
    c.left.dir("e"), c.right.dir("e"), c.left.file("e/g", "1");
}

// Whenever the walk shows f: removes c (rm -rf), moves it out of the tree (mv), or unmounts its
// volume lazily (umount -l).
void RemoveC(RunCase& c) {
    On(c, "name f", 1,
       [](RunCase& c) { std::filesystem::remove_all(FileSystemPath(c.left.path("c"))); });
}
void MoveCOut(RunCase& c) {
    On(c, "name f", 1, [](RunCase& c) {
        std::filesystem::rename(FileSystemPath(c.left.path("c")),
                                FileSystemPath(c.logs.path("moved")));
    });
}
void RemoveRightC(RunCase& c) {
    On(c, "name f", 1, [](RunCase& c) {
        WhenFree([&] { std::filesystem::remove_all(FileSystemPath(c.right.path("c"))); });
    });
}
void UnmountC(RunCase& c) {
    On(c, "name f", 1, [](RunCase& c) { UnmountLazily(c.left.path("c")); });
}

// Once c is removed under the walk, f cannot be opened and every folder from c down to f ends
// its listing failed part-way; e is walked as usual.
std::string RemovedLog(int levels) {
    return Line("IOerr./c/" + Deep(levels, "d") + "f") + Line("!    ./e/g");
}
std::string RemovedErrors(int levels) {
    std::string errors = Line("I/O Error reading {L}/c/" + Deep(levels, "d") + "f");
    for (int i = 0; i <= levels; ++i)
        errors += Line("I/O Error reading {L}/c/" + Deep(i, "d"));
    return errors;
}
std::string RemovedCounters(int levels) {
    return "FilesDone=2 BytesDone=4 DirsDone=" + std::to_string(levels + 3) +
           " FilesNotFound=1 IOErrors=" + std::to_string(levels + 2);
}
// A file of 100 bytes, equal on both sides, as the readers ahead may have found it.
const FaultRow::AsListed EqualAsListed{
    "", "", "FilesDone=1 BytesDone=100 DirsDone=1 FilesOK=1 BytesCompared=100"};

// The readers ahead may have looked at f before c went: then f is equal, as it was.
FaultRow::AsListed RemovedAsListed(int levels) {
    std::string errors;
    for (int i = 0; i <= levels; ++i)
        errors += Line("I/O Error reading {L}/c/" + Deep(i, "d"));
    return {Line("!    ./e/g"), errors,
            "FilesDone=2 BytesDone=4 DirsDone=" + std::to_string(levels + 3) +
                " FilesOK=1 FilesNotFound=1 IOErrors=" + std::to_string(levels + 1) +
                " BytesCompared=3"};
}
// With c gone on the right, f and every name after it in c find no partner: they are missing.
std::string RemovedOnTheRightLog(int levels) {
    return Line("!    ./c/" + Deep(levels, "d") + "f") + Line("!    ./e/g");
}
std::string RemovedOnTheRightCounters(int levels) {
    return "FilesDone=2 BytesDone=4 DirsDone=" + std::to_string(levels + 3) + " FilesNotFound=2";
}
// Moved, or its volume detached, c is still there for the walk, which reads it to its end.
std::string ReadWholeCounters(int levels) {
    return "FilesDone=2 BytesDone=4 DirsDone=" + std::to_string(levels + 3) +
           " FilesOK=1 FilesNotFound=1 BytesCompared=3";
}
// The readers ahead may have looked at f on both sides before c went on the right.
FaultRow::AsListed RemovedOnTheRightAsListed(int levels) {
    return {Line("!    ./e/g"), "", ReadWholeCounters(levels)};
}

// A folder a whose folder "link" is, on the left, a link to a folder outside the tree holding
// the chain to f: the ".." of what the walk is in leads out of the tree, not back to a.
void NestedPairThroughALink(RunCase& c) {
    c.left.dir("a"), c.right.dir("a");
    c.logs.dir("target");
    c.left.symlink("a/link", c.logs.path("target"));
    c.right.dir("a/link");
    std::string dir = "link";
    for (int i = 0; i < Parking; ++i) {
        dir += "/d";
        c.logs.dir("target" + dir.substr(4));
        c.right.dir("a/" + dir);
    }
    c.logs.file("target" + dir.substr(4) + "/f", "abc");
    c.right.file("a/" + dir + "/f", "abc");
    c.logs.setTime("target", T);
    c.left.dir("e"), c.right.dir("e"), c.left.file("e/g", "1");
}

// Names that are hard to write in a log line, each with how the log writes it. Each system makes
// those its folders can hold.
const std::pair<std::string, std::string> OddNames[] = {
    {"new\nline", "new\\012line"},
    {"car\rriage", "car\\015riage"},
    {"tab\there", "tab\\011here"},
    {"esc\033ape", "esc\\033ape"},
    {"bad\xff\xfeutf8", "bad\xff\xfeutf8"},
    {"star*", "star*"},
    {"what?", "what?"},
    {"-dash", "-dash"},
    {"back\\slash", "back\\134slash"},
    {std::string(255, 'n'), std::string(255, 'n')},
};

std::string OddNamesLog() {
    std::string log;
    for (const auto& [name, written] : OddNames)
        if (SystemTakesName(name))
            log += Line("!    ./" + written);
    return log;
}

std::string OddNamesCounters() {
    int n = 0;
    for (const auto& [name, written] : OddNames)
        n += SystemTakesName(name) ? 1 : 0;
    const std::string files = std::to_string(n);
    return "FilesDone=" + files + " BytesDone=" + files + " DirsDone=1 FilesNotFound=" + files;
}

// Descriptors never grow with the depth: at most the walk's held directories, two files, the logs,
// and what the readers ahead of the walk hold at most.
int maxDescriptors = 0;
void SampleDescriptors(RunCase& c) {
    maxDescriptors = 0;
    c.window.onRecord = [](const std::string& event) {
        if (event.rfind("name ", 0) == 0)
            maxDescriptors = std::max(maxDescriptors, OpenDescriptors());
    };
}
void ExpectDescriptorsBounded(RunCase&, const RunResult&) {
    EXPECT_LE(maxDescriptors, OpenDescriptors() + Directory::MaxHeldDirectories + 8 +
                                  ReadAhead::MostDescriptors(ReadPolicy(0).Readers()));
}

// The value of one counter in a NonZeroCounters() text, 0 where it is not named.
int64_t CounterIn(const std::string& counters, const std::string& name) {
    const std::string key = name + "=";
    for (size_t at = counters.find(key); at != std::string::npos; at = counters.find(key, at + 1))
        if (at == 0 || counters[at - 1] == ' ')
            return std::stoll(counters.substr(at + key.size()));
    return 0;
}

// A complete pre-counted run over trees that read the same during the pre-count and the walk
// ends with every Done equal to its Total (the run may have been made in another process).
void ExpectDoneEqualsTotal(RunCase&, const RunResult& r) {
    for (const auto& [done, total] :
         {std::pair{"FilesDone", "TotalFiles"}, std::pair{"BytesDone", "TotalBytes"},
          std::pair{"DirsDone", "TotalDirs"}})
        EXPECT_EQ(CounterIn(r.counters, done), CounterIn(r.counters, total)) << done;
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
     .counters = "FilesDone=1 BytesDone=3 DirsDone=1 FilesDiffAttr=1"},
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
    // A left directory that cannot be listed is named in the error log; its facts are known, so
    // its own line (the time) stays. The pre-count lists it as the walk does.
    {.name = "UnreadableDirectoryLeft",
     .build =
         [](RunCase& c) {
             c.left.dir("u", T + 2), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.left.path("u").c_str(), 0);
         },
     .runner = Runner::Unprivileged,
     .options = {.countFirst = true},
     .resultLog = Line("  N  ./u/"),
     .errorLog = Line("I/O Error reading {L}/u/"),
     .counters = "TotalDirs=2 DirsDone=2 IOErrors=1",
     .extra = ExpectDoneEqualsTotal},
    // Entries in a right directory that cannot be looked in are not missing: they may well be
    // there. Each is named in the error log; a directory among them is not walked, and what it
    // holds on the left counts as done.
    {.name = "UnreadableDirectoryRight",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             c.left.dir("u/sub"), c.right.dir("u/sub"), SameFile(c, "u/sub/y", "zz");
             chmod(c.right.path("u").c_str(), 0);
         },
     .runner = Runner::Unprivileged,
     .options = {.countFirst = true},
     .resultLog = Line("IOerr./u/x") + Line("IOerr./u/sub/"),
     .errorLog = Line("I/O Error reading {R}/u/x") + Line("I/O Error reading {R}/u/sub/"),
     .counters = "TotalFiles=2 TotalBytes=5 TotalDirs=3 FilesDone=2 BytesDone=5 DirsDone=3 "
                 "IOErrors=2",
     .extra = ExpectDoneEqualsTotal},
    {.name = "SearchOnlyDirectoryLeft",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.left.path("u").c_str(), 0111);
         },
     .runner = Runner::Unprivileged,
     .errorLog = Line("I/O Error reading {L}/u/"),
     .counters = "DirsDone=2 IOErrors=1"},
    {.name = "SearchOnlyDirectoryRight",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.right.path("u").c_str(), 0111);
         },
     .runner = Runner::Unprivileged,
     .counters = "FilesDone=1 BytesDone=3 DirsDone=2 FilesOK=1 BytesCompared=3"},
    // Names that can be read but not looked into: their facts are unknown, so they are never
    // compared on them. Each gets "IOerr" and its error line; a directory among them is not
    // entered, and does not end the run or the pre-count.
    {.name = "ReadableNotSearchableDirectoryLeft",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             c.left.dir("u/sub"), c.right.dir("u/sub"), SameFile(c, "u/sub/y", "zz");
             chmod(c.left.path("u").c_str(), 0444);
         },
     .runner = Runner::Unprivileged,
     .options = {.countFirst = true},
     .resultLog = Line("IOerr./u/x") + Line("IOerr./u/sub/"),
     .errorLog = Line("I/O Error reading {L}/u/x") + Line("I/O Error reading {L}/u/sub/"),
     .counters = "TotalFiles=1 TotalDirs=3 FilesDone=1 DirsDone=3 IOErrors=2",
     .extra = ExpectDoneEqualsTotal},
    {.name = "ReadableNotSearchableDirectoryRight",
     .build =
         [](RunCase& c) {
             c.left.dir("u"), c.right.dir("u"), SameFile(c, "u/x", "abc");
             chmod(c.right.path("u").c_str(), 0444);
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("IOerr./u/x"),
     .errorLog = Line("I/O Error reading {R}/u/x"),
     .counters = "FilesDone=1 BytesDone=3 DirsDone=2 IOErrors=1"},
    // A listing that the system fails part-way is named in the error log; the run goes on with
    // the next entry of the directory above.
    {.name = "ListingFailsPartWay",
     .build =
         [](RunCase& c) {
             c.left.dir("d"), c.right.dir("d"), c.left.file("d/a", "1"), c.left.file("d/b", "1");
             c.left.dir("e"), c.right.dir("e"), c.left.file("e/f", "1");
         },
     .fault = [](RunCase& c) { SetListingFault(c.left.walkPath("d"), 0, Codes.deviceFault); },
     .resultLog = Line("!    ./e/f"),
     .errorLog = Line("I/O Error reading {L}/d/"),
     .counters = "FilesDone=1 BytesDone=1 DirsDone=3 FilesNotFound=1 IOErrors=1"},
    // The run writes through the file it opened at its start, which may still be written.
    {.name = "ErrorLogMadeReadOnlyDuringRun",
     .build = [](RunCase& c) { Fifo(c.left, "p"), Fifo(c.right, "p"); },
     .fault =
         [](RunCase& c) {
             On(c, "name p", 1, [](RunCase& c) { chmod(c.logs.path("talvo.err").c_str(), 0444); });
         },
     .runner = Runner::Unprivileged,
     .resultLog = Line("IOerr./p"),
     .errorLog = Line("I/O Error reading {L}/p") + Line("I/O Error reading {R}/p"),
     .counters = "FilesDone=1 DirsDone=1 IOErrors=1"},

    // --- Names: one log line each, control bytes escaped, the rest byte for byte ---
    {.name = "OddNames",
     .build =
         [](RunCase& c) {
             for (const auto& [name, written] : OddNames)
                 if (SystemTakesName(name))
                     c.left.file(name, "x");
         },
     .resultLog = OddNamesLog(),
     .counters = OddNamesCounters()},
    // Names that Windows' calls would cut (a trailing blank or dot) or take as a device ("CON")
    // unless the path is given whole: directories walked, files read, lines written.
    {.name = "NamesThePathCallsWouldChange",
     .build =
         [](RunCase& c) {
             for (const char* name : {"blank ", "dot.", "CON"}) {
                 c.left.dir(name), c.right.dir(name);
                 c.left.file(std::string(name) + "/f", "aaa");
                 c.right.file(std::string(name) + "/f", "bbb");
             }
         },
     .resultLog = Line("<>   ./blank /f") + Line("<>   ./dot./f") + Line("<>   ./CON/f"),
     .counters = "FilesDone=3 BytesDone=9 DirsDone=4 FilesDifferent=3 BytesCompared=9"},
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

    // --- A file changed between its listing and its comparison: never equal, unless the readers
    // ahead of the walk looked at it, as listed, before the change, or the walk did once its
    // reader was done with it ---
    {.name = "FileShrinksAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 WhenFree(
                     [&] { std::filesystem::resize_file(FileSystemPath(c.left.path("f")), 50); });
             });
         },
     .resultLog = Line("<>   ./f"),
     .counters = "FilesDone=1 BytesDone=100 DirsDone=1 FilesDifferent=1 BytesCompared=50",
     .asListed = EqualAsListed},
    {.name = "FileGrowsAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 WhenFree([&] {
                     std::ofstream out(FileSystemPath(c.left.path("f")),
                                       std::ios::binary | std::ios::app);
                     if (!out.is_open())
                         throw std::runtime_error("cannot open f to append");
                     EXPECT_TRUE(out << std::string(50, 'a'));
                 });
             });
         },
     .resultLog = Line("<>   ./f"),
     .counters = "FilesDone=1 BytesDone=100 DirsDone=1 FilesDifferent=1 BytesCompared=150",
     .asListed = EqualAsListed},
    // Changed where neither its size nor its time shows it: only the change time does.
    {.name = "FileRewrittenInPlaceAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 WhenFree([&] { c.left.file("f", std::string(100, 'b')); });
                 c.left.setTime("f", T);
             });
         },
     .resultLog = Line("<>   ./f"),
     .counters = "FilesDone=1 BytesDone=100 DirsDone=1 FilesDifferent=1 BytesCompared=100",
     .asListed = EqualAsListed},
    {.name = "FileReplacedAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 c.right.file("new", std::string(100, 'b'));
                 c.right.setTime("new", T);
                 // replaces f on Windows too, where rename() refuses a name that exists
                 WhenFree([&] {
                     std::filesystem::rename(FileSystemPath(c.right.path("new")),
                                             FileSystemPath(c.right.path("f")));
                 });
             });
         },
     .resultLog = Line("<>   ./f"),
     .counters = "FilesDone=1 BytesDone=100 DirsDone=1 FilesDifferent=1 BytesCompared=100",
     .asListed = EqualAsListed},
    {.name = "FileVanishesAfterListing",
     .build = [](RunCase& c) { SameFile(c, "f", std::string(100, 'a')); },
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 const std::filesystem::path f = FileSystemPath(c.left.path("f"));
                 WhenFree([&] { std::filesystem::remove(f); });
                 // Wine keeps the name of a file removed while another open holds it until that
                 // open is gone.
                 WhenFree([&] {
                     if (std::filesystem::exists(f))
                         throw std::runtime_error("f is still there");
                 });
             });
         },
     .resultLog = Line("IOerr./f"),
     .errorLog = Line("I/O Error reading {L}/f"),
     .counters = "FilesDone=1 BytesDone=100 DirsDone=1 IOErrors=1",
     .asListed = EqualAsListed},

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
     // Cut short by the stop: not counted as OK.
     .counters = "FilesDone=1 BytesDone=49152 DirsDone=1 BytesCompared=49152"},

    // --- Paths longer than PATH_MAX, and depth that would exhaust descriptors ---
    {.name = "DeepTreeBeyondPathMax",
     .build = [](RunCase& c) { MakeDeepPair(c, 60, Name90); },
     .fault = SampleDescriptors,
     .resultLog = DeepPairLog(60, Name90),
     .errorLog = DeepPairErrors(60, Name90),
     .counters = "FilesDone=63 BytesDone=66 DirsDone=61 FilesOK=60 FilesDifferent=1 "
                 "FilesNotFound=1 IOErrors=1 BytesCompared=64",
     .extra = ExpectDescriptorsBounded},
    // Beyond MAX_PATH, where Windows' calls need the path whole (\\?\).
    {.name = "DeepTreeBeyondMaxPath",
     .build = [](RunCase& c) { MakeDeepPair(c, 30, Name10); },
     .resultLog = DeepPairLog(30, Name10),
     .errorLog = DeepPairErrors(30, Name10),
     .counters = "FilesDone=33 BytesDone=36 DirsDone=31 FilesOK=30 FilesDifferent=1 "
                 "FilesNotFound=1 IOErrors=1 BytesCompared=34"},
    {.name = "TreeThousandLevelsDeep",
     .build = [](RunCase& c) { MakeDeepPair(c, 1000, "d"); },
     .fault = SampleDescriptors,
     .resultLog = DeepPairLog(1000, "d"),
     .errorLog = DeepPairErrors(1000, "d"),
     .counters = "FilesDone=1003 BytesDone=1006 DirsDone=1001 FilesOK=1000 FilesDifferent=1 "
                 "FilesNotFound=1 IOErrors=1 BytesCompared=1004",
     .extra = ExpectDescriptorsBounded},

    // A tree of any depth: no level is held on a thread's stack, and no level keeps a path.
    // Walked, pre-counted and planned ahead.
    {.name = "TreeTenThousandLevelsDeep",
     .build =
         [](RunCase& c) {
             MakeDeepPair(c, 10000, "d");
             c.window.recordLists = false;
         },
     .fault = SampleDescriptors,
     .options = {.countFirst = true},
     .resultLog = DeepPairLog(10000, "d"),
     .errorLog = DeepPairErrors(10000, "d"),
     .counters = "TotalFiles=10003 TotalBytes=10006 TotalDirs=10001 FilesDone=10003 "
                 "BytesDone=10006 DirsDone=10001 FilesOK=10000 FilesDifferent=1 FilesNotFound=1 "
                 "IOErrors=1 BytesCompared=10004",
     .extra =
         [](RunCase& c, const RunResult& r) {
             ExpectDoneEqualsTotal(c, r);
             ExpectDescriptorsBounded(c, r);
         }},
    // Deeper still, where even the small levels of the count of a missing tree and of the
    // pre-count would have used up a thread's stack.
    {.name = "MissingTreeFortyThousandLevelsDeep",
     .build =
         [](RunCase& c) {
             MakeDeepChain(c.left, 40000, "d");
             c.window.recordLists = false;
         },
     .options = {.countFirst = true},
     .resultLog = Line("!    ./d/"),
     .counters = "TotalFiles=40000 TotalBytes=40000 TotalDirs=40001 FilesDone=40000 "
                 "BytesDone=40000 DirsDone=40001 FilesNotFound=40000 DirsNotFound=40000",
     .extra = ExpectDoneEqualsTotal},

    // --- A folder that vanishes, moves or loses its volume while the walk is inside it ---
    // Removed: what is left of each listing from it down cannot be read; each is named, and the
    // walk goes on with the next entry above. Deep enough, the levels above were parked.
    {.name = "FolderRemovedWhileWalked",
     .build = [](RunCase& c) { NestedPair(c, 1); },
     .fault = RemoveC,
     .resultLog = RemovedLog(1),
     .errorLog = RemovedErrors(1),
     .counters = RemovedCounters(1),
     .asListed = RemovedAsListed(1)},
    {.name = "FolderRemovedWhileWalkedDeep",
     .build = [](RunCase& c) { NestedPair(c, Parking); },
     .fault = RemoveC,
     .resultLog = RemovedLog(Parking),
     .errorLog = RemovedErrors(Parking),
     .counters = RemovedCounters(Parking),
     .asListed = RemovedAsListed(Parking)},
    // Removed on the right, where nothing is listed: what is looked up there now is missing.
    {.name = "RightFolderRemovedWhileWalked",
     .build = [](RunCase& c) { NestedPair(c, 1); },
     .fault = RemoveRightC,
     .resultLog = RemovedOnTheRightLog(1),
     .counters = RemovedOnTheRightCounters(1),
     .asListed = RemovedOnTheRightAsListed(1)},
    {.name = "RightFolderRemovedWhileWalkedDeep",
     .build = [](RunCase& c) { NestedPair(c, Parking); },
     .fault = RemoveRightC,
     .resultLog = RemovedOnTheRightLog(Parking),
     .counters = RemovedOnTheRightCounters(Parking),
     .asListed = RemovedOnTheRightAsListed(Parking)},
    // Moved out of the tree: the walk reads on where it went. The parked levels above come back
    // through the directories opened in them, whatever their paths have become.
    {.name = "FolderMovedWhileWalked",
     .build = [](RunCase& c) { NestedPair(c, 1); },
     .fault = MoveCOut,
     .resultLog = Line("!    ./e/g"),
     .counters = ReadWholeCounters(1)},
    {.name = "FolderMovedWhileWalkedDeep",
     .build = [](RunCase& c) { NestedPair(c, Parking); },
     .fault = MoveCOut,
     .resultLog = Line("!    ./e/g"),
     .counters = ReadWholeCounters(Parking)},
    // Where the way back up leads elsewhere (a link out of the tree), a parked level is found
    // again only by its path: moved, it cannot be, and its listing ends failed part-way.
    {.name = "FolderMovedWhileWalkedDeepThroughALink",
     .build = NestedPairThroughALink,
     .fault =
         [](RunCase& c) {
             On(c, "name f", 1, [](RunCase& c) {
                 std::filesystem::rename(FileSystemPath(c.left.path("a")),
                                         FileSystemPath(c.logs.path("moved")));
             });
         },
     .resultLog = Line("!    ./e/g"),
     .errorLog = Line("I/O Error reading {L}/a/"),
     .counters = "FilesDone=2 BytesDone=4 DirsDone=" + std::to_string(Parking + 4) +
                 " FilesOK=1 FilesNotFound=1 IOErrors=1 BytesCompared=3"},
    // Removed while the pre-count is in it: the pre-count counts what it saw, the walk then
    // finds the folder gone.
    {.name = "FolderRemovedWhileCounted",
     .build = [](RunCase& c) { NestedPair(c, 1); },
     .fault =
         [](RunCase& c) {
             On(c, "left " + AsWritten(c.left.walkPath("c/d")), 1,
                [](RunCase& c) { std::filesystem::remove_all(FileSystemPath(c.left.path("c"))); });
         },
     .options = {.countFirst = true},
     .resultLog = Line("!    ./e/g"),
     .counters = "TotalFiles=1 TotalBytes=1 TotalDirs=4 FilesDone=1 BytesDone=1 DirsDone=2 "
                 "FilesNotFound=1"},
    // Removed while it is counted as missing, deep enough that the levels above are parked:
    // the count ends quietly where its listings do, as in any missing tree that cannot be
    // listed. The strike comes as the deepest folder is counted, before it is entered: once
    // each folder below c has been counted.
    {.name = "MissingFolderRemovedWhileCountedDeep",
     .build =
         [](RunCase& c) {
             NestedPair(c, Parking);
             std::filesystem::remove_all(FileSystemPath(c.right.path("c")));
         },
     .fault =
         [](RunCase& c) {
             OnAfter(c, "name c", "counters", Parking, [](RunCase& c) {
                 std::filesystem::remove_all(FileSystemPath(c.left.path("c")));
             });
         },
     .resultLog = Line("!    ./c/") + Line("!    ./e/g"),
     .counters = "FilesDone=1 BytesDone=1 DirsDone=" + std::to_string(Parking + 3) +
                 " FilesNotFound=1 DirsNotFound=" + std::to_string(Parking + 1)},
    // Unmounted lazily: the volume stays readable through what the walk holds of it.
    {.name = "VolumeUnmountedWhileWalked",
     .build = [](RunCase& c) { NestedPair(c, 1, true); },
     .fault = UnmountC,
     .resultLog = Line("!    ./e/g"),
     .counters = ReadWholeCounters(1),
     .cannotMake = WhyNoVolumeCanBeMounted},
    {.name = "VolumeUnmountedWhileWalkedDeep",
     .build = [](RunCase& c) { NestedPair(c, Parking, true); },
     .fault = UnmountC,
     .resultLog = Line("!    ./e/g"),
     .counters = ReadWholeCounters(Parking),
     .cannotMake = WhyNoVolumeCanBeMounted},

    // --- The logs themselves fail, or change, during the run ---

    // --- The logs themselves fail, or change under the run, which keeps to the files of its
    // start: a log deleted, renamed or renamed in the box gets every line all the same ---
    // Under Wine, \dev\full on the current drive (Z:, the Linux root) is Linux's full device too.
    {.name = "ResultLogOnFullDisk",
     .build = [](RunCase& c) { c.left.file("a", "x"), c.left.file("b", "x"); },
     .fault = [](RunCase& c) { c.window.setLogNames("/dev/full", c.logs.path("talvo.err")); },
     .resultLog = std::nullopt,
     .counters = "FilesDone=1 BytesDone=1 FilesNotFound=1",
     .failure = {"/dev/full", Codes.diskFull}},
    {.name = "ResultLogDeletedDuringRun",
     .build = [](RunCase& c) { c.left.file("a", "x"), c.left.file("b", "x"); },
     .fault =
         [](RunCase& c) {
             On(c, "name ", 1, [](RunCase& c) {
                 std::filesystem::remove(FileSystemPath(c.logs.path("talvo.log")));
             });
         },
     .resultLog = "<missing>",
     .counters = "FilesDone=2 BytesDone=2 DirsDone=1 FilesNotFound=2"},
    {.name = "ErrorLogReplacedByDirectoryDuringRun",
     .build =
         [](RunCase& c) {
             Fifo(c.left, "p1"), Fifo(c.right, "p1"), Fifo(c.left, "p2"), Fifo(c.right, "p2");
         },
     .fault =
         [](RunCase& c) {
             On(c, "name ", 2, [](RunCase& c) {
                 std::filesystem::rename(FileSystemPath(c.logs.path("talvo.err")),
                                         FileSystemPath(c.logs.path("talvo.err.old")));
                 std::filesystem::create_directory(FileSystemPath(c.logs.path("talvo.err")));
             });
         },
     .resultLog = Line("IOerr./{1}") + Line("IOerr./{2}"),
     .errorLog = std::nullopt,
     .counters = "FilesDone=2 DirsDone=1 IOErrors=2",
     .extra =
         [](RunCase& c, const RunResult&) {
             ExpectSameLines(
                 AsWritten(c.logs.read("talvo.err.old")),
                 c.Expand(Line("I/O Error reading {L}/{1}") + Line("I/O Error reading {R}/{1}") +
                          Line("I/O Error reading {L}/{2}") + Line("I/O Error reading {R}/{2}")),
                 "the error log, renamed");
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
     .resultLog = Line("!    ./{1}") + Line("!    ./{2}"),
     .counters = "FilesDone=2 BytesDone=2 DirsDone=1 FilesNotFound=2",
     .extra = [](RunCase& c,
                 const RunResult&) { EXPECT_EQ(c.logs.read("other.log"), "kept\r\n"); }},

    // A FIFO that no program reads (on Windows a file another program holds locked), as the
    // result log: the start fails at once, and no run.
    {.name = "ResultLogIsAFifoWithoutReader",
     .build =
         [](RunCase& c) {
             c.left.file("a", "x");
             std::filesystem::remove(FileSystemPath(c.logs.path("talvo.log")));
             c.logs.fifo("talvo.log");
         },
     .resultLog = std::nullopt,
     .failure = {"{G}/talvo.log", Codes.heldOpen},
     .completions = 0},

    // --- Times: one offset from UTC for the whole run ---
    // 01:30 daylight time and 01:30 standard time on 2023-11-05 in New York are an hour apart.
    {.name = "TimesAcrossTheEndOfDaylightSavingTime",
     .build =
         [](RunCase& c) {
             c.left.file("f", "same", 1699162200), c.right.file("f", "same", 1699165800);
             SetZone("EST5EDT,M3.2.0,M11.1.0");
         },
     .resultLog = Line("  O  ./f"),
     .counters = "FilesDone=1 BytesDone=4 DirsDone=1 FilesDiffAttr=1 BytesCompared=4"},

    // --- Totals that add up: every left file adds its listed size, however its pair ended ---
    {.name = "EveryDoneReachesItsTotal",
     .build =
         [](RunCase& c) {
             c.left.file("larger", std::string(17, 'l')), c.right.file("larger", "l");
             c.left.file("first", std::string(20000, 'f')); // differs in the first block
             c.right.file("first", 'x' + std::string(19999, 'f'));
             c.left.dir("shadowed"), c.left.file("shadowed/s", "sss"), c.right.file("shadowed", "");
             c.left.dir("shadowed/d"), c.left.file("shadowed/d/t", "tt");
             c.left.fifo("pipe"), c.right.file("pipe", "");
         },
     .options = {.countFirst = true},
     .resultLog = Line(">    ./larger") + Line("<>   ./first") + Line("!    ./shadowed/") +
                  Line("IOerr./pipe"),
     .errorLog = Line("I/O Error reading {L}/pipe"),
     .counters = "TotalFiles=5 TotalBytes=20022 TotalDirs=3 FilesDone=5 BytesDone=20022 "
                 "DirsDone=3 FilesDifferent=1 FilesDiffAttr=1 FilesNotFound=2 DirsNotFound=2 "
                 "IOErrors=1 BytesCompared=16384",
     .extra =
         [](RunCase& c, const RunResult& r) {
             ExpectDoneEqualsTotal(c, r);
             EXPECT_EQ(c.window.gauge, 100);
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
     .resultLog = Line("IOerr./f"),
     .errorLog = Line("I/O Error reading {L}/f"),
     .counters = "FilesDone=1 BytesDone=100000 DirsDone=1 IOErrors=1 BytesCompared=32768",
     .extra = [](RunCase&, const RunResult& r) { EXPECT_EQ(r.exitCode, 0); }},
};

class FaultSuite : public testing::TestWithParam<FaultRow> {};

TEST_P(FaultSuite, Row) {
    const FaultRow& row = GetParam();
    if (row.cannotMake)
        if (const std::string why = row.cannotMake(); !why.empty())
            GTEST_SKIP() << why;
    KeptZone zone; // whatever a row sets
    RunCase c;
    row.build(c);
    c.left.setTime("", T);
    c.right.setTime("", T);
    if (row.fault)
        row.fault(c);
    // The table is made before main reads --threads: the rows take it here.
    RunOptions options = row.options;
    options.threads = TestThreads;
    RunResult r = row.runner == Runner::Engine         ? c.Run(options)
                  : row.runner == Runner::Unprivileged ? RunUnprivileged(c, options)
                                                       : RunBenchWithFailingRead(c, "f");
    c.window.onRecord = nullptr;
    if (!r.skip.empty())
        GTEST_SKIP() << r.skip;
    if (r.completions) { // a program run shows only its exit status
        EXPECT_EQ(*r.completions, row.completions);
    }
    EXPECT_EQ(r.errors, row.failure.path.empty()
                            ? std::vector<std::string>{}
                            : std::vector<std::string>{
                                  FailureText(c.Expand(row.failure.path), row.failure.code)});
    if (row.asListed && TestThreads != 1 && r.counters == row.asListed->counters) {
        ExpectLogs(c, row.asListed->resultLog, row.asListed->errorLog);
    } else {
        if (row.counters) {
            EXPECT_EQ(r.counters, *row.counters);
        }
        ExpectLogs(c, row.resultLog, row.errorLog);
    }
    if (row.extra)
        row.extra(c, r);
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultSuite, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<FaultRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
