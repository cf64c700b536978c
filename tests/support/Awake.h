#pragma once

// Whether this process keeps the system from suspending, as a test can see it: on Linux through
// a stand-in logind on a private system bus, which records the inhibitor locks it hands out and
// their release; on Windows by the execution state of the calling thread.

#include <memory>

class AwakeProbe {
public:
    AwakeProbe();
    ~AwakeProbe();
    AwakeProbe(const AwakeProbe&) = delete;
    AwakeProbe& operator=(const AwakeProbe&) = delete;

    // Whether the system is kept awake, once it is as expected or a few seconds have passed: a
    // lock's release reaches logind a moment after its descriptor is closed.
    bool KeptAwake(bool expected) const;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};
