#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The thread that runs the window's event loop, as other threads reach it.
class WindowThread {
public:
    virtual ~WindowThread() = default;
    // Queues call to run on the window thread and returns at once.
    virtual void Post(std::function<void()> call) = 0;
    // Queues call to run on the window thread and waits until it has run; on the window thread
    // itself, runs it at once. Once the window thread has stopped taking calls, returns without
    // running it, so that no thread waits forever.
    virtual void Send(std::function<void()> call) = 0;
    // Stops taking calls from other threads: from now on their Send returns without running its
    // call, and a Send already waiting is woken. Posts still run. Window thread only.
    virtual void Close() = 0;
    // True on the window thread itself.
    virtual bool IsCurrent() const = 0;
};

// A thread with a completion event. Created suspended; Start runs Execute on its own thread.
// After Execute returns (or throws) the thread raises OnFailure (if Execute threw) and then
// OnTerminate on the window thread, each through Send, and then counts as finished. Its owner
// releases it once it has finished: the destructor only joins what is left of the thread, since a
// derived part already destroyed could not run.
class TThread {
public:
    explicit TThread(WindowThread& windowThread);
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    // Waits until the thread has raised its events and finished, or the deadline has passed;
    // true once it has finished.
    bool WaitUntilFinished(std::chrono::steady_clock::time_point deadline);
    void WaitUntilFinished();

    std::function<void(TThread& sender)> OnTerminate;
    std::function<void(const std::string& description)> OnFailure;

protected:
    virtual void Execute() = 0;

private:
    void Run();

    WindowThread& windowThread_;
    std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    std::thread thread_;
};
