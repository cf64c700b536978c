#include "platform/thread.h"

#include <exception>

TThread::TThread(WindowThread& windowThread) : windowThread_(windowThread) {}

TThread::~TThread() {
    if (thread_.joinable())
        thread_.join();
}

void TThread::Start() {
    thread_ = std::thread(&TThread::Run, this);
}

bool TThread::WaitUntilFinished(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return finishedChanged_.wait_until(lock, deadline, [this] { return finished_; });
}

void TThread::WaitUntilFinished() {
    std::unique_lock lock(mutex_);
    finishedChanged_.wait(lock, [this] { return finished_; });
}

void TThread::Run() {
    std::string failure;
    bool failed = false;
    try {
        Execute();
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    } catch (...) {
        failed = true;
        failure = "Unknown failure";
    }
    // By value: a window closing during the failure's box releases this thread, whose failure
    // then goes while the box's call may still read it.
    if (failed && OnFailure)
        windowThread_.Send([this, failure] { OnFailure(failure); });
    if (OnTerminate)
        windowThread_.Send([this] { OnTerminate(*this); });
    std::lock_guard lock(mutex_);
    finished_ = true;
    finishedChanged_.notify_all();
}
