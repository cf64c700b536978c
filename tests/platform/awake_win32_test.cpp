// SleepBlock on Windows: the thread's execution state, and the state it had put back.

#include "platform/awake.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(SleepBlock, PutsBackAContinuousStateTheThreadHadBefore) {
    const EXECUTION_STATE display = ES_CONTINUOUS | ES_DISPLAY_REQUIRED;
    ASSERT_NE(SetThreadExecutionState(display), 0u);
    {
        SleepBlock block;
        EXPECT_EQ(SetThreadExecutionState(0), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    }
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), display);
}
