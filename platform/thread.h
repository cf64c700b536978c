#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The thread that runs the window's event loop, as other threads reach it.
class WindowThread {
public:
    virtual ~WindowThread() = default;
    // Queues call to run on the window thread and returns at once.
    virtual void Post(std::function<void()> call) = 0;
    // Queues call to run on the window thread and waits until it has run. Once the window thread
    // has stopped taking calls, returns without running it, so that no thread waits forever.
    virtual void Send(std::function<void()> call) = 0;
};

// A thread with a completion event. Created suspended; Start runs Execute on its own thread.
// After Execute returns (or throws) the thread raises OnFailure (if Execute threw) and then
// OnTerminate on the window thread, each through Send. With FreeOnTerminate set, the object is
// released afterwards by a call posted to the window thread, never from inside its own event.
class TThread {
public:
    explicit TThread(WindowThread& windowThread);
    virtual ~TThread(); // joins the thread
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();

    std::function<void(TThread& sender)> OnTerminate;
    std::function<void(const std::string& description)> OnFailure;
    bool FreeOnTerminate = false;

    // Threads of this class that exist now, for leak checks.
    static int LiveCount() { return liveCount_.load(); }

protected:
    virtual void Execute() = 0;

private:
    void Run();

    WindowThread& windowThread_;
    std::thread thread_;
    static inline std::atomic<int> liveCount_{0};
};
