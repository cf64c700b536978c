// How a run starts, ends and fails: logs that cannot be opened, a read or a close that fails
// (the pair unread, the run going on), logs that go away or change name while the run goes on,
// and runs one after another.

#include "engine/Run.h"
#include "platform/IOError.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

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
    Side side;                      // whose read fails
    int block;                      // at which block: the pass that reads it
    int64_t bytesCompared;          // what the passes before the failure counted
    std::optional<Side> closeFails; // a close that fails too, after the read
};

const ReadFaultCase readFaultCases[] = {
    {"LeftReadOfTheFirstPass", Side::Left, 0, 0, std::nullopt},
    {"RightReadOfTheFirstPass", Side::Right, 0, 0, std::nullopt},
    {"LeftReadOfTheSecondPass", Side::Left, 1, Block, std::nullopt},
    {"RightReadOfTheSecondPass", Side::Right, 1, Block, std::nullopt},
    {"RightReadOfTheLastBlock", Side::Right, 2, 2 * Block, std::nullopt},
    // Only the first failure of a pair is named: one error line, one I/O error.
    {"LeftReadThenRightClose", Side::Left, 1, Block, Side::Right},
    {"RightReadThenLeftClose", Side::Right, 1, Block, Side::Left},
};

const TempTree& TreeOf(const RunCase& c, Side side) {
    return side == Side::Left ? c.left : c.right;
}

// What a pair that could not be read leaves: its line, the error line of the file that failed
// first, and the run going on to d's own line; nothing shown in the error box.
void ExpectUnreadBig(const RunCase& c, const RunResult& outcome, Side failed,
                     int64_t bytesCompared) {
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.Log(), Line("IOerr./d/big") + Line("  N  ./d/"));
    EXPECT_EQ(c.Err(), Line("I/O Error reading " + TreeOf(c, failed).path("d/big")));
    EXPECT_EQ(NonZeroCounters(),
              "FilesDone=1 BytesDone=49152 DirsDone=2 IOErrors=1" +
                  (bytesCompared == 0 ? std::string()
                                      : " BytesCompared=" + std::to_string(bytesCompared)));
}

class ReadFault : public testing::TestWithParam<ReadFaultCase> {};

// A read that fails leaves the pair unread and the run goes on: the bytes compared before the
// failure stay counted, the pair's listed size is done, and both files are closed.
TEST_P(ReadFault, LeavesThePairUnreadAndGoesOn) {
    const ReadFaultCase& rc = GetParam();
    RunCase c;
    BuildLongPairInD(c);
    int descriptors = OpenDescriptors();
    int threads = ThreadsInProcess();
    SetReadFault(TreeOf(c, rc.side).path("d/big"), static_cast<uint64_t>(rc.block) * Block,
                 Codes.deviceFault);
    if (rc.closeFails)
        SetCloseFault(TreeOf(c, *rc.closeFails).path("d/big"), Codes.deviceFault);
    RunResult outcome = c.Run();
    ExpectUnreadBig(c, outcome, rc.side, rc.bytesCompared);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(ThreadsInProcess(), threads);
}

INSTANTIATE_TEST_SUITE_P(Run, ReadFault, testing::ValuesIn(readFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CloseFault : public testing::TestWithParam<Side> {};

// A failed close of either file, after the whole pair was read, leaves the pair unread the same
// way.
TEST_P(CloseFault, LeavesThePairUnreadAndGoesOn) {
    RunCase c;
    BuildLongPairInD(c);
    int descriptors = OpenDescriptors();
    SetCloseFault(TreeOf(c, GetParam()).path("d/big"), Codes.deviceFault);
    RunResult outcome = c.Run();
    ExpectUnreadBig(c, outcome, GetParam(), 3 * Block);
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
    // Both are opened before either is emptied: the result log is left as it was.
    {"OnlyTheErrorLogFolderMissing", "talvo.log", "none/talvo.err", true, Codes.noSuchFolder, "old",
     "old"},
};

class StartFailure : public testing::TestWithParam<StartFailureCase> {};

// A log that cannot be opened makes StartRun throw before any worker exists, with neither log
// emptied.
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
    Write(c.logs.path("one.log"), "!    ./from an earlier run\r\n");
    c.window.setLogNames(c.logs.path("one.log"), c.logs.path("one.log"));
    c.Run();
    EXPECT_EQ(AsWritten(c.logs.read("one.log")), c.Expand("I/O Error reading {L}/p\r\n"
                                                          "I/O Error reading {R}/p\r\n"
                                                          "IOerr./p\r\n"));
}

// The run writes to the files it opened at its start, whatever happens to their names: a result
// log deleted, or a box changed to a file that does not exist, changes nothing; nothing is made
// anew at a name, and the run goes to its end.
struct MovedLogCase {
    const char* name;
    std::function<void(RunCase& c)> act; // at the name of the file whose line comes next
    const char* log;                     // what the logs folder's talvo.log then holds
    const char* absent;                  // a file that must not exist afterwards
};

const MovedLogCase movedLogCases[] = {
    {"ResultLogDeleted", [](RunCase& c) { std::remove(c.logs.path("talvo.log").c_str()); },
     "<missing>", "talvo.log"},
    {"LogFileBoxNamesAMissingFile",
     [](RunCase& c) { c.window.setLogNames(c.logs.path("other.log"), c.logs.path("talvo.err")); },
     "!    ./d/x\r\n  N  ./d/\r\n", "other.log"},
};

class MovedLog : public testing::TestWithParam<MovedLogCase> {};

TEST_P(MovedLog, TheRunKeepsToTheFilesOfItsStart) {
    const MovedLogCase& mc = GetParam();
    RunCase c;
    c.left.dir("d", T + 2);
    c.left.file("d/x", "1");
    c.right.dir("d");
    c.window.onRecord = [&](const std::string& event) {
        if (event == "name x")
            mc.act(c);
    };
    RunResult outcome = c.Run();
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(c.Log(), mc.log);
    EXPECT_EQ(c.logs.read(mc.absent), "<missing>");
    EXPECT_EQ(NonZeroCounters(), "FilesDone=1 BytesDone=1 DirsDone=2 FilesNotFound=1");
}

INSTANTIATE_TEST_SUITE_P(Run, MovedLog, testing::ValuesIn(movedLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An error log deleted during the run: its line goes to the file all the same, the status is
// recorded, and the pair is counted.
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
    EXPECT_EQ(outcome.errors, std::vector<std::string>{});
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);
    EXPECT_EQ(c.Log(), "IOerr./p\r\n");
    EXPECT_EQ(c.logs.read("talvo.err"), "<missing>");
    EXPECT_EQ(RunState.IOErrors, 1);
}

// The Log File box changed during the run to another existing file: every line still goes to
// the log of the start, and the other file keeps what it held.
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
    EXPECT_EQ(c.Log(), "!    ./d/x\r\n  N  ./d/\r\n");
    EXPECT_EQ(c.logs.read("other.log"), "before\r\n");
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
