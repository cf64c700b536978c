#pragma once

#include "platform/thread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// A window thread without a window: the thread that calls RunUntil runs the posted calls, for
// programs and tests that have no event loop of their own.
class CallLoop : public WindowThread {
public:
    void Post(std::function<void()> call) override;
    void Send(std::function<void()> call) override;

    // Runs posted calls on this thread until done() holds after one of them (or at once).
    void RunUntil(const std::function<bool()>& done);
    // Stops taking calls: later Sends return without running; queued calls are dropped.
    void Close();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    bool closed_ = false;
    int running_ = 0; // calls taken from the queue and not yet finished
};
