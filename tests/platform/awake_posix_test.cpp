// What SleepBlock asks of logind, and what it does where there is none.

#include "platform/awake.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/StandInBus.h"

#include <gtest/gtest.h>

#include <optional>

TEST(SleepBlock, AsksLogindForABlockOfSleepInTheProgramsWords) {
    StandInBus logind(StandInBus::Service::Login1);
    const int descriptors = OpenDescriptors();
    std::optional<SleepBlock> block(std::in_place);
    EXPECT_EQ(logind.Events(),
              std::vector<std::string>{"inhibit 1 sleep|TALVO|Comparing trees|block"});
    EXPECT_EQ(OpenDescriptors(), descriptors + 1) << "the lock, and no connection to the bus";
    block.reset();
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(
        logind.EventsOnceThey({"inhibit 1 sleep|TALVO|Comparing trees|block", "released 1"}),
        (std::vector<std::string>{"inhibit 1 sleep|TALVO|Comparing trees|block", "released 1"}));
}

// No bus, or a bus without logind (the notification server's): nothing is held, nothing fails.
TEST(SleepBlock, HoldsNothingWithoutABusOrLogind) {
    StandInBus notifications(StandInBus::Service::Notifications);
    for (const std::string& address : {NoBusAddress(), notifications.Address()}) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        const int descriptors = OpenDescriptors();
        {
            SleepBlock block;
            EXPECT_EQ(OpenDescriptors(), descriptors) << address;
        }
        EXPECT_EQ(OpenDescriptors(), descriptors) << address;
    }
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
