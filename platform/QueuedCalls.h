#pragma once

#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A window thread's calls from other threads, queued here and run on the thread that made this
// object: the blocking Send, Post and Close for every front-end. A front-end says only how its
// loop learns that a call is waiting (Wake) and runs RunOne or RunQueued when it does.
class QueuedCalls : public WindowThread {
public:
    QueuedCalls(const QueuedCalls&) = delete;
    QueuedCalls& operator=(const QueuedCalls&) = delete;

    // Queued even once closed, so that a worker's release is never lost.
    void Post(std::function<void()> call) final;
    void Send(std::function<void()> call) final;
    void Close() final;
    bool IsCurrent() const final { return std::this_thread::get_id() == owner_; }

protected:
    QueuedCalls() = default;
    ~QueuedCalls() override = default;

    // Tells the window thread's loop that one more call is queued; once per call, from any
    // thread, under no lock.
    virtual void Wake() = 0;

    // Runs the oldest queued call on this thread; false when none was queued. A Send's call
    // queued before Close does not run.
    bool RunOne();
    // Runs the queued calls until none is left.
    void RunQueued();
    // For a loop that waits on the queue itself: until a call is queued (true), the deadline has
    // passed or the calls are closed (false).
    bool WaitForCall(std::optional<std::chrono::steady_clock::time_point> deadline);

private:
    struct Pending;
    void RunSent(Pending& pending);

    const std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_; // a call queued or finished, or Close
    std::deque<std::function<void()>> calls_;
    bool closed_ = false;
};
