// The rules dialog of the real window, from the keyboard alone: opened from the menu, each rule
// reached with its access key, a pattern added to the list and one removed, a preset chosen, a
// value refused, OK and Cancel; and OK during a run, which is for the next run.

#include "tests/app/AppTest.h"
#include "tests/support/Form1Inspection.h"

#include "app/qt/QtRulesDialog.h"
#include "core/RunState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr int RunTimeout = 30000;

// A key typed to whatever has the focus.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QTest::keyClick(focus, key, modifiers);
}

void TypeText(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString("nothing");
}

// Opens the dialog with Alt+O, C and runs body in it once it shows; body ends it (OK or Cancel),
// or it is cancelled after a while so that no test waits for ever.
void InTheDialog(const std::function<void(QtRulesDialog&)>& body) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QtRulesDialog*>(QApplication::activeModalWidget());
        if (ran || !dialog || !dialog->isVisible())
            return;
        // The offscreen platform may give the activation to the menu that opened the dialog,
        // once it has closed; a window system gives it to the dialog.
        if (QApplication::activeWindow() != dialog)
            return dialog->activateWindow();
        ran = true;
        QTimer::singleShot(20000, dialog, &QDialog::reject);
        body(*dialog);
    });
    poll.start();
    Type(Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C); // returns once it has closed
    QVERIFY2(ran, "the dialog did not show");
}

} // namespace

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        RunState.StopRequested = false;
        shown_ = std::make_unique<ShownForm>();
        QVERIFY(shown_->Activate());
    }
    void cleanup() { shown_.reset(); }

    // Every rule has its control, named by its key, its caption with the access key and its
    // explanation; the presets and the list's buttons are there.
    void everyRuleShows() {
        QtRulesDialog dialog(RulesFields{}, shown_->window.get());
        for (const RuleRow& row : RuleRows) {
            QWidget* control = dialog.findChild<QWidget*>(row.key);
            QVERIFY2(control, row.key);
            QCOMPARE(control->accessibleDescription(), QString::fromUtf8(row.explanation));
            bool explained = false;
            for (QLabel* label : dialog.findChildren<QLabel*>())
                explained = explained || label->text() == QString::fromUtf8(row.explanation);
            QVERIFY2(explained, row.key);
        }
        for (const char* name : {"Preset1", "Preset2", "Preset3", "AddPattern", "RemovePattern"})
            QVERIFY2(dialog.findChild<QPushButton*>(name), name);
    }

    // A preset, a value typed, a pattern added, a rule ticked, all by keys; Enter is OK. The rules
    // are the window's from then on, and kept.
    void chooseRulesByKeyboard() {
        InTheDialog([](QtRulesDialog& d) {
            // A button's access key clicks it a moment later, as the button is seen going down.
            Type(Qt::Key_U, Qt::AltModifier); // USB stick (FAT/exFAT)
            QTRY_COMPARE(d.Fields().timeTolerance, "2");
            QVERIFY(d.Fields().ignoreDirTimes);
            Type(Qt::Key_W, Qt::AltModifier); // Times within
            QCOMPARE(FocusName(), "TimeTolerance");
            Type(Qt::Key_A, Qt::ControlModifier);
            TypeText("3");
            Type(Qt::Key_A, Qt::AltModifier); // Add: a new row, ready to be typed
            QTRY_VERIFY(QApplication::focusWidget() &&
                        QApplication::focusWidget()->parentWidget() ==
                            d.findChild<QListWidget*>("Exclude")->viewport());
            TypeText("*.tmp");
            Type(Qt::Key_Return);             // the row is done
            Type(Qt::Key_P, Qt::AltModifier); // Also report entries only in the copy
            QTRY_VERIFY(d.findChild<QCheckBox*>("Extra")->isChecked());
            Type(Qt::Key_Return); // OK
        });
        TForm1& form = shown_->form->Form();
        QCOMPARE(RulesOf(form).time.toleranceSeconds, 3);
        QVERIFY(RulesOf(form).ignoreDirTimes && RulesOf(form).extra);
        QCOMPARE(RulesOf(form).exclude, std::vector<std::string>{"*.tmp"});
        QCOMPARE(shown_->window->StatusRules->text(),
                 "Rules: times within 3 s, folder times ignored, 1 exclusion, extra entries "
                 "reported");
        const std::string kept = ReadWholeFile(shown_->settings.path("talvo.conf"));
        QVERIFY2(kept.find("TimeTolerance=3\n") != std::string::npos, kept.c_str());
        QVERIFY2(kept.find("Exclude=*.tmp\n") != std::string::npos, kept.c_str());
    }

    // A value that cannot be taken: OK says why and the field has the focus; Esc cancels and
    // the rules stay as they were.
    void aValueRefused() {
        InTheDialog([](QtRulesDialog& d) {
            Type(Qt::Key_S, Qt::AltModifier); // Time shifts
            TypeText("25");
            Type(Qt::Key_Return);
            QVERIFY(d.isVisible());
            auto* error = d.findChild<QLabel*>("RulesError");
            QVERIFY(error->isVisible());
            QVERIFY2(error->text().startsWith("Time shifts (hours): "), qPrintable(error->text()));
            QCOMPARE(FocusName(), "TimeShift");
            Type(Qt::Key_Escape);
        });
        QVERIFY(Exact(RulesOf(shown_->form->Form())));
        QCOMPARE(ReadWholeFile(shown_->settings.path("talvo.conf")), "<missing>");
    }

    // A pattern removed from the list, and every other rule cleared by the Exact preset.
    void removeAndExact() {
        RulesFields fields;
        fields.exclude = {"*.tmp", "*.bak"};
        fields.ignoreCase = true;
        QtRulesDialog dialog(fields, shown_->window.get());
        dialog.show();
        dialog.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        Type(Qt::Key_X, Qt::AltModifier); // Exclude: the list
        QCOMPARE(FocusName(), "Exclude");
        Type(Qt::Key_Home);
        Type(Qt::Key_R, Qt::AltModifier); // Remove
        QTRY_COMPARE(dialog.Fields().exclude, std::vector<std::string>{"*.bak"});
        Type(Qt::Key_Z, Qt::AltModifier); // Another time zone: the names' rules stay
        QTRY_COMPARE(dialog.Fields().timeShift, "1,2");
        QVERIFY(dialog.Fields().ignoreCase);
        Type(Qt::Key_T, Qt::AltModifier); // Exact (defaults)
        QTRY_VERIFY(dialog.Fields() == FieldsOf(CompareRules{}));
    }

    // OK during a run: the run keeps its rules, the status line says what the next run has, and
    // the next run has them.
    void okDuringARunIsForTheNext() {
        BigTrees t;
        QtForm1& f = *shown_->form;
        StartBigRun(f, t);
        QVERIFY(RunsOf(f.Form()).Active());
        InTheDialog([](QtRulesDialog& d) {
            Type(Qt::Key_Z, Qt::AltModifier);
            QTRY_COMPARE(d.Fields().timeShift, "1,2");
            Type(Qt::Key_Return);
        });
        QVERIFY(!TimeRulesActive(RunState.Rules.time));
        QCOMPARE(shown_->window->StatusRules->text(),
                 "Rules: exact; from the next run: times within 2 s, shifts of 1 h and 2 h, "
                 "folder times ignored");
        f.Button3->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(f.Form()).Active(), RunTimeout);
        QCOMPARE(shown_->window->StatusRules->text(),
                 "Rules: times within 2 s, shifts of 1 h and 2 h, folder times ignored");
        QTRY_VERIFY(!RunsOf(f.Form()).HoldsWorker());
        StartBigRun(f, t);
        QCOMPARE(RunState.Rules.time.shiftSeconds, (std::vector<int64_t>{3600, 7200}));
        f.Button3->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(f.Form()).Active(), RunTimeout);
    }

private:
    std::unique_ptr<ShownForm> shown_;
};

QObject* NewRulesTest() {
    return new RulesTest;
}

#include "rules_test.moc"
