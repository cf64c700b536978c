// What the window tells the desktop when a run ends while the user works in another window: a
// notification of a run that took longer than the form's NotifyRunsLongerThan, on a stand-in
// notification server on a private session bus.

#include "tests/app/AppTest.h"

#include "tests/support/StandInBus.h"
#include "tests/support/TempTree.h"

#include <QTest>
#include <QWidget>
#include <chrono>

namespace {

// An upper limit for a hung run; the wait ends as soon as Button1 is enabled.
constexpr int RunTimeout = 30000; // ms

using namespace std::chrono_literals;

enum class Front { ThisWindow, AnotherWindow };
enum class End { Completed, Stopped, Failed };

} // namespace

// QFETCH and addColumn carry these enums as Qt metatypes. The macro specialises a Qt template, so
// it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Front)
Q_DECLARE_METATYPE(End)

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The server is up before the form is built, and cleanup takes them down in the reverse
        // order, so the form never outlives its server there.
        server_ = std::make_unique<StandInBus>(StandInBus::Service::Notifications);
        shown_ = std::make_unique<ShownForm>();
    }
    void cleanup() {
        shown_.reset();
        server_.reset();
    }

    void runEnd_data() {
        QTest::addColumn<End>("end");
        QTest::addColumn<Front>("front");
        QTest::addColumn<bool>("longRun"); // longer than the form waits for
        QTest::addColumn<QString>("notified");
        const QString from = "notify 1 TALVO|talvo|TALVO|";
        QTest::newRow("completed, behind another window")
            << End::Completed << Front::AnotherWindow << true
            << from + "Completed: 1 difference, 0 errors|-1";
        QTest::newRow("stopped, behind another window")
            << End::Stopped << Front::AnotherWindow << true << from + "Stopped|-1";
        QTest::newRow("failed, behind another window")
            << End::Failed << Front::AnotherWindow << true
            << from + "Failed: /dev/full: No space left on device|-1";
        QTest::newRow("completed in front") << End::Completed << Front::ThisWindow << true << "";
        QTest::newRow("stopped in front") << End::Stopped << Front::ThisWindow << true << "";
        // The counterpart of the first row: only the length of the run differs, so it shows that
        // the threshold alone can hold the notification back.
        QTest::newRow("a short run behind another window")
            << End::Completed << Front::AnotherWindow << false << "";
    }

    void runEnd() {
        QFETCH(End, end);
        QFETCH(Front, front);
        QFETCH(bool, longRun);
        QFETCH(QString, notified);
        QtForm1& f = *shown_->form;
        // The threshold moves instead of the run's length: any run exceeds 0s and none here lasts
        // an hour, so neither case has to wait.
        f.NotifyRunsLongerThan = longRun ? 0s : std::chrono::steady_clock::duration(1h);
        BigTrees big;
        TempTree left, right, logs;
        // A file on the left only yields the one difference that the completed row expects. It
        // also makes the run write a result line, which the failed row needs: /dev/full can be
        // opened, but writing to it reports a full device.
        left.file("only-left", "1");
        if (end == End::Stopped)
            Aim(f, big);
        else
            Aim(f, left.root(), right.root(),
                end == End::Failed ? "/dev/full" : logs.path("talvo.log"), logs.path("talvo.err"));
        // Done for every row, so that behind another window the form has had the front and lost
        // it.
        QVERIFY(shown_->Activate());
        QWidget other;
        if (front == Front::AnotherWindow) {
            // The user has turned to another window.
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        // The big pair keeps the run going long enough for this click to reach it.
        if (end == End::Stopped)
            QTest::mouseClick(f.Button3, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
        // Button1 is also enabled before a run, so the wait above could pass without one; the
        // count proves that exactly one run ended.
        QCOMPARE(shown_->completions->count, 1);
        // The whole list is compared, so a second notification fails a row just as a missing one
        // does.
        const std::vector<std::string> expected =
            notified.isEmpty() ? std::vector<std::string>{}
                               : std::vector<std::string>{notified.toStdString()};
        QCOMPARE(server_->Events(), expected);
    }

    // Without a notification server the run ends as ever.
    void noServer() {
        // init has started a server and built the form with it; both the server and its address
        // are replaced before the run, so the notification has nowhere to go.
        server_.reset();
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoBusAddress().c_str());
        QtForm1& f = *shown_->form;
        // With 0s and another window in front, this run meets the conditions under which runEnd
        // expects a notification.
        f.NotifyRunsLongerThan = 0s;
        TempTree left, right, logs;
        left.file("only-left", "1");
        Aim(f, left.root(), right.root(), logs.path("talvo.log"), logs.path("talvo.err"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
        QCOMPARE(shown_->completions->count, 1);
        // The failed notification must not surface as an error box either.
        QVERIFY(shown_->boxes->texts.isEmpty());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    std::unique_ptr<StandInBus> server_;
    std::unique_ptr<ShownForm> shown_;
};

// Lets a runner create the test without seeing its class. The object has no parent, so the caller
// owns it.
QObject* NewDesktopTest() {
    return new DesktopTest;
}

#include "desktop_test.moc"
