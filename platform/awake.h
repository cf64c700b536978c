#pragma once

// Keeping the system from suspending while a run lasts: a check of a large tree may take hours,
// and a machine that sleeps meanwhile leaves the run stopped in the middle of a file.

#include <memory>

// While it lives the system does not suspend on its own (on an idle timer); a user who closes
// the lid or chooses Suspend still suspends where the system is set so. Linux: an inhibitor lock
// of logind ("sleep", mode "block") over the system bus, held as the descriptor logind returns.
// Windows: the execution state of the thread that makes it (ES_SYSTEM_REQUIRED, continuous), so
// it is made and destroyed on one thread that lives as long as it does: the window thread. Never
// fails: where there is no bus, no logind, or the system says no, it holds nothing.
class SleepBlock {
public:
    SleepBlock();
    ~SleepBlock();
    SleepBlock(const SleepBlock&) = delete;
    SleepBlock& operator=(const SleepBlock&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};
