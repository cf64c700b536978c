#include "platform/thread.h"

#include <exception>

TThread::TThread(WindowThread& windowThread) : windowThread_(windowThread) {
    ++liveCount_;
}

TThread::~TThread() {
    if (thread_.joinable())
        thread_.join();
    --liveCount_;
}

void TThread::Start() {
    thread_ = std::thread(&TThread::Run, this);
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
    if (failed && OnFailure)
        windowThread_.Send([this, &failure] { OnFailure(failure); });
    if (OnTerminate)
        windowThread_.Send([this] { OnTerminate(*this); });
    if (FreeOnTerminate) {
        // The join inside the destructor waits at most for this thread's last instructions.
        windowThread_.Post([this] { delete this; });
    }
}
