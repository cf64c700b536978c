#pragma once

#include "platform/QueuedCalls.h"

#include <QEvent>
#include <QObject>

// The window thread as Qt runs it: each queued call is run by an event to an object of the
// thread that created this one. Events still queued when it goes are dropped.
class QtWindowThread : public QueuedCalls {
public:
    ~QtWindowThread() override { Close(); }

private:
    void Wake() override;

    // Runs one queued call for each wake event. The event carries nothing of its own, so that no
    // data crosses threads other than through the queue's lock.
    class Receiver : public QObject {
    public:
        explicit Receiver(QtWindowThread& owner) : owner_(owner) {}
        bool event(QEvent* event) override;

    private:
        QtWindowThread& owner_;
    };

    // Last member, so that it goes first: the events still queued for it go with it.
    Receiver receiver_{*this};
};
