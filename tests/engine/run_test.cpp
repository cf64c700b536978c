// How a run starts, ends and fails: logs that cannot be created, a read or a close that fails,
// logs that go away or change name while the run goes on, and runs one after another.

#include "engine/Run.h"
#include "platform/IOError.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr time_t T = TempTree::DefaultTime;
constexpr size_t Block = 16384;

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A pair of equal three-block files inside d, whose times would give d a line of its own.
void BuildLongPairInD(RunCase& c) {
    c.left.dir("d", T + 2);
    c.left.file("d/big", std::string(3 * Block, 'a'));
    c.right.dir("d");
    c.right.file("d/big", std::string(3 * Block, 'a'));
}

enum class Side { Left, Right };

struct ReadFaultCase {
    const char* name;
    Side side;                       // whose read fails
    int block;                       // at which block: the pass that reads it
    int64_t bytesCompared;           // what the passes before the failure counted
    std::vector<std::string> events; // after "name big"
};

// {LF} and {RF} stand for the failure of the left or the right d/big as it is shown.
const ReadFaultCase readFaultCases[] = {
    {"LeftReadOfTheFirstPass", Side::Left, 0, 0, {"error {LF}"}},
    {"RightReadOfTheFirstPass", Side::Right, 0, 0, {"error {RF}"}},
    {"LeftReadOfTheSecondPass", Side::Left, 1, Block, {"counters", "error {LF}"}},
    {"RightReadOfTheSecondPass", Side::Right, 1, Block, {"counters", "error {RF}"}},
    {"RightReadOfTheLastBlock", Side::Right, 2, 2 * Block, {"counters", "counters", "error {RF}"}},
};

// The failure of d/big in tree as it is shown: the file's full path, then the system's words.
std::string BigFails(const TempTree& tree) {
    return FailureText(tree.path("d/big"), Codes.deviceFault);
}

std::vector<std::string> Expanded(const RunCase& c, std::vector<std::string> texts) {
    for (std::string& text : texts) {
        if (size_t at = text.find("{LF}"); at != std::string::npos)
            text.replace(at, 4, BigFails(c.left));
        if (size_t at = text.find("{RF}"); at != std::string::npos)
            text.replace(at, 4, BigFails(c.right));
    }
    return texts;
}

class ReadFault : public testing::TestWithParam<ReadFaultCase> {};

// The failure ends the run at once: the pair is not counted, d gets no line, the failure is
// shown, the run still completes once, and both files are closed.
TEST_P(ReadFault, EndsTheRunWithNoFurtherLine) {
    const ReadFaultCase& rc = GetParam();
    RunCase c;
    BuildLongPairInD(c);
    int descriptors = OpenDescriptors();
    int threads = ThreadsInProcess();
    SetReadFault((rc.side == Side::Left ? c.left : c.right).path("d/big"),
                 static_cast<uint64_t>(rc.block) * Block, Codes.deviceFault);
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, Expanded(c, {rc.events.back().substr(6)}));
    EXPECT_EQ(c.EventsAfter("name big"), Expanded(c, rc.events));
    EXPECT_EQ(c.Log(), "");
    EXPECT_EQ(c.Err(), "");
    const std::string bytes = std::to_string(rc.bytesCompared);
    EXPECT_EQ(NonZeroCounters(),
              rc.bytesCompared == 0 ? "" : "BytesDone=" + bytes + " BytesCompared=" + bytes);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(ThreadsInProcess(), threads);
}

