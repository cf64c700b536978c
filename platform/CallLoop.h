#pragma once

#include "platform/QueuedCalls.h"

#include <chrono>
#include <functional>
#include <optional>

// A window thread without a window, for programs and tests that have no event loop of their own:
// the thread that made it is the window thread, and runs the queued calls in RunUntil.
class CallLoop : public QueuedCalls {
public:
    // Runs posted calls on this thread until done() holds after one of them (or at once), or
    // the loop is closed.
    void RunUntil(const std::function<bool()>& done);
    // The same, but returns by the deadline too, for a caller with work of its own to do.
    void RunUntil(const std::function<bool()>& done,
                  std::chrono::steady_clock::time_point deadline);

private:
    void Wake() override {} // RunUntil waits on the queue itself
    void RunCalls(const std::function<bool()>& done,
                  std::optional<std::chrono::steady_clock::time_point> deadline);
};
