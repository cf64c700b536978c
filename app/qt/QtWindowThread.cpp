/*
 * Turns each Wake into one posted Qt event, on which receiver_ runs one queued call in its own
 * thread.
 */
#include "app/qt/QtWindowThread.h"

#include <QCoreApplication>

namespace {

const QEvent::Type WakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

void QtWindowThread::Wake() {
    QCoreApplication::postEvent(&receiver_, new QEvent(WakeEvent));
}

bool QtWindowThread::Receiver::event(QEvent* event) {
    if (event->type() != WakeEvent)
        return QObject::event(event);
    owner_.RunOne();
    return true;
}
