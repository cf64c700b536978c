#include "platform/CallLoop.h"

void CallLoop::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    calls_.push_back(std::move(call));
    changed_.notify_all();
}

void CallLoop::Send(std::function<void()> call) {
    std::unique_lock lock(mutex_);
    if (closed_)
        return;
    if (IsCurrent()) { // waiting for our own loop would never end
        lock.unlock();
        call();
        return;
    }
    bool ran = false;
    calls_.push_back([&] {
        // The sender is woken even when the call throws.
        struct Done {
            CallLoop& loop;
            bool& ran;
            ~Done() {
                std::lock_guard doneLock(loop.mutex_);
                ran = true;
                loop.changed_.notify_all();
            }
        } done{*this, ran};
        call();
    });
    changed_.notify_all();
    // After Close a call still queued is dropped, but one that the loop has already taken may
    // be running and uses this frame: wait for it.
    changed_.wait(lock, [&] { return ran || (closed_ && running_ == 0); });
}

void CallLoop::RunUntil(const std::function<bool()>& done) {
    RunCalls(done, std::nullopt);
}

void CallLoop::RunUntil(const std::function<bool()>& done,
                        std::chrono::steady_clock::time_point deadline) {
    RunCalls(done, deadline);
}

void CallLoop::RunCalls(const std::function<bool()>& done,
                        std::optional<std::chrono::steady_clock::time_point> deadline) {
    while (!done()) {
        std::function<void()> call;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [&] { return !calls_.empty() || closed_; };
            if (!deadline)
                changed_.wait(lock, ready);
            else if (!changed_.wait_until(lock, *deadline, ready))
                return;
            if (closed_)
                return;
            call = std::move(calls_.front());
            calls_.pop_front();
            ++running_;
        }
        struct Finished { // counts the call as finished even when it throws
            CallLoop& loop;
            ~Finished() {
                std::lock_guard lock(loop.mutex_);
                --loop.running_;
                loop.changed_.notify_all();
            }
        } finished{*this};
        call();
    }
}

void CallLoop::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    calls_.clear();
    changed_.notify_all();
}
