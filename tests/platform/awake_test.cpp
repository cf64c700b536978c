// SleepBlock keeps the system awake while it lives, and only then.

#include "platform/awake.h"
#include "tests/support/Awake.h"

#include <gtest/gtest.h>

#include <optional>

TEST(SleepBlock, KeepsTheSystemAwakeWhileItLives) {
    AwakeProbe probe;
    std::optional<SleepBlock> block;
    EXPECT_FALSE(probe.KeptAwake(false));
    for (int time = 0; time < 2; ++time) { // and again: nothing of the first is left in the way
        block.emplace();
        EXPECT_TRUE(probe.KeptAwake(true)) << time;
        block.reset();
        EXPECT_FALSE(probe.KeptAwake(false)) << time;
    }
}