INSTANTIATE_TEST_SUITE_P(Run, ReadFault, testing::ValuesIn(readFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CloseFault : public testing::TestWithParam<Side> {};

// A failed close of either file, after the whole pair was read, ends the run the same way.
TEST_P(CloseFault, EndsTheRunWithNoFurtherLine) {
    RunCase c;
    BuildLongPairInD(c);
    int descriptors = OpenDescriptors();
    SetCloseFault((GetParam() == Side::Left ? c.left : c.right).path("d/big"), Codes.deviceFault);
    RunResult outcome = c.Run();
    const std::string failure = BigFails(GetParam() == Side::Left ? c.left : c.right);
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{failure});
    EXPECT_EQ(c.EventsAfter("name big"),
              (std::vector<std::string>{"counters", "counters", "counters", "counters",
                                        "error " + failure}));
    EXPECT_EQ(c.Log(), "");
    EXPECT_EQ(NonZeroCounters(), "BytesDone=49152 BytesCompared=49152");
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Run, CloseFault, testing::Values(Side::Left, Side::Right),
                         [](const auto& info) {
                             return std::string(info.param == Side::Left ? "LeftFile"
                                                                         : "RightFile");
                         });

struct StartFailureCase {
    const char* name;
    const char* logName; // in the logs folder; "" stays empty
    const char* errName;
    bool errFails; // the error log fails, not the result log
    int code;
    const char* logAfter; // what talvo.log and talvo.err hold afterwards; each held "old" before
    const char* errAfter;
};

const StartFailureCase startFailureCases[] = {
    {"ResultLogFolderMissing", "none/talvo.log", "talvo.err", false, Codes.noSuchFolder, "old",
     "old"},
    {"ResultLogIsADirectory", "folder", "talvo.err", false, Codes.isAFolder, "old", "old"},
    {"ResultLogNameEmpty", "", "talvo.err", false, Codes.noSuchFolder, "old", "old"},
    // A FIFO that no program reads (on Windows a file another program holds locked) fails at
    // once instead of freezing the start.
    {"ResultLogIsAFifoWithoutReader", "fifo", "talvo.err", false, Codes.heldOpen, "old", "old"},
    {"OnlyTheErrorLogFolderMissing", "talvo.log", "none/talvo.err", true, Codes.noSuchFolder, "",
     "old"},
};

class StartFailure : public testing::TestWithParam<StartFailureCase> {};

// A log that cannot be created makes StartRun throw before any worker exists; the result log is
// created first, and the error log is not touched when that fails.
TEST_P(StartFailure, ThrowsWithNoWorkerStarted) {
    const StartFailureCase& sc = GetParam();
    RunCase c;
    c.left.file("x", "1");
    c.logs.dir("folder");
    c.logs.fifo("fifo");
    Write(c.logs.path("talvo.log"), "old");
    Write(c.logs.path("talvo.err"), "old");
    auto name = [&](const char* n) { return *n ? c.logs.path(n) : std::string(); };
    RunState.FilesDone = 7; // left from an earlier run
    CallLoop loop;
    RunOwner runs(loop);
    int completions = 0;
    try {
        runs.StartRun({.leftDir = c.left.root(),
                       .rightDir = c.right.root(),
                       .logName = name(sc.logName),
                       .errName = name(sc.errName)},
                      [&](TThread&) { ++completions; });
        ADD_FAILURE() << "StartRun did not throw";
    } catch (const IOError& e) {
        const std::string failing = name(sc.errFails ? sc.errName : sc.logName);
        EXPECT_EQ(e.what(), failing.empty() ? "(an empty name): " + SystemErrorText(sc.code)
                                            : FailureText(failing, sc.code));
    }
    EXPECT_FALSE(runs.HoldsWorker());
    EXPECT_FALSE(runs.Active());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(c.window.events(), std::vector<std::string>{});
    EXPECT_EQ(NonZeroCounters(), "") << "the counters are zeroed before the logs";
    EXPECT_EQ(c.logs.read("talvo.log"), sc.logAfter);
    EXPECT_EQ(c.logs.read("talvo.err"), sc.errAfter);
}

INSTANTIATE_TEST_SUITE_P(Run, StartFailure, testing::ValuesIn(startFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory without a name would be taken as the root of the file system: the start is refused
// before anything changes, the logs included.
TEST(Run, ADirectoryWithoutANameIsRefused) {
    RunCase c;
    Write(c.logs.path("talvo.log"), "old");
    for (const CounterInfo& counter : CounterTable)
        RunState.*counter.member = 0;
    RunState.FilesDone = 7; // left from an earlier run
    CallLoop loop;
    RunOwner runs(loop);
    const std::pair<std::string, std::string> pairs[] = {{"", c.right.root()}, {c.left.root(), ""}};
    for (const auto& [left, right] : pairs) {
        try {
            runs.StartRun({.countFirst = true,
                           .leftDir = left,
                           .rightDir = right,
                           .logName = c.window.LogName(),
                           .errName = c.window.ErrorLogName()},
                          [](TThread&) {});
            ADD_FAILURE() << "StartRun did not refuse";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), left.empty() ? "The directory to compare has no name"
                                                : "The directory to compare with has no name");
        }
        EXPECT_FALSE(runs.HoldsWorker());
        EXPECT_EQ(c.Log(), "old");
        EXPECT_EQ(NonZeroCounters(), "FilesDone=7");
    }
}

// The second run starts from zero and empty logs; the I/O status stays set once an error line
// has been written.
TEST(Run, TwoRunsInARow) {
    RunCase first;
    first.left.fifo("p");
    first.right.fifo("p");
    first.left.file("x", "123");
    RunState.LastIOStatus = 0;
    first.Run();
    EXPECT_EQ(NonZeroCounters(), "FilesDone=2 BytesDone=3 DirsDone=1 FilesNotFound=1 IOErrors=1");
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);

    TempTree left, right;
    left.file("same", "abc");
    right.file("same", "abc");
    RunResult outcome = RunToEnd(first.window, left.root(), right.root());
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(first.Log(), "");
    EXPECT_EQ(first.Err(), "");
    EXPECT_EQ(NonZeroCounters(), "FilesDone=1 BytesDone=3 DirsDone=1 FilesOK=1 BytesCompared=3");
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);
    EXPECT_TRUE(first.window.ioError) << "the status box still shows the I/O error";
}

