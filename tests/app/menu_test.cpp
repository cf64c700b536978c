// The menu bar and the status line of the real window, from the keyboard alone: each menu opened
// with Alt and its access key, each item chosen with its own; the settings file read at the
// start, kept and damaged; what the status line says of each run.

#include "tests/app/AppTest.h"
#include "tests/support/Form1Inspection.h"

#include "app/Form1Menu.h"
#include "core/RunState.h"
#include "tests/support/TempTree.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace {

constexpr int RunTimeout = 30000;

// What the desktop was asked to open, in place of its programs.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList paths;
public slots:
    void Open(const QUrl& url) { paths << url.toLocalFile(); }
};

// The offscreen platform makes a menu the active window once it has shown, when the menu has
// already closed again; a window system gives the activation back to the window. So does this,
// for the keys that follow.
void ActivateAgain(QWidget& window) {
    QCoreApplication::processEvents();
    if (!window.isVisible() || QApplication::activeWindow() == &window)
        return;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Alt and the menu's access key, then the item's access key, as a person types them.
void Choose(QtMainWindow& window, char menuKey, char itemKey) {
    ActivateAgain(window);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QTest::keyClick(focus, Qt::Key(Qt::Key_A + (menuKey - 'a')), Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(window.menuBar()->actions().contains(menu->menuAction()));
    QTest::keyClick(menu, Qt::Key(Qt::Key_A + (itemKey - 'a')));
    ActivateAgain(window);
}

QString Run(const QtMainWindow& w) {
    return w.StatusRun->text();
}
QString Rules(const QtMainWindow& w) {
    return w.StatusRules->text();
}
QString Note(const QtMainWindow& w) {
    return w.StatusNote->text();
}

} // namespace

class MenuTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        RunState.StopRequested = false;
        shown_ = std::make_unique<ShownForm>();
        QVERIFY(shown_->Activate());
    }
    void cleanup() { shown_.reset(); }

    // The menus and their items as the table gives them, each with its access key.
    void menus() {
        QStringList seen;
        for (QAction* menu : shown_->window->menuBar()->actions()) {
            seen << menu->text() + ":";
            for (QAction* item : menu->menu()->actions())
                seen << (item->isSeparator() ? "-"
                                             : item->text() + (item->isCheckable() ? "[ ]" : ""));
        }
        QCOMPARE(seen.join(' '), "&File: Open &Result Log Open &Error Log - E&xit "
                                 "&Options: &Comparison Rules... &Keep Log Names[ ] "
                                 "&Help: &Using TALVO - &About TALVO");
    }

    // Keep Log Names from the keyboard: ticked, the names kept when the window closes, and the
    // next window has them.
    void keepLogNames() {
        QtMainWindow& w = *shown_->window;
        Choose(w, 'o', 'k');
        QVERIFY(w.Form1->Form().KeepLogNames());
        w.Form1->Edit1->setText("/tmp/kept.log");
        const std::string settings = shown_->settings.path("talvo.conf");
        QVERIFY(w.close());
        QVERIFY(ReadWholeFile(settings).find("ResultLog=/tmp/kept.log") != std::string::npos);
        ShownForm again(settings);
        QCOMPARE(again.form->Edit1->text(), "/tmp/kept.log");
        auto* menu = again.window->menuBar()->findChild<QMenu*>("Options");
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QVERIFY(menu->findChild<QAction*>("Keep Log Names")->isChecked());
    }

    // The logs open in the desktop's program for them; one no run has written is a note.
    void openTheLogs() {
        OpenedFiles opened;
        QtMainWindow& w = *shown_->window;
        TempTree left, right, logs;
        left.file("a", "1");
        right.file("a", "2");
        Aim(*w.Form1, left.root(), right.root(), logs.path("r.log"), logs.path("r.err"));
        Choose(w, 'f', 'r');
        QCOMPARE(Note(w), QString::fromStdString(logs.path("r.log") +
                                                 ": no such file yet; a run writes it"));
        QTest::mouseClick(w.Form1->Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(w.Form1->Form()).Active(), RunTimeout);
        Choose(w, 'f', 'r');
        Choose(w, 'f', 'e');
        QCOMPARE(opened.paths, (QStringList{QString::fromStdString(logs.path("r.log")),
                                            QString::fromStdString(logs.path("r.err"))}));
    }

    void aboutAndExit() {
        QtMainWindow& w = *shown_->window;
        Choose(w, 'h', 'a');
        QTRY_COMPARE(shown_->boxes->texts.size(), 1);
        QVERIFY2(shown_->boxes->texts[0].startsWith("TALVO 2.0\n"),
                 qPrintable(shown_->boxes->texts[0]));
        QVERIFY(shown_->boxes->texts[0].contains("\nLicence: "));
        Choose(w, 'f', 'x');
        QTRY_VERIFY(!w.isVisible());
    }

    // What the status line says from the start to the end of each kind of run.
    void statusLine() {
        QtMainWindow& w = *shown_->window;
        const std::string settings = shown_->settings.path("talvo.conf");
        QCOMPARE(Rules(w), "Rules: exact");
        QCOMPARE(Note(w), QString::fromStdString("Settings: " + settings +
                                                 " does not exist yet: the defaults are used"));
        QCOMPARE(Run(w), "");
        TempTree left, right, logs;
        left.file("a", "1");
        right.file("a", "22");
        left.file("b", "x");
        Aim(*w.Form1, left.root(), right.root(), logs.path("log"), logs.path("err"));
        QTest::mouseClick(w.Form1->Button2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(w.Form1->Form()).Active(), RunTimeout);
        QVERIFY2(QRegularExpression("^Completed in [0-9]+\\.[0-9] s: 2 differences, 0 errors$")
                     .match(Run(w))
                     .hasMatch(),
                 qPrintable(Run(w)));
        QCOMPARE(Note(w), "");

        BigTrees t;
        StartBigRun(*w.Form1, t);
        QCOMPARE(Run(w), "FULL COMPARE running");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(w.Form1->Form()).Active(), RunTimeout);
        QCOMPARE(Run(w), "Stopped");

        // Refused: the same folder twice.
        Aim(*w.Form1, left.root(), left.root(), logs.path("log"), logs.path("err"));
        QTest::mouseClick(w.Form1->Button1, Qt::LeftButton);
        QTRY_COMPARE(shown_->boxes->texts.size(), 1);
        QCOMPARE(Run(w), "Not started: " + shown_->boxes->texts[0]);
        // A long text is drawn cut short in the line, whole in its tooltip: the window keeps its
        // size.
        const QSize size = w.size();
        w.Form1->Edit1->setText("/tmp/" + QString(300, 'x') + ".log");
        Choose(w, 'f', 'r');
        QVERIFY(Note(w).size() > 300);
        QCOMPARE(w.StatusNote->toolTip(), Note(w));
        QCOMPARE(w.size(), size);
    }

    // A settings file written by hand: its rules in force from the start, and in the run.
    void settingsWrittenByHand() {
        TempTree config;
        config.file("talvo.conf", "[Rules]\nIgnoreDirTimes = true\nExclude = *.tmp\n"
                                  "TimeTolerance = 2\n");
        ShownForm shown(config.path("talvo.conf"));
        QtMainWindow& w = *shown.window;
        QCOMPARE(Rules(w), "Rules: times within 2 s, folder times ignored, 1 exclusion");
        QCOMPARE(Note(w), "");
        TempTree left, right, logs;
        left.file("a", "1");
        right.file("a", "1");
        Aim(*w.Form1, left.root(), right.root(), logs.path("log"), logs.path("err"));
        QTest::mouseClick(w.Form1->Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(w.Form1->Form()).Active(), RunTimeout);
        QVERIFY(RunState.Rules.ignoreDirTimes);
        QCOMPARE(RunState.Rules.time.toleranceSeconds, 2);
        QCOMPARE(RunState.Rules.exclude, std::vector<std::string>{"*.tmp"});
    }

    // A damaged file: the window starts with the defaults and says so, without a box.
    void damagedSettings() {
        TempTree config;
        config.file("talvo.conf", "[Rules]\nTimeTolerance=2\n\x01\x02garbage\n");
        ShownForm shown(config.path("talvo.conf"));
        QtMainWindow& w = *shown.window;
        QVERIFY(w.isVisible());
        QCOMPARE(Rules(w), "Rules: exact");
        QCOMPARE(Note(w), QString::fromStdString(
                              "Settings: " + config.path("talvo.conf") +
                              ", line 3, is not a setting such as Key=value: the defaults are "
                              "used"));
        QTest::qWait(50);
        QVERIFY(shown.boxes->texts.isEmpty());
    }

    // Many lines of one reason: the one sentence that says which rule treats them as equal.
    void whatManyLinesShare() {
        QtMainWindow& w = *shown_->window;
        TempTree left, right, logs;
        for (int i = 0; i < 12; ++i) {
            std::string name = "f";
            name += std::to_string(i);
            left.file(name, "same", TempTree::DefaultTime + 3600);
            right.file(name, "same");
        }
        Aim(*w.Form1, left.root(), right.root(), logs.path("log"), logs.path("err"));
        QTest::mouseClick(w.Form1->Button2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!RunsOf(w.Form1->Form()).Active(), RunTimeout);
        QVERIFY(Run(w).endsWith(": 12 differences, 0 errors"));
        QCOMPARE(Note(w),
                 "12 lines are 1-hour shifts: Options > Comparison Rules > Another time zone");
    }

private:
    std::unique_ptr<ShownForm> shown_;
};

QObject* NewMenuTest() {
    return new MenuTest;
}

#include "menu_test.moc"
