#include "app/qt/Button.h"

#include <QKeyEvent>

namespace {

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

void Button::keyPressEvent(QKeyEvent* event) {
    if (!IsEnter(event))
        return QPushButton::keyPressEvent(event);
    // A held key repeats its press; the button is down from the first one on.
    if (!event->isAutoRepeat()) {
        enterPressed_ = true;
        setDown(true);
    }
    event->accept();
}

void Button::keyReleaseEvent(QKeyEvent* event) {
    if (!IsEnter(event))
        return QPushButton::keyReleaseEvent(event);
    event->accept();
    if (event->isAutoRepeat() || !enterPressed_)
        return;
    enterPressed_ = false;
    setDown(false);
    click();
}

void Button::focusOutEvent(QFocusEvent* event) {
    enterPressed_ = false; // the press is undone, as the button comes up without a click
    QPushButton::focusOutEvent(event);
}