// Both boxes naming one file: it holds the result and the error lines in the order written.
TEST(Run, BothLogsInOneFile) {
    RunCase c;
    c.left.fifo("p");
    c.right.fifo("p");
    Write(c.logs.path("one.log"), "old");
    c.window.setLogNames(c.logs.path("one.log"), c.logs.path("one.log"));
    c.Run();
    EXPECT_EQ(AsWritten(c.logs.read("one.log")), c.Expand("I/O Error reading {L}/p\r\n"
                                                          "I/O Error reading {R}/p\r\n"
                                                          "IOerr./p\r\n"));
}

// The names are taken anew for every line: a result log deleted, or a box changed to a file
// that does not exist, fails the next line, which ends the run; nothing is created.
struct GoneLogCase {
    const char* name;
    std::function<void(RunCase& c)> act; // at the name of the file whose line comes next
    const char* gone;                    // the file that must not exist afterwards
};

const GoneLogCase goneLogCases[] = {
    {"ResultLogDeleted", [](RunCase& c) { std::remove(c.logs.path("talvo.log").c_str()); },
     "talvo.log"},
    {"LogFileBoxNamesAMissingFile",
     [](RunCase& c) { c.window.setLogNames(c.logs.path("other.log"), c.logs.path("talvo.err")); },
     "other.log"},
};

class GoneLog : public testing::TestWithParam<GoneLogCase> {};

TEST_P(GoneLog, TheNextLineEndsTheRun) {
    const GoneLogCase& gc = GetParam();
    RunCase c;
    c.left.dir("d", T + 2);
    c.left.file("d/x", "1");
    c.right.dir("d");
    c.window.onRecord = [&](const std::string& event) {
        if (event == "name x")
            gc.act(c);
    };
    RunResult outcome = c.Run();
    const std::string failure = FailureText(c.logs.path(gc.gone), Codes.noSuchFile);
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{failure});
    EXPECT_EQ(c.EventsAfter("name x"), (std::vector<std::string>{"counters", "error " + failure}));
    EXPECT_EQ(c.logs.read(gc.gone), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Run, GoneLog, testing::ValuesIn(goneLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An error log deleted during the run: the status is recorded before the line fails.
TEST(Run, ErrorLogDeletedDuringTheRun) {
    RunCase c;
    c.left.fifo("p");
    c.right.fifo("p");
    c.window.onRecord = [&](const std::string& event) {
        if (event == "name p")
            std::remove(c.logs.path("talvo.err").c_str());
    };
    RunState.LastIOStatus = 0;
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.errors,
              std::vector<std::string>{FailureText(c.logs.path("talvo.err"), Codes.noSuchFile)});
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);
    EXPECT_EQ(c.Log(), "");
    EXPECT_EQ(RunState.IOErrors, 0) << "the pair is not counted";
}

// The Log File box changed during the run to another existing file: later lines are appended
// to it after what it held, earlier lines stay where they were written.
TEST(Run, LogFileBoxChangedToAnotherFile) {
    RunCase c;
    c.left.dir("d", T + 2);
    c.left.file("d/x", "1");
    c.right.dir("d");
    Write(c.logs.path("other.log"), "before\r\n");
    const std::string dDone = "lists " + c.left.path("d/") + " " + c.right.path("d/");
    c.window.onRecord = [&](const std::string& event) {
        if (event == dDone)
            c.window.setLogNames(c.logs.path("other.log"), c.logs.path("talvo.err"));
    };
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.Log(), "!    ./d/x\r\n");
    EXPECT_EQ(AsWritten(c.logs.read("other.log")), "before\r\n  N  ./d/\r\n");
}

// A right directory removed once the lists have moved into it: its left entries find no
// partner, and the lists that cannot move back out of it stay where they were: the run goes
// on, with the directory's own line and the rest of the walk.
TEST(Run, AListThatCannotMoveLeavesTheRunGoingOn) {
    RunCase c;
    c.left.dir("d", T + 2);
    c.left.file("d/x", "1");
    c.right.dir("d");
    const std::string L = c.left.root(), R = c.right.root();
    const std::string into = "lists " + L + "/d " + R + "/d";
    c.window.onRecord = [&](const std::string& event) {
        if (event == into)
            std::filesystem::remove(c.right.path("d"));
    };
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.EventsAfter(into),
              (std::vector<std::string>{"name x", "counters", "counters",
                                        "lists " + L + "/d/ " + R + "/d/", "counters",
                                        "lists " + L + "/ " + R + "/"}));
    EXPECT_EQ(c.Log(), "!    ./d/x\r\n  N  ./d/\r\n");
    EXPECT_EQ(NonZeroCounters(), "FilesDone=1 BytesDone=1 DirsDone=2 FilesNotFound=1");
}

} // namespace
