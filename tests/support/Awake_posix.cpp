#include "tests/support/Awake.h"

#include "tests/support/StandInBus.h"

#include <chrono>
#include <thread>

struct AwakeProbe::Native {
    StandInBus logind{StandInBus::Service::Login1};
};

AwakeProbe::AwakeProbe() : native_(std::make_unique<Native>()) {}

AwakeProbe::~AwakeProbe() = default;

bool AwakeProbe::KeptAwake(bool expected) const {
    using namespace std::chrono_literals;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while ((native_->logind.LocksHeld() > 0) != expected &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    // Counted afresh, so a timeout returns the real state and not the expected one.
    return native_->logind.LocksHeld() > 0;
}
