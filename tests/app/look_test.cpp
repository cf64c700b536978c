// What a person sees of the window, measured on grabs of it: the compare buttons' captions idle
// and during a run, the open drive box, the tooltips; and what assistive technology learns of it.

#include "tests/app/AppTest.h"
#include "tests/support/Form1Inspection.h"

#include "app/Form1Layout.h"
#include "report/Display.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

constexpr int RunTimeout = 30000;

QAccessibleInterface* AccessibleOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

// The tooltip a control shows when the pointer rests on it, as a fresh one, grabbed; a null image
// when none shows.
QWidget* ShownTooltip(QWidget* control) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return nullptr;
    const QPoint at = control->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &help);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

QImage TooltipOf(QWidget* control) {
    QWidget* tip = ShownTooltip(control);
    return tip ? tip->grab().toImage() : QImage();
}

QString TooltipText(QWidget* control) {
    auto* tip = qobject_cast<QLabel*>(ShownTooltip(control));
    return tip ? tip->text() : QString();
}

QString Described(const char* name, const CaptionLook& look) {
    return QString("%1: caption %2 on face %3, %4:1")
        .arg(name, look.caption.name(), look.face.name())
        .arg(look.contrast, 0, 'f', 2);
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void init() { shown_ = std::make_unique<ShownForm>(); }
    void cleanup() { shown_.reset(); }

    // The yellow bold captions stand out from their face by at least 3 to 1; while a run lasts
    // the disabled buttons show it with dimmed captions, and after it they are as before.
    void compareCaptions() {
        QtForm1& f = *shown_->form;
        QPushButton* const compare[] = {f.Button1, f.Button2};
        CaptionLook idle[2];
        const QImage before = f.grab().toImage();
        for (int i = 0; i < 2; ++i) {
            idle[i] = CaptionOn(before, *compare[i]);
            qInfo("%s", qPrintable(Described("idle", idle[i])));
            QCOMPARE(idle[i].caption, QColor(255, 255, 0));
            QVERIFY2(idle[i].contrast >= 3, qPrintable(Described("idle", idle[i])));
        }

        BigTrees t;
        StartBigRun(f, t);
        QVERIFY(!f.Button1->isEnabled() && !f.Button2->isEnabled());
        const QImage running = f.grab().toImage();
        for (int i = 0; i < 2; ++i) {
            const CaptionLook look = CaptionOn(running, *compare[i]);
            qInfo("%s", qPrintable(Described("running", look)));
            // Grey, and well below the idle contrast, but still there.
            QVERIFY2(look.caption.hsvSaturation() < 64, qPrintable(Described("running", look)));
            QVERIFY2(look.contrast < idle[i].contrast * 0.6,
                     qPrintable(Described("running", look)));
            QVERIFY2(look.contrast > 1.5, qPrintable(Described("running", look)));
        }

        QTest::mouseClick(f.Button3, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled() && f.Button2->isEnabled(), RunTimeout);
        const QImage after = f.grab().toImage();
        for (int i = 0; i < 2; ++i)
            QCOMPARE(CaptionOn(after, *compare[i]).caption, idle[i].caption);
    }

    // In an open drive box the chosen drive's row is drawn in the highlight colours, readably.
    void openDriveBox() {
        for (DriveComboBox* box : {shown_->form->DriveComboBox1, shown_->form->DriveComboBox2}) {
            box->showPopup();
            QAbstractItemView* view = box->view();
            QTRY_VERIFY(view->isVisible());
            QTest::qWait(20); // its first paint
            const QModelIndex chosen = view->currentIndex();
            QCOMPARE(chosen.row(), box->currentIndex());
            const QImage image = view->viewport()->grab().toImage();
            const CaptionLook look = LookIn(image, view->visualRect(chosen));
            qInfo("%s", qPrintable(Described(qPrintable(box->objectName()), look)));
            QCOMPARE(look.face, view->palette().color(QPalette::Highlight));
            QVERIFY2(look.contrast >= 3, qPrintable(Described("highlighted row", look)));
            box->hidePopup();
        }
    }

    // Every control with a hint shows it in one and the same look.
    void oneTooltipLook() {
        QtForm1& f = *shown_->form;
        ShowCurrentName("name"); // the Current File box has one only while it shows a name
        QStringList hinted = {"Edit2"};
        for (const form::Hint& hint : form::Hints)
            hinted << hint.control;
        QString firstLook;
        for (const QString& name : hinted) {
            QWidget* control = f.findChild<QWidget*>(name);
            const QImage tip = TooltipOf(control);
            QVERIFY2(!tip.isNull(), qPrintable(name + " shows no tooltip"));
            const CaptionLook look = LookIn(tip, tip.rect().adjusted(1, 1, -1, -1));
            const QString seen = QString("border %1, background %2")
                                     .arg(tip.pixelColor(0, 0).name(), look.face.name());
            QVERIFY2(look.contrast >= 4.5, qPrintable(Described(qPrintable(name), look)));
            if (firstLook.isEmpty())
                firstLook = seen;
            QCOMPARE(name + ": " + seen, name + ": " + firstLook);
        }
        qInfo("every tooltip: %s", qPrintable(firstLook));
    }

    // The Current File box shows the entry's name as it is, which a long one fills only in part;
    // its tooltip and its description for assistive technology give the whole name.
    void wholeCurrentName() {
        const std::string name = "a name longer than the Current File box, "
                                 "so that the box shows only a part of it.txt";
        TempTree left, right, logs;
        left.file(name, "x");
        right.file(name, "x");
        QtForm1& f = *shown_->form;
        QCOMPARE(f.Edit2->toolTip(), "");
        Aim(f, left.root(), right.root(), logs.path("log"), logs.path("err"));
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(f.Form()).Active(), RunTimeout);
        const QString whole = QString::fromStdString(name);
        QCOMPARE(f.Edit2->text(), whole);
        QVERIFY(f.Edit2->fontMetrics().horizontalAdvance(whole) > f.Edit2->width());
        QCOMPARE(f.Edit2->toolTip(), whole);
        QCOMPARE(AccessibleOf(f.Edit2)->text(QAccessible::Description), whole);
        QCOMPARE(TooltipText(f.Edit2), whole);
    }

    // Each control has a name and a role for assistive technology, and the gauge its value.
    void accessible() {
        QtForm1& f = *shown_->form;
        const auto roleOf = [](QWidget* w) {
            return qobject_cast<QLabel*>(w)             ? QAccessible::StaticText
                   : qobject_cast<QLineEdit*>(w)        ? QAccessible::EditableText
                   : qobject_cast<QCheckBox*>(w)        ? QAccessible::CheckBox
                   : qobject_cast<QPushButton*>(w)      ? QAccessible::Button
                   : qobject_cast<DriveComboBox*>(w)    ? QAccessible::ComboBox
                   : qobject_cast<DirectoryListBox*>(w) ? QAccessible::List
                   : qobject_cast<Gauge*>(w)            ? QAccessible::ProgressBar
                                                        : QAccessible::NoRole;
        };
        int controls = 0;
        for (QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->objectName() == "FocusRing")
                continue;
            ++controls;
            QAccessibleInterface* a = AccessibleOf(w);
            QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(),
                     qPrintable(w->objectName() + " has no accessible name"));
            QCOMPARE(w->objectName() + ": " + QString::number(a->role()),
                     w->objectName() + ": " + QString::number(roleOf(w)));
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                QCOMPARE(a->state().readOnly, edit->isReadOnly());
        }
        QCOMPARE(controls, 25 + 1 + 17); // the tab stops, the gauge, the labels

        QAccessibleInterface* gauge = AccessibleOf(f.Gauge1);
        QAccessibleValueInterface* value = gauge->valueInterface();
        QVERIFY2(value, "the gauge has no value");
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        QCOMPARE(value->currentValue().toInt(), 0);
        f.Form().SetGaugeProgress(42);
        QCOMPARE(value->currentValue().toInt(), 42);
        QCOMPARE(gauge->text(QAccessible::Value), "42%");
    }

private:
    std::unique_ptr<ShownForm> shown_;
};

QObject* NewLookTest() {
    return new LookTest;
}

#include "look_test.moc"
