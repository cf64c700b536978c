// talvo-check keeps the system awake for its run as the window does: one inhibitor lock of
// logind, released by the time it exits.

#include "tests/cli/CheckProcess.h"
#include "tests/support/StandInBus.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

TEST(Awake, TalvoCheckHoldsALockForItsRun) {
    StandInBus logind(StandInBus::Service::Login1);
    TempTree left, right, logs;
    left.file("only-left", "1");
    const CheckResult result =
        RunTalvoCheck({.args = {"--log", logs.path("talvo.log"), "--error-log",
                                logs.path("talvo.err"), left.root(), right.root()}});
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(
        logind.EventsOnceThey({"inhibit 1 sleep|TALVO|Comparing trees|block", "released 1"}),
        (std::vector<std::string>{"inhibit 1 sleep|TALVO|Comparing trees|block", "released 1"}));
}
