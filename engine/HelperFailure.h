#pragma once

// What a helper thread of the readers ahead met that it could not deal with: the first such
// exception ends the run, with its reason, on the walk's thread, as any other failure of a run.

#include <atomic>
#include <exception>
#include <mutex>

class HelperFailure {
public:
    // Runs work; true when it returned, false when it threw, which is kept (the first only).
    template <class Work> bool Caught(Work work) {
        try {
            work();
            return true;
        } catch (...) {
            Fail(std::current_exception());
            return false;
        }
    }
    void Fail(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!first_)
            first_ = std::move(failure);
        failed_.store(true, std::memory_order_release);
    }
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // Throws what a helper met, if one did. The walk's thread only.
    void ThrowIfFailed() {
        if (!Failed())
            return;
        std::lock_guard lock(mutex_);
        std::rethrow_exception(first_);
    }

private:
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr first_;
};
