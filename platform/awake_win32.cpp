#include "platform/awake.h"

#include <windows.h>

// What the thread's execution state was before, to be put back.
struct SleepBlock::Native {
    EXECUTION_STATE before = 0;
};

SleepBlock::SleepBlock() : native_(std::make_unique<Native>()) {
    native_->before = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
}

SleepBlock::~SleepBlock() {
    // A continuous state the thread had before comes back; else none is kept.
    const EXECUTION_STATE before = native_->before;
    SetThreadExecutionState((before & ES_CONTINUOUS) ? before : ES_CONTINUOUS);
}
