#pragma once

#include "platform/thread.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The window thread as Qt runs it: calls from other threads arrive through the event loop of the
// thread that created this object.
//
// Close() is for the end of the window: from then on a Send returns without running its call, and
// a Send already waiting is woken, so no worker is ever left waiting for a window that has gone.
// Posted calls (a worker's own release) are kept and still run, by the event loop or by
// RunPostsUntil, so that a worker that outlives its window is joined and freed all the same.
class QtWindowThread : public WindowThread {
public:
    QtWindowThread() = default;
    QtWindowThread(const QtWindowThread&) = delete;
    QtWindowThread& operator=(const QtWindowThread&) = delete;

    void Post(std::function<void()> call) override;
    void Send(std::function<void()> call) override;

    // Window thread only.
    void Close();
    // Runs posted calls on the window thread until done() holds or the deadline (if any) has
    // passed, without an event loop. Returns done().
    bool RunPostsUntil(const std::function<bool()>& done,
                       std::optional<std::chrono::steady_clock::time_point> deadline);

private:
    struct Pending {
        std::function<void()> call;
        bool finished = false; // guarded by mutex_
    };
    bool OnWindowThread() const;
    void RunSent(Pending& pending);
    void RunOnePost();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> posts_; // posted and not yet run
    bool closed_ = false;
    // Last member, so that it goes first: the calls still queued for it go with it.
    QObject receiver_;
};
