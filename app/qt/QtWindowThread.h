#pragma once

#include "platform/thread.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The window thread as Qt runs it: calls from other threads arrive through the event loop of the
// thread that created this object. Calls still queued when it goes are dropped.
class QtWindowThread : public WindowThread {
public:
    QtWindowThread() = default;
    QtWindowThread(const QtWindowThread&) = delete;
    QtWindowThread& operator=(const QtWindowThread&) = delete;

    void Post(std::function<void()> call) override;
    void Send(std::function<void()> call) override;
    void Close() override;
    bool IsCurrent() const override;

private:
    struct Pending {
        std::function<void()> call;
        bool finished = false; // guarded by mutex_
    };
    void RunSent(Pending& pending);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    // Last member, so that it goes first: the calls still queued for it go with it.
    QObject receiver_;
};
