#pragma once

#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A window thread without a window, for programs and tests that have no event loop of their own:
// the thread that made it is the window thread, and runs the queued calls in RunUntil.
class CallLoop : public WindowThread {
public:
    void Post(std::function<void()> call) override;
    void Send(std::function<void()> call) override;
    // Stops taking calls: later Sends return without running; queued calls are dropped.
    void Close() override;
    bool IsCurrent() const override { return std::this_thread::get_id() == owner_; }

    // Runs posted calls on this thread until done() holds after one of them (or at once).
    void RunUntil(const std::function<bool()>& done);
    // The same, but returns by the deadline too, for a caller with work of its own to do.
    void RunUntil(const std::function<bool()>& done,
                  std::chrono::steady_clock::time_point deadline);

private:
    void RunCalls(const std::function<bool()>& done,
                  std::optional<std::chrono::steady_clock::time_point> deadline);

    const std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    bool closed_ = false;
    int running_ = 0; // calls taken from the queue and not yet finished
};
