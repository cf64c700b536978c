#pragma once

// The directories the planner shares with the jobs it makes, at most
// ReadPolicy::MaxSharedDirectories at once: the last job of a directory lets it go, on any
// thread, and wakes a planner that waits for room.

#include "platform/fs.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class SharedDirectories {
public:
    // dir, shared once there is room for it; null when it cannot be shared, or on Stop.
    std::shared_ptr<const SharedDirectory> Share(Directory& dir);
    // A planner waiting for room goes on, and shares nothing more.
    void Stop();

private:
    void LetGo();

    std::mutex mutex_;
    std::condition_variable room_; // a directory was let go, or Stop
    int held_ = 0;
    bool stopped_ = false;
};
