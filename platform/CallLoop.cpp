/*
 * Both overloads share one loop that waits for a queued call, then runs it on this thread.
 */
#include "platform/CallLoop.h"

void CallLoop::RunUntil(const std::function<bool()>& done) {
    RunCalls(done, std::nullopt);
}

void CallLoop::RunUntil(const std::function<bool()>& done,
                        std::chrono::steady_clock::time_point deadline) {
    RunCalls(done, deadline);
}

void CallLoop::RunCalls(const std::function<bool()>& done,
                        std::optional<std::chrono::steady_clock::time_point> deadline) {
    // Asked before each wait, so a condition that already holds runs nothing.
    while (!done()) {
        if (!WaitForCall(deadline))
            return;
        RunOne();
    }
}
