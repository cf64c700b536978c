// The window as it first shows: every control's place, size, tab position, text and hint, the
// fonts and colours, and the initial contents.

#include "tests/app/AppTest.h"

#include "app/qt/Volumes.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <filesystem>

namespace {

// Checks a newly shown window against fixed expectations. Qt Test calls the private slots and runs
// init and cleanup around each one, and around each row of controls_data, so text typed or set in
// one test never reaches the next. The table of controls drives controls(), which finds a widget
// by its object name and compares it with its row. Tab positions are not read from a property but
// worked out by walking Qt's focus chain, and both controls() and the count of tab stops rely on
// that walk.
QWidget* Control(QtForm1& form, const QString& name) {
    // findChild searches only below the form, so the form's own name has to be matched first. An
    // unknown name gives null.
    return form.objectName() == name ? &form : form.findChild<QWidget*>(name);
}

// The widgets that Tab visits, in order, starting from the first control.
QStringList TabChain(QtForm1& form) {
    QStringList names;
    QWidget* w = form.DirectoryListBox1;
    // The focus chain is a ring, so the walk ends on coming back to its start. The test stands at
    // the bottom because the first widget is also the end mark; tested at the top, the loop would
    // never run. The limit of 100 counts collected names, not steps.
    do {
        // The ring also holds widgets that Tab skips, such as labels, so these are filtered out.
        // isVisibleTo asks about visibility relative to the form and does not depend on the window
        // itself being on screen.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form))
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.DirectoryListBox1 && names.size() < 100);
    return names;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init() { shown_ = std::make_unique<ShownForm>(); }
    void cleanup() { shown_.reset(); }

    // The form is 632 by 453 as it always was; the window around it grows by the menu bar above
    // it and the status line below, and no more.
    void window() {
        QtForm1& f = *shown_->form;
        QtMainWindow& w = *shown_->window;
        QCOMPARE(f.objectName(), "Form1");
        QCOMPARE(f.window(), &w);
        QCOMPARE(w.windowTitle(), "TALVO Ver 2.0a");
        QCOMPARE(f.size(), QSize(632, 453));
        QCOMPARE(f.minimumSize(), QSize(632, 453));
        QCOMPARE(f.maximumSize(), QSize(632, 453));
        // These heights depend on style and font, so they are measured and the expected positions
        // built from them. With a menu bar of 22 the form starts at y 22 and the status line at
        // 475.
        const int menu = w.menuBar()->height(), status = w.statusBar()->height();
        // Without this, a collapsed bar of height 0 would still satisfy the sums below.
        QVERIFY(menu > 10 && status > 10);
        QCOMPARE(f.geometry(), QRect(0, menu, 632, 453));
        QCOMPARE(w.statusBar()->geometry(), QRect(0, menu + 453, 632, status));
        QCOMPARE(w.size(), QSize(632, menu + 453 + status));
        // Minimum and maximum equal to the current size mean that the user cannot resize the
        // window.
        QCOMPARE(w.minimumSize(), w.size());
        QCOMPARE(w.maximumSize(), w.size());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(f.palette().color(QPalette::Window), QColor(128, 128, 128));
        QVERIFY(f.autoFillBackground());
        QCOMPARE(f.font().pixelSize(), 10);
        QVERIFY(!f.font().bold());
        // QCOMPARE needs both sides to have the same type, hence the cast to the base class
        // pointer.
        QCOMPARE(ActiveWindow, static_cast<ReportWindow*>(&f.Form()));
        QCOMPARE(f.focusWidget(), f.DirectoryListBox1);
        const QRect screen = w.screen()->availableGeometry();
        // manhattanLength adds the horizontal and vertical distances: 25 across and 10 down give
        // 35 and pass, 25 and 20 give 45 and fail. The slack allows for window frames and
        // rounding.
        QVERIFY2((w.frameGeometry().center() - screen.center()).manhattanLength() <= 40,
                 "the window is not centred on the screen");
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("tab"); // -1: takes no focus
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // A null string, unlike "", makes controls() skip the text check. An empty "" is still
        // compared, so those boxes must start empty.
        const QString none; // no text to compare
        // The name serves both as the row's tag in test output and as the lookup key. The values
        // must be streamed in the order in which the columns were added.
        auto row = [](const char* name, QRect r, int tab, QString text, QString hint) {
            QTest::newRow(name) << QString(name) << r << tab << text << hint;
        };
        row("DirectoryListBox1", {7, 7, 282, 130}, 0, none,
            " HERE YOU SELECT WHICH DIRECTORY TO COMPARE ...");
        row("DriveComboBox1", {7, 144, 306, 19}, 1, none, "DRIVE SELECTION");
        row("DirectoryListBox2", {344, 7, 282, 130}, 2, none,
            " HERE YOU SELECT WHICH DIRECTORY TO COMPARE WITH ...");
        row("DriveComboBox2", {320, 144, 305, 19}, 3, none, "DRIVE SELECTION");
        row("Button1", {352, 416, 273, 33}, 4, "FULL COMPARE", "THIS COMPARES BYTES ...");
        // The log names depend on the environment, so their text is left to initialContents().
        row("Edit1", {64, 170, 225, 19}, 5, none, "COMPARISON RESULTS ...");
        row("Edit2", {88, 389, 225, 19}, 6, "", "");
        row("Edit3", {123, 252, 98, 19}, 7, "OK", "");
        row("Edit4", {408, 169, 217, 19}, 8, none, "COMPARISON ERRORS ... (NOT TOO MANY :-)");
        row("Edit5", {123, 224, 98, 19}, 9, "", "");
        row("Edit6", {123, 279, 98, 19}, 10, "", "");
        row("Edit7", {527, 307, 98, 19}, 11, "", "");
        row("Edit8", {123, 197, 98, 19}, 12, "", "");
        row("Edit9", {470, 252, 155, 19}, 13, "", "");
        row("Edit10", {470, 197, 155, 19}, 14, "", "");
        row("Edit11", {527, 279, 98, 19}, 15, "", "");
        row("Edit12", {527, 334, 98, 19}, 16, "", "");
        row("Edit13", {123, 307, 98, 19}, 17, "", "");
        row("Edit14", {123, 334, 98, 19}, 18, "", "");
        row("Edit15", {527, 362, 98, 19}, 19, "", "");
        row("Edit16", {470, 224, 155, 19}, 20, "", "");
        row("Edit17", {123, 362, 98, 19}, 21, "", "");
        row("Button2", {8, 416, 273, 33}, 22, "QUICK COMPARE",
            "THIS COMPARES ONLY SIZES AND ATTRIBUTES ...");
        row("CheckBox1", {320, 392, 305, 17}, 23, "Count Files and Bytes Before Comparing",
            "CHECK THIS IF YOU WANT TO COUNT FILES BEFORE COMPARING ...");
        row("Button3", {288, 416, 57, 33}, 24, "STOP", "");
        // -1 is what indexOf returns for a name missing from the tab chain, so these rows need no
        // special case.
        row("Gauge1", {296, 7, 41, 130}, -1, none, "");
        row("Label1", {7, 252, 92, 13}, -1, "Last I/O Status:", "");
        row("Label2", {7, 173, 50, 13}, -1, "Log File:", "");
        row("Label3", {7, 224, 65, 13}, -1, "Files Done:", "");
        row("Label4", {7, 279, 52, 13}, -1, "Files OK:", "");
        row("Label5", {324, 307, 84, 13}, -1, "Files Different:", "");
        row("Label6", {324, 252, 96, 13}, -1, "Bytes Compared:", "");
        row("Label7", {7, 197, 64, 13}, -1, "Total Files:", "");
        row("Label8", {324, 197, 69, 13}, -1, "Total Bytes:", "");
        row("Label9", {324, 174, 81, 13}, -1, "Error Log File:", "");
        row("Label10", {7, 392, 70, 13}, -1, "Current File:", "");
        row("Label11", {324, 279, 172, 13}, -1, "Files With Different Attributes:", "");
        row("Label12", {324, 334, 94, 13}, -1, "Files Not Found:", "");
        row("Label13", {7, 309, 61, 13}, -1, "I/O Errors:", "");
        row("Label14", {7, 334, 99, 13}, -1, "Total Directories:", "");
        row("Label15", {324, 362, 124, 13}, -1, "Directories not found:", "");
        row("Label16", {7, 362, 100, 13}, -1, "Directories Done:", "");
        row("Label17", {324, 224, 70, 13}, -1, "Bytes Done:", "");
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(int, tab);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QtForm1& f = *shown_->form;
        QWidget* w = Control(f, name);
        QVERIFY2(w, qPrintable("no control " + name));
        QCOMPARE(w->geometry(), geometry);
        // A direct child's geometry is in form coordinates, which is what the table holds.
        QCOMPARE(w->parentWidget(), &f);
        QCOMPARE(TabChain(f).indexOf(name), tab);
        QCOMPARE(w->toolTip(), hint);
        QVERIFY2(!w->accessibleName().isEmpty(), "no accessible name");
        if (text.isNull())
            return;
        QString shown;
        // The text getter differs by widget class. QAbstractButton covers the push buttons and the
        // check box alike.
        if (auto* label = qobject_cast<QLabel*>(w))
            shown = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            shown = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            shown = edit->text();
        QCOMPARE(shown, text);
    }

    // The table's tab positions run from 0 to 24. An extra stop after the last would shift none of
    // them, so only the count reveals it.
    void tabVisitsOnlyTheTable() { QCOMPARE(TabChain(*shown_->form).size(), 25); }

    void fontsAndColours() {
        QtForm1& f = *shown_->form;
        for (QLabel* label : f.findChildren<QLabel*>()) {
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pixelSize(), 10);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QCOMPARE(label->accessibleName(), label->text());
        }
        QVERIFY(f.CheckBox1->font().bold());
        QCOMPARE(f.CheckBox1->font().pixelSize(), 10);
        QCOMPARE(f.CheckBox1->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!f.CheckBox1->isChecked());
        for (QPushButton* compare : {f.Button1, f.Button2}) {
            QVERIFY(compare->font().bold());
            QCOMPARE(compare->font().pixelSize(), 11);
            QCOMPARE(compare->palette().color(QPalette::ButtonText), QColor(255, 255, 0));
        }
        QVERIFY(f.Button3->font().bold());
        QCOMPARE(f.Button3->font().pixelSize(), 16);
        // Compared with the form's own text colour, not a fixed one, so the two must stay equal.
        QCOMPARE(f.Button3->palette().color(QPalette::ButtonText),
                 f.palette().color(QPalette::WindowText));
        QCOMPARE(f.Button3->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(f.Gauge1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.Gauge1->MinValue(), 0);
        QCOMPARE(f.Gauge1->MaxValue(), 100);
        QCOMPARE(f.Gauge1->Progress(), 0);
    }

    void boxes() {
        QtForm1& f = *shown_->form;
        for (QLineEdit* edit : f.findChildren<QLineEdit*>()) {
            // Only the two log names can be typed over; the other boxes just display results.
            const bool editable = edit == f.Edit1 || edit == f.Edit4;
            QCOMPARE(edit->isReadOnly(), !editable);
            if (!editable)
                QCOMPARE(edit->cursor().shape(), Qt::ArrowCursor);
            // A one-pixel black border around the box's own background.
            const QImage image = edit->grab().toImage();
            // Samples the middle of the left and top edges, then the first pixel inside the
            // corner. For a 98 by 19 box grabbed at scale 1 these are (0, 9), (49, 0) and (1, 1).
            QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(Qt::black));
            QCOMPARE(image.pixelColor(image.width() / 2, 0), QColor(Qt::black));
            QCOMPARE(image.pixelColor(1, 1), edit->palette().color(QPalette::Base));
            QCOMPARE(edit->font().pixelSize(), 10);
        }
        QCOMPARE(f.Edit2->accessibleName(), "Current File");
        QCOMPARE(f.DirectoryListBox1->accessibleName(), "compare");
        QCOMPARE(f.DirectoryListBox2->accessibleName(), "compare with");
    }

