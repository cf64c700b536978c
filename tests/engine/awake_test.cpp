// The system is kept from suspending from the start of a run until its worker is released,
// however the run ends.

#include "engine/Run.h"
#include "platform/CallLoop.h"
#include "tests/support/Awake.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

namespace {

struct RunEndCase {
    const char* name;
    void (*setUp)(RunCase& c); // before the start
    void (*end)(RunOwner& runs, CallLoop& loop);
};

void Nothing(RunCase&) {}

void LogCannotBeWritten(RunCase& c) {
    SetWriteFault(c.logs.path("talvo.log"), 0, Codes.diskFull);
}

void ToTheEnd(RunOwner& runs, CallLoop& loop) {
    loop.RunUntil([&] { return !runs.HoldsWorker(); });
}

void Stopped(RunOwner& runs, CallLoop& loop) {
    RequestStop();
    ToTheEnd(runs, loop);
}

void WindowClosed(RunOwner& runs, CallLoop&) {
    runs.EndRun();
}

const RunEndCase runEndCases[] = {
    {"Completed", Nothing, ToTheEnd},
    {"Stopped", Nothing, Stopped},
    {"Failed", LogCannotBeWritten, ToTheEnd},
    {"WindowClosed", Nothing, WindowClosed},
};

class KeptAwake : public testing::TestWithParam<RunEndCase> {};

TEST_P(KeptAwake, FromTheStartUntilTheWorkerIsReleased) {
    const RunEndCase& rc = GetParam();
    AwakeProbe probe;
    RunCase c;
    c.left.file("only-left", "1"); // a line for the result log
    rc.setUp(c);
    CallLoop loop;
    RunOwner runs(loop);
    EXPECT_FALSE(probe.KeptAwake(false)) << "before the start";
    runs.StartRun({.leftDir = c.left.root(),
                   .rightDir = c.right.root(),
                   .logName = c.logs.path("talvo.log"),
                   .errName = c.logs.path("talvo.err")},
                  [](TThread&) {});
    // The worker may have finished already; its release waits for the window thread.
    EXPECT_TRUE(probe.KeptAwake(true)) << "during the run";
    rc.end(runs, loop);
    EXPECT_FALSE(runs.HoldsWorker());
    EXPECT_FALSE(probe.KeptAwake(false)) << "after the run";
}

INSTANTIATE_TEST_SUITE_P(Run, KeptAwake, testing::ValuesIn(runEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
