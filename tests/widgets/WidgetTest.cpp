/*
 * Empties Qt's event queue once, without waiting for events still to come.
 */
#include "tests/widgets/WidgetTest.h"

#include <QCoreApplication>

void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
