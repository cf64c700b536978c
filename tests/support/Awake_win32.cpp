#include "tests/support/Awake.h"

#include <windows.h>

struct AwakeProbe::Native {};

AwakeProbe::AwakeProbe() : native_(std::make_unique<Native>()) {}

AwakeProbe::~AwakeProbe() = default;

bool AwakeProbe::KeptAwake(bool) const {
    // No flag asks for nothing and changes nothing of a continuous state: it only tells it.
    const EXECUTION_STATE state = SetThreadExecutionState(0);
    const EXECUTION_STATE awake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
    return (state & awake) == awake;
}
