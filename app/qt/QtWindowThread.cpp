#include "app/qt/QtWindowThread.h"

#include <QMetaObject>
#include <QThread>

void QtWindowThread::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(&receiver_, std::move(call), Qt::QueuedConnection);
}

void QtWindowThread::Send(std::function<void()> call) {
    if (IsCurrent()) { // waiting for our own event loop would never end
        call();
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->call = std::move(call);
    std::unique_lock lock(mutex_);
    if (closed_)
        return;
    QMetaObject::invokeMethod(
        &receiver_, [this, pending] { RunSent(*pending); }, Qt::QueuedConnection);
    changed_.wait(lock, [&] { return pending->finished || closed_; });
}

void QtWindowThread::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool QtWindowThread::IsCurrent() const {
    return QThread::currentThread() == receiver_.thread();
}

void QtWindowThread::RunSent(Pending& pending) {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
    }
    // Marks the call finished even if it throws, so that its sender is never left waiting.
    struct Finish {
        QtWindowThread& thread;
        Pending& pending;
        ~Finish() {
            {
                std::lock_guard lock(thread.mutex_);
                pending.finished = true;
            }
            thread.changed_.notify_all();
        }
    } finish{*this, pending};
    pending.call();
}
