/*
 * Polls on a timer for an active message box, notes what it shows and presses its Ok button, so
 * that the code waiting on the box can go on.
 */
#include "tests/support/qt/ErrorBoxWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

ErrorBoxWatcher::ErrorBoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, &ErrorBoxWatcher::Check);
    timer_.start(5);
}

void ErrorBoxWatcher::Check() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    texts << box->text();
    pointerNormalEachTime = pointerNormalEachTime && QApplication::overrideCursor() == nullptr;
    box->button(QMessageBox::Ok)->click();
}
