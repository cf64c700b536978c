#pragma once

#include "platform/QueuedCalls.h"

#include <QObject>

// The window thread as Qt runs it: each queued call is run by an event to an object of the
// thread that created this one. Events still queued when it goes are dropped.
class QtWindowThread : public QueuedCalls {
public:
    ~QtWindowThread() override { Close(); }

private:
    void Wake() override;

    // Last member, so that it goes first: the events still queued for it go with it.
    QObject receiver_;
};
