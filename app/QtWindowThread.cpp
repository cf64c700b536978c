/*
 * Brings calls from other threads to the thread receiver_ lives on, by queued Qt invocations. Post
 * leaves its call in posts_ and returns, while Send waits on changed_ until its call has ended or
 * the window is closed. mutex_ guards posts_, closed_ and the finished flags, and is released
 * while a call runs, so that a call may itself post.
 */
#include "app/QtWindowThread.h"

#include <QMetaObject>
#include <QThread>

void QtWindowThread::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        posts_.push_back(std::move(call));
    }
    changed_.notify_all();
    QMetaObject::invokeMethod(
        &receiver_, [this] { RunOnePost(); }, Qt::QueuedConnection);
}

void QtWindowThread::Send(std::function<void()> call) {
    if (OnWindowThread()) { // waiting for our own event loop would never end
        call();
        return;
    }
    // Shared with the queued invocation, which may still be waiting in the event loop when Close
    // has let this Send return.
    auto pending = std::make_shared<Pending>();
    pending->call = std::move(call);
    // Held from the test of closed_ until the wait releases it, so neither Close nor the end of
    // the call can slip in between and leave the sender asleep.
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

bool QtWindowThread::RunPostsUntil(const std::function<bool()>& done,
                                   std::optional<std::chrono::steady_clock::time_point> deadline) {
    // done() is asked again after a post has run or at the deadline. A change that comes without a
    // post wakes nothing here.
    while (!done()) {
        std::function<void()> call;
        {
            std::unique_lock lock(mutex_);
            auto ready = [&] { return !posts_.empty(); };
            if (!deadline)
                changed_.wait(lock, ready);
            else if (!changed_.wait_until(lock, *deadline, ready))
                return done();
            call = std::move(posts_.front());
            posts_.pop_front();
        }
        call();
    }
    return true;
}

bool QtWindowThread::OnWindowThread() const {
    return QThread::currentThread() == receiver_.thread();
}

void QtWindowThread::RunSent(Pending& pending) {
    {
        // After Close the sender may have returned, and what its call refers to may be gone, so
        // the call is dropped.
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

void QtWindowThread::RunOnePost() {
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (posts_.empty()) // RunPostsUntil took it already
            return;
        call = std::move(posts_.front());
        posts_.pop_front();
    }
    call();
}
