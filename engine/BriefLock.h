#pragma once

// A lock that others hold only for moments (the readers' queue): it is tried a few times before
// the thread sleeps on it, since waking a sleeper costs both threads more than the wait.

#include <mutex>
#include <thread>

inline void LockBriefly(std::unique_lock<std::mutex>& lock) {
    constexpr int Tries = 16;
    for (int i = 0; i < Tries; ++i) {
        if (lock.try_lock())
            return;
        std::this_thread::yield();
    }
    lock.lock();
}
