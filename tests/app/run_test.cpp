// Runs started, stopped and failing through the window's own controls, on real trees.

#include "tests/app/AppTest.h"
#include "tests/support/Form1Inspection.h"

#include "core/RunState.h"
#include "platform/fs.h"
#include "tests/support/OutcomeTrees.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <QApplication>
#include <QTest>
#include <cerrno>

namespace {

constexpr int RunTimeout = 30000; // ms; a run here takes a fraction of a second

// A left and a right tree with one entry of each kind of outcome, and a folder for the logs.
struct Trees {
    TempTree left, right, logs;
    Trees() { BuildOneOfEachOutcome(left, right); }
    std::string log() const { return logs.path("talvo.log"); }
    std::string err() const { return logs.path("talvo.err"); }
    std::string expectedLog(bool quick) const {
        return OneOfEachOutcomeLines(left.root(), quick, "\r\n");
    }
};

} // namespace

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        RunState.LastIOStatus = 0;
        threads_ = ThreadsInProcess();
        shown_ = std::make_unique<ShownForm>();
    }
    void cleanup() {
        shown_.reset();
        SetReadFault("", 0, 0);
        QCOMPARE(ThreadsInProcess(), threads_);
    }

    void compare_data() {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("countFirst");
        QTest::addColumn<QString>("counters");
        QTest::addColumn<int>("gauge");
        QTest::newRow("FULL COMPARE") << false << false
                                      << "Edit5=7 Edit6=2 Edit7=1 Edit8=0 Edit9=13 Edit10=0 "
                                         "Edit11=2 Edit12=2 Edit13=0 Edit14=0 Edit15=1 "
                                         "Edit16=26 Edit17=3"
                                      << 0;
        QTest::newRow("QUICK COMPARE") << true << false
                                       << "Edit5=7 Edit6=3 Edit7=0 Edit8=0 Edit9=13 Edit10=0 "
                                          "Edit11=2 Edit12=2 Edit13=0 Edit14=0 Edit15=1 "
                                          "Edit16=26 Edit17=3"
                                       << 0;
        QTest::newRow("FULL COMPARE, counted first")
            << false << true
            << "Edit5=7 Edit6=2 Edit7=1 Edit8=7 Edit9=13 Edit10=26 Edit11=2 Edit12=2 Edit13=0 "
               "Edit14=3 Edit15=1 Edit16=26 Edit17=3"
            << 100;
    }

    // One click, one run to its end: the logs byte for byte and the boxes as the run left them.
    void compare() {
        QFETCH(bool, quick);
        QFETCH(bool, countFirst);
        QFETCH(QString, counters);
        QFETCH(int, gauge);
        Trees t;
        QtForm1& f = *shown_->form;
        Aim(f, t.left.root(), t.right.root(), t.log(), t.err());
        if (countFirst)
            QTest::mouseClick(f.CheckBox1, Qt::LeftButton);
        QCOMPARE(f.CheckBox1->isChecked(), countFirst);
        QTest::mouseClick(quick ? f.Button2 : f.Button1, Qt::LeftButton);
        QVERIFY(!f.Button1->isEnabled() && !f.Button2->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled() && f.Button2->isEnabled(), RunTimeout);
        QCOMPARE(shown_->completions->count, 1);
        QCOMPARE(CounterBoxes(f), counters);
        QCOMPARE(CounterBoxes(f), RunStateAsBoxes());
        const std::string log = ReadWholeFile(t.log());
        const QString diff = LogDifference(t.expectedLog(quick), log);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(ReadWholeFile(t.err()), std::string());
        QCOMPARE(f.Edit3->text(), "OK");
        QCOMPARE(f.Gauge1->Progress(), gauge);
        QCOMPARE(f.DirectoryListBox1->Directory(), t.left.root());
        QCOMPARE(f.DirectoryListBox2->Directory(), t.right.root());
        QVERIFY(!f.Edit2->text().isEmpty());
        QVERIFY(shown_->boxes->texts.isEmpty());
        QTest::qWait(50); // nothing more is on its way
        QCOMPARE(shown_->completions->count, 1);
    }

    void failedStart_data() {
        QTest::addColumn<QString>("log"); // relative to the logs folder
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("logAfter"); // what talvo.log and talvo.err then hold
        QTest::addColumn<QString>("errAfter");
        QTest::addColumn<QString>("failed"); // the log the box names; "" for an empty name
        QTest::newRow("log folder missing") << "missing/talvo.log"
                                            << "talvo.err"
                                            << "kept"
                                            << "kept"
                                            << "missing/talvo.log";
        QTest::newRow("empty Log File box") << ""
                                            << "talvo.err"
                                            << "kept"
                                            << "kept"
                                            << "";
        // Both logs are opened before either is emptied: the result log is left as it was.
        QTest::newRow("error log folder missing") << "talvo.log"
                                                  << "missing/talvo.err"
                                                  << "kept"
                                                  << "kept"
                                                  << "missing/talvo.err";
    }

    // No run starts: the box tells why, and the window is as it was but for the gauge.
    void failedStart() {
        QFETCH(QString, log);
        QFETCH(QString, err);
        QFETCH(QString, logAfter);
        QFETCH(QString, errAfter);
        QFETCH(QString, failed);
        Trees t;
        QtForm1& f = *shown_->form;
        Aim(f, t.left.root(), t.right.root(), t.log(), t.err());
        f.CheckBox1->setChecked(true);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
        QVERIFY(f.Gauge1->Progress() > 0);
        const QString before = CounterBoxes(f);
        t.logs.file("talvo.log", "kept");
        t.logs.file("talvo.err", "kept");
        const std::string folder = t.logs.root() + "/";
        f.Edit1->setText(log.isEmpty() ? log : QString::fromStdString(folder) + log);
        f.Edit4->setText(QString::fromStdString(folder) + err);

        QTest::mouseClick(f.Button1, Qt::LeftButton);
        // The box names the log that failed.
        const QString named =
            failed.isEmpty() ? QString("(an empty name)") : QString::fromStdString(folder) + failed;
        QCOMPARE(shown_->boxes->texts, QStringList{named + ": No such file or directory"});
        QVERIFY2(shown_->boxes->pointerNormalEachTime, "the busy pointer showed with the box");
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(f.Button1->isEnabled() && f.Button2->isEnabled());
        QCOMPARE(f.Gauge1->Progress(), 0);
        QCOMPARE(CounterBoxes(f), before);
        QVERIFY(!RunsOf(f.Form()).HoldsWorker());
        QCOMPARE(QString::fromStdString(ReadWholeFile(t.log())), logAfter);
        QCOMPARE(QString::fromStdString(ReadWholeFile(t.err())), errAfter);
        QCOMPARE(shown_->completions->count, 1);
    }

    // Both lists start on one folder: a first click without choosing is refused in the error
    // box, before either log is touched.
    void sameFolderOnBothSides() {
        Trees t;
        t.logs.file("talvo.log", "kept");
        t.logs.file("talvo.err", "kept");
        QtForm1& f = *shown_->form;
        f.Edit1->setText(QString::fromStdString(t.log()));
        f.Edit4->setText(QString::fromStdString(t.err()));
        const QString folder = QString::fromStdString(f.ListDirectory(Side::Right));
        QCOMPARE(QString::fromStdString(f.ListDirectory(Side::Left)), folder);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QCOMPARE(shown_->boxes->texts, QStringList{folder + ": the two trees are the same folder"});
        QVERIFY(f.Button1->isEnabled() && f.Button2->isEnabled());
        QVERIFY(!RunsOf(f.Form()).HoldsWorker());
        QCOMPARE(ReadWholeFile(t.log()), std::string("kept"));
        QCOMPARE(ReadWholeFile(t.err()), std::string("kept"));
    }

    void stopDuringRun_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("STOP") << false;
        QTest::newRow("Esc") << true;
    }

    // The run ends early, with one completion, and the buttons come back.
    void stopDuringRun() {
        QFETCH(bool, escape);
        BigTrees t;
        QtForm1& f = *shown_->form;
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Aim(f, t);
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QVERIFY(!f.Button1->isEnabled());
        if (escape)
            QTest::keyClick(f.DirectoryListBox1, Qt::Key_Escape);
        else
            QTest::mouseClick(f.Button3, Qt::LeftButton);
        QVERIFY(RunState.StopRequested);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled() && f.Button2->isEnabled(), RunTimeout);
        QCOMPARE(shown_->completions->count, 1);
        QVERIFY2(RunState.BytesCompared < BigTrees::FileSize, "the run went to its end");
        QCOMPARE(CounterBoxes(f), RunStateAsBoxes());
    }

    // STOP while idle only sets the request; the next start clears it and runs to the end.
    void stopWhileIdle() {
        Trees t;
        QtForm1& f = *shown_->form;
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        QVERIFY(RunState.StopRequested);
        QVERIFY(f.Button1->isEnabled());
        Aim(f, t.left.root(), t.right.root(), t.log(), t.err());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
        const QString diff = LogDifference(t.expectedLog(false), ReadWholeFile(t.log()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(f.Edit5->text(), "7");
    }

    // Each start zeroes the counters and empties both logs; the status box keeps "I/O Error".
    void twoRunsInARow() {
        Trees t;
        TempTree pipes;
        pipes.fifo("pipe");
        TempTree partner;
        partner.file("pipe", "");
        QtForm1& f = *shown_->form;
        Aim(f, pipes.root(), partner.root(), t.log(), t.err());
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button2->isEnabled(), RunTimeout);
        QCOMPARE(ReadWholeFile(t.log()), std::string("IOerr./pipe\r\n"));
        QCOMPARE(ReadWholeFile(t.err()), "I/O Error reading " + pipes.path("pipe") + "\r\n");
        QCOMPARE(f.Edit3->text(), "I/O Error");
        QCOMPARE(f.Edit13->text(), "1");

        Aim(f, t.left.root(), t.right.root(), t.log(), t.err());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
        QCOMPARE(shown_->completions->count, 2);
        const QString diff = LogDifference(t.expectedLog(false), ReadWholeFile(t.log()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(ReadWholeFile(t.err()), std::string());
        QCOMPARE(f.Edit13->text(), "0");
        QCOMPARE(f.Edit5->text(), "7");
        QCOMPARE(f.Edit3->text(), "I/O Error");
    }

    // A failure inside the worker, a result log that cannot take a line: the error box, then
    // the completion. (A file that cannot be read is no failure of the run.)
    void workerFailure() {
        Trees t;
        QtForm1& f = *shown_->form;
        Aim(f, t.left.root(), t.right.root(), "/dev/full", t.err());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled() && f.Button2->isEnabled(), RunTimeout);
        QCOMPARE(shown_->boxes->texts.size(), 1);
        QCOMPARE(shown_->boxes->texts[0], QString("/dev/full: No space left on device"));
        QCOMPARE(shown_->completions->count, 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(CounterBoxes(f), RunStateAsBoxes());
    }

    // Many quick entries: after the run the boxes hold exactly what the last calls set.
    void finalValuesAfterFastRun() {
        TempTree left, right, logs;
        for (int i = 0; i < 400; ++i) {
            const std::string name = std::string("f").append(std::to_string(i));
            left.file(name, name);
            if (i % 3)
                right.file(name, i % 2 ? name : "other");
        }
        std::string last;
        {
            DirListing listing(left.root());
            for (DirEntry e; listing.Next(e);)
                if (e.name != "." && e.name != "..")
                    last = e.name;
        }
        QtForm1& f = *shown_->form;
        Aim(f, left.root(), right.root(), logs.path("log"), logs.path("err"));
        QTest::mouseClick(f.Button2, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button2->isEnabled(), RunTimeout);
        QCOMPARE(CounterBoxes(f), RunStateAsBoxes());
        QCOMPARE(f.Edit5->text(), "400");
        QCOMPARE(f.Edit2->text(), QString::fromStdString(last));
    }

private:
    std::unique_ptr<ShownForm> shown_;
    int threads_ = 0; // of the process before each test
};

QObject* NewRunTest() {
    return new RunTest;
}

#include "run_test.moc"
