#pragma once

// A push button that Enter and keypad Enter click as Space does: when the key is released, and
// only if it was pressed on this button. So the Enter that starts something on one button can
// never also click the button that the focus moves to.

#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool enterPressed_ = false; // Enter went down on this button and has not come up yet
};
