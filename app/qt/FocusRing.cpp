/*
 * Marks the focused control by moving one masked child widget around it each time the application
 * reports a change of focus, and hides that widget when the focus is outside the window.
 */
#include "app/qt/FocusRing.h"

#include <QApplication>
#include <QPainter>

FocusRing::FocusRing(QWidget* window, const QColor& colour) : QWidget(window), colour_(colour) {
    setObjectName("FocusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* focus) {
    QWidget* window = parentWidget();
    if (!focus || focus == window || !window->isAncestorOf(focus)) {
        hide(); // the focus has left the window, for a message box or another program
        return;
    }
    const QRect control(focus->mapTo(window, QPoint(0, 0)), focus->size());
    setGeometry(control.adjusted(-Width, -Width, Width, Width));
    // Cuts the control's own area out, so filling the whole rectangle in paintEvent leaves the
    // control visible: a 100 by 20 control gets a ring of 104 by 24 with a hole of 100 by 20.
    setMask(QRegion(rect()) - QRegion(rect().adjusted(Width, Width, -Width, -Width)));
    raise();
    show();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colour_);
}