    void initialContents() {
        QtForm1& f = *shown_->form;
        const std::string cwd = std::filesystem::current_path().string();
        QCOMPARE(f.DirectoryListBox1->Directory(), cwd);
        QCOMPARE(f.DirectoryListBox2->Directory(), cwd);
        // The drive boxes must agree with the lists from the start, without a user's choice to
        // bring them together.
        QCOMPARE(f.DriveComboBox1->Drive(), VolumeRootOf(cwd));
        QCOMPARE(f.DriveComboBox2->Drive(), VolumeRootOf(cwd));
        // Where the default logs go, and where the lists start in the program's own folder:
        // StartTest, in homes of its own.
        QVERIFY(f.Edit1->text().endsWith("/talvo.log"));
        QVERIFY(f.Edit4->text().endsWith("/talvo.err"));
    }

    // A start takes the log names as the boxes hold them then, as the file system's bytes.
    void logNamesAreTheBoxesBytes() {
        QtForm1& f = *shown_->form;
        // keyClicks types into the text already there, so the default name has to go first.
        f.Edit1->clear();
        QTest::keyClicks(f.Edit1, "/tmp/x.log");
        QCOMPARE(f.EditText(1), std::string("/tmp/x.log"));
        // One character in the box becomes two bytes, c3 a9, in the name handed to the file
        // system.
        f.Edit1->setText("/tmp/x\u00e9.log");
        QCOMPARE(f.EditText(1), std::string("/tmp/x\xc3\xa9.log"));
        f.Edit4->setText("err");
        QCOMPARE(f.EditText(4), std::string("err"));
    }

private:
    // Holds the window for a single test or table row; cleanup destroys it before init makes the
    // next.
    std::unique_ptr<ShownForm> shown_;
};

// The object has no parent, so deleting it is up to the caller.
QObject* NewLayoutTest() {
    return new LayoutTest;
}

#include "layout_test.moc"
