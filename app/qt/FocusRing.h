#pragma once

// A ring just outside the control of a window that has the focus, the same for every kind of
// control, so that a keyboard user sees where the focus is even on controls whose own look shows
// nothing of it (a read-only box, a drive box). The controls must stand far enough apart for it.

#include <QColor>
#include <QWidget>

class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 2; // pixels, outside the control

    // Follows the focus among the controls of window, in the given colour.
    FocusRing(QWidget* window, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow(QWidget* focus);

    QColor colour_;
};
