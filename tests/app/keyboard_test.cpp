// The window from the keyboard: where the focus is during and after a run, and what Enter does on
// a button. Keys go to whichever control has the focus, as they do when a person types.

#include "tests/app/AppTest.h"
#include "tests/support/Form1Inspection.h"

#include "core/RunState.h"

#include <QApplication>
#include <QTest>

namespace {

constexpr int RunTimeout = 30000;

// One key going down or coming up, for the control that has the focus now; a repeat is what the
// system sends while the key is held.
void Send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
          bool repeat = false) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    if (repeat) {
        QKeyEvent event(type, key, modifiers, "\r", true);
        QApplication::sendEvent(focus, &event);
    } else if (type == QEvent::KeyPress) {
        QTest::keyPress(focus, key, modifiers);
    } else {
        QTest::keyRelease(focus, key, modifiers);
    }
}

// A key typed: down and up, the window's shortcuts included.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QTest::keyClick(focus, key, modifiers);
}

QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString("nothing");
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        RunState.StopRequested = false;
        shown_ = std::make_unique<ShownForm>();
        QVERIFY(shown_->Activate());
    }
    void cleanup() { shown_.reset(); }

    void focusDuringRun_data() {
        QTest::addColumn<QString>("start"); // the compare button that starts the run
        QTest::addColumn<bool>("mouse");    // clicked, or Space with the focus on it
        QTest::newRow("Space on FULL COMPARE") << "Button1" << false;
        QTest::newRow("click on QUICK COMPARE") << "Button2" << true;
    }

    // While the run lasts the focus is on STOP, so a key typed then changes no text box; at the
    // end it is back on the button that started the run.
    void focusDuringRun() {
        QFETCH(QString, start);
        QFETCH(bool, mouse);
        BigTrees t;
        QtForm1& f = *shown_->form;
        Aim(f, t);
        auto* button = f.findChild<QPushButton*>(start);
        button->setFocus(Qt::TabFocusReason);
        const QString logName = f.Edit1->text();

        if (mouse)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            Type(Qt::Key_Space);
        QVERIFY(RunsOf(f.Form()).Active());
        QCOMPARE(FocusName(), "Button3");
        QVERIFY(!f.Edit1->hasSelectedText());
        Type(Qt::Key_X);
        QCOMPARE(f.Edit1->text(), logName);
        QVERIFY(!RunState.StopRequested);

        Type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(f.Form()).Active(), RunTimeout);
        QCOMPARE(FocusName(), start);
    }

    // A user who has moved on from STOP during the run keeps the focus where it went.
    void focusMovedDuringRunStays() {
        BigTrees t;
        QtForm1& f = *shown_->form;
        StartBigRun(f, t);
        QCOMPARE(FocusName(), "Button3");
        QTest::mouseClick(f.Edit4, Qt::LeftButton);
        QCOMPARE(FocusName(), "Edit4");
        Type(Qt::Key_Escape);
        QVERIFY(RunState.StopRequested);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(f.Form()).Active(), RunTimeout);
        QCOMPARE(FocusName(), "Edit4");
    }

    void enterClicks_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    // Enter clicks the focused button when it comes up, and only the button it went down on:
    // held down on FULL COMPARE it starts the run once, and does not stop it from STOP.
    void enterClicks() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        BigTrees t;
        QtForm1& f = *shown_->form;
        Aim(f, t);
        f.Button1->setFocus(Qt::TabFocusReason);

        Send(QEvent::KeyPress, key, modifiers);
        for (int repeat = 0; repeat < 3; ++repeat) { // the key is held: it repeats
            Send(QEvent::KeyRelease, key, modifiers, true);
            Send(QEvent::KeyPress, key, modifiers, true);
        }
        QVERIFY2(!RunsOf(f.Form()).Active(), "the run started before Enter came up");
        QVERIFY(f.Button1->isDown());
        Send(QEvent::KeyRelease, key, modifiers);
        QVERIFY(RunsOf(f.Form()).Active());
        QCOMPARE(FocusName(), "Button3");
        Send(QEvent::KeyRelease, key, modifiers, true); // a late repeat reaches STOP
        Send(QEvent::KeyPress, key, modifiers, true);
        Send(QEvent::KeyRelease, key, modifiers);
        QVERIFY(!RunState.StopRequested);

        Type(key, modifiers); // a press of its own on STOP
        QVERIFY(RunState.StopRequested);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(f.Form()).Active(), RunTimeout);
        QCOMPARE(FocusName(), "Button1");
    }

    // Down on one button and up on another: neither is clicked.
    void enterUpOnAnotherButton() {
        QtForm1& f = *shown_->form;
        f.Button3->setFocus(Qt::TabFocusReason);
        Send(QEvent::KeyPress, Qt::Key_Return);
        f.Button1->setFocus(Qt::TabFocusReason);
        QVERIFY(!f.Button3->isDown());
        Send(QEvent::KeyRelease, Qt::Key_Return);
        QVERIFY(!RunsOf(f.Form()).Active());
        QVERIFY(!RunState.StopRequested);
        QVERIFY(shown_->boxes->texts.isEmpty());
    }

    // Tab visits the 25 controls of the tab order, and each shows the same ring around it while
    // it has the focus; the ring covers no other control.
    void everyTabStopShowsFocus() {
        QtForm1& f = *shown_->form;
        const QColor ring(255, 255, 255);
        QCOMPARE(FocusName(), "DirectoryListBox1");
        QStringList visited;
        QImage before = f.grab().toImage();
        for (int stop = 0; stop < 25; ++stop) {
            QWidget* control = QApplication::focusWidget();
            visited << control->objectName();
            const QRect around = control->geometry().adjusted(-1, -1, 1, 1);
            const QPoint marks[] = {{around.left(), around.center().y()},
                                    {around.right(), around.center().y()},
                                    {around.center().x(), around.top()},
                                    {around.center().x(), around.bottom()}};
            for (const QPoint& at : marks)
                QVERIFY2(before.pixelColor(at) == ring,
                         qPrintable(control->objectName() + " shows no focus ring"));
            for (QWidget* other : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != control && other->objectName() != "FocusRing" && other->isVisible())
                    QVERIFY2(!other->geometry().intersects(around.adjusted(-1, -1, 1, 1)),
                             qPrintable(control->objectName() + "'s ring covers " +
                                        other->objectName()));
            Type(Qt::Key_Tab);
            const QImage after = f.grab().toImage();
            for (const QPoint& at : marks)
                QVERIFY2(after.pixelColor(at) != ring,
                         qPrintable(control->objectName() + " keeps its ring"));
            before = after;
        }
        QCOMPARE(visited.size(), 25);
        QCOMPARE(FocusName(), "DirectoryListBox1");
    }

private:
    std::unique_ptr<ShownForm> shown_;
};

QObject* NewKeyboardTest() {
    return new KeyboardTest;
}

#include "keyboard_test.moc"
