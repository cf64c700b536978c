// The window thread's calls, and a window that closes or goes while its run is under way.

#include "tests/app/AppTest.h"
#include "tests/support/Form1Inspection.h"

#include "core/RunState.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <QApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int RunTimeout = 30000;

} // namespace

class LifetimeTest : public QObject {
    Q_OBJECT
private slots:
    void init() { threads_ = ThreadsInProcess(); }
    void cleanup() { QCOMPARE(ThreadsInProcess(), threads_); }

    void sendRunsOnTheWindowThreadAndWaits() {
        QtWindowThread window;
        std::atomic<bool> returned = false;
        std::thread::id ranOn;
        std::thread sender([&] {
            window.Send([&] { ranOn = std::this_thread::get_id(); });
            returned = true;
        });
        QTRY_VERIFY(returned);
        sender.join();
        QCOMPARE(ranOn, std::this_thread::get_id());
    }

    // A Send waiting for a window thread that never gets to it is woken by Close and runs nothing.
    void closeWakesWaitingSend() {
        QtWindowThread window;
        std::atomic<bool> ran = false, returned = false;
        std::thread sender([&] {
            window.Send([&] { ran = true; });
            returned = true;
        });
        std::this_thread::sleep_for(50ms); // the window thread is busy and takes no call
        QVERIFY(!returned);
        window.Close();
        sender.join();
        QVERIFY(returned);
        window.Send([&] { ran = true; }); // on this thread: runs at once
        QVERIFY(ran);
        ran = false;
        std::thread late([&] { window.Send([&] { ran = true; }); });
        late.join();
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    // Posts made after Close still run, so that a worker's release is never lost.
    void postsRunAfterClose() {
        QtWindowThread window;
        window.Close();
        int runs = 0;
        std::thread poster([&] { window.Post([&] { ++runs; }); });
        poster.join();
        QTRY_COMPARE(runs, 1);
    }

    // The run is asked to stop, no completion reaches the closed window, the worker is gone
    // within a second.
    void closeDuringRun() {
        BigTrees t;
        ShownForm shown;
        QtForm1& f = *shown.form;
        StartBigRun(f, t);
        QVERIFY(!f.Button1->isEnabled());
        QVERIFY(RunsOf(f.Form()).HoldsWorker());
        const auto start = std::chrono::steady_clock::now();
        QVERIFY(shown.window->close());
        QVERIFY(RunState.StopRequested);
        QVERIFY2(!RunsOf(f.Form()).HoldsWorker(), "the close left the worker behind");
        QVERIFY2(std::chrono::steady_clock::now() - start < 1000ms,
                 "the worker outlived its window by a second");
        qInfo("worker gone %lld ms after the close",
              (long long)std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count());
        QTest::qWait(20);
        QCOMPARE(shown.completions->count, 0);
        QVERIFY(!f.Button1->isEnabled());
    }

    // Destroying the window during a run stops it and waits for its worker first.
    void destroyDuringRun() {
        BigTrees t;
        auto shown = std::make_unique<ShownForm>();
        StartBigRun(*shown->form, t);
        QVERIFY(RunsOf(shown->form->Form()).HoldsWorker());
        QVERIFY(ThreadsInProcess() > threads_); // the worker, and readers ahead of its walk
        shown.reset();
        QCOMPARE(ThreadsInProcess(), threads_);
        QCOMPARE(ActiveWindow, nullptr);
    }

    // Windows made one after the other each run on their own.
    void windowsInARow() {
        TempTree left, right, logs;
        left.file("a", "1");
        right.file("a", "2");
        for (int i = 0; i < 3; ++i) {
            ShownForm shown;
            QtForm1& f = *shown.form;
            QCOMPARE(ActiveWindow, static_cast<ReportWindow*>(&f.Form()));
            f.DirectoryListBox1->SetDirectory(left.root());
            f.DirectoryListBox2->SetDirectory(right.root());
            f.Edit1->setText(QString::fromStdString(logs.path("log")));
            f.Edit4->setText(QString::fromStdString(logs.path("err")));
            QTest::mouseClick(f.Button1, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
            QCOMPARE(ReadWholeFile(logs.path("log")), std::string("<>   ./a\r\n"));
            QCOMPARE(f.Edit7->text(), "1");
        }
    }

private:
    int threads_ = 0; // of the process before each test
};

QObject* NewLifetimeTest() {
    return new LifetimeTest;
}

#include "lifetime_test.moc"
