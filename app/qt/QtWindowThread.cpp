#include "app/qt/QtWindowThread.h"

#include <QMetaObject>

void QtWindowThread::Wake() {
    QMetaObject::invokeMethod(
        &receiver_, [this] { RunOne(); }, Qt::QueuedConnection);
}
