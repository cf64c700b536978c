// What a run asks of logind: one inhibitor lock a run, with the run's own words, released
// before the next run takes its own; none for a start that is refused.

#include "engine/Run.h"
#include "platform/CallLoop.h"
#include "tests/support/RunCase.h"
#include "tests/support/StandInBus.h"

#include <stdexcept>

namespace {

const std::string Lock = "sleep|TALVO|Comparing trees|block";

RunRequest RequestOf(const RunCase& c) {
    return {.leftDir = c.left.root(),
            .rightDir = c.right.root(),
            .logName = c.logs.path("talvo.log"),
            .errName = c.logs.path("talvo.err")};
}

TEST(Awake, EachRunTakesOneLockAndReleasesItBeforeTheNext) {
    StandInBus logind(StandInBus::Service::Login1);
    RunCase c;
    CallLoop loop;
    RunOwner runs(loop);
    for (int run = 0; run < 2; ++run) {
        runs.StartRun(RequestOf(c), [](TThread&) {});
        loop.RunUntil([&] { return !runs.Active(); }); // its release may still be queued
    }
    runs.EndRun();
    EXPECT_EQ(logind.EventsOnceThey(
                  {"inhibit 1 " + Lock, "released 1", "inhibit 2 " + Lock, "released 2"}),
              (std::vector<std::string>{"inhibit 1 " + Lock, "released 1", "inhibit 2 " + Lock,
                                        "released 2"}));
}

TEST(Awake, ARefusedStartTakesNoLock) {
    StandInBus logind(StandInBus::Service::Login1);
    RunCase c;
    CallLoop loop;
    RunOwner runs(loop);
    RunRequest request = RequestOf(c);
    request.rightDir = request.leftDir;
    EXPECT_THROW(runs.StartRun(request, [](TThread&) {}), std::invalid_argument);
    request = RequestOf(c);
    request.logName = c.logs.path("no-such-folder/talvo.log");
    EXPECT_ANY_THROW(runs.StartRun(request, [](TThread&) {}));
    EXPECT_EQ(logind.Events(), std::vector<std::string>{});
}

// Without a bus, or with one where logind is not, a run goes as ever.
TEST(Awake, ARunGoesOnWithoutABusOrLogind) {
    StandInBus notifications(StandInBus::Service::Notifications); // a bus, but no logind on it
    for (const std::string& address : {NoBusAddress(), notifications.Address()}) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        RunCase c;
        c.left.file("only-left", "1");
        const RunResult outcome = c.Run();
        EXPECT_EQ(outcome.completions, 1) << address;
        EXPECT_EQ(outcome.errors, std::vector<std::string>{}) << address;
        EXPECT_EQ(c.Log(), Line("!    ./only-left")) << address;
    }
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

} // namespace
