#include "platform/QueuedCalls.h"

#include <memory>

// A Send's call and whether it has run. Shared by the sender and the queue, so that a sender
// released by Close leaves nothing behind that the queue still points to.
struct QueuedCalls::Pending {
    std::function<void()> call;
    bool finished = false; // guarded by mutex_
};

void QueuedCalls::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
    Wake();
}

void QueuedCalls::Send(std::function<void()> call) {
    if (IsCurrent()) { // waiting for our own loop would never end
        call();
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->call = std::move(call);
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        calls_.push_back([this, pending] { RunSent(*pending); });
    }
    changed_.notify_all();
    Wake();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return pending->finished || closed_; });
}

void QueuedCalls::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool QueuedCalls::RunOne() {
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (calls_.empty())
            return false;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    call();
    return true;
}

void QueuedCalls::RunQueued() {
    while (RunOne()) {
    }
}

bool QueuedCalls::WaitForCall(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return !calls_.empty() || closed_; };
    if (!deadline)
        changed_.wait(lock, ready);
    else if (!changed_.wait_until(lock, *deadline, ready))
        return false;
    return !closed_;
}

void QueuedCalls::RunSent(Pending& pending) {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
    }
    // Marks the call finished even if it throws, so that its sender is never left waiting.
    struct Finish {
        QueuedCalls& calls;
        Pending& pending;
        ~Finish() {
            {
                std::lock_guard lock(calls.mutex_);
                pending.finished = true;
            }
            calls.changed_.notify_all();
        }
    } finish{*this, pending};
    pending.call();
}
