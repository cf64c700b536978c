// Where the window starts, in homes of the test's own: the lists where the program was started,
// or in the documents folder when that is the program's own folder; the default logs in the
// desktop folder, or the documents folder, or the home, so that a first run can write them.

#include "tests/app/AppTest.h"

#include "app/qt/Volumes.h"
#include "tests/support/OutcomeTrees.h"
#include "tests/support/TestHome.h"

#include <QTest>

namespace {

constexpr int RunTimeout = 30000;

// A folder of the home by its name, "" for the home itself, or the folder started in ("start").
std::string Place(const TestHome& t, const TempTree& start, const QString& name) {
    if (name == "start")
        return start.root();
    return name.isEmpty() ? t.home.root() : t.home.path(name.toStdString());
}

} // namespace

class StartTest : public QObject {
    Q_OBJECT
private slots:
    void whereTheWindowStarts_data() {
        QTest::addColumn<bool>("inOwnFolder"); // started in the folder that holds the program
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("logs");
        QTest::newRow("elsewhere") << false << QStringList{"Desktop", "Documents"} << "start"
                                   << "Desktop";
        QTest::newRow("elsewhere, no desktop or documents") << false << QStringList{} << "start"
                                                            << "";
        QTest::newRow("in its own folder")
            << true << QStringList{"Desktop", "Documents"} << "Documents"
            << "Desktop";
        QTest::newRow("in its own folder, no desktop")
            << true << QStringList{"Documents"} << "Documents"
            << "Documents";
        QTest::newRow("in its own folder, no desktop or documents") << true << QStringList{} << ""
                                                                    << "";
    }

    void whereTheWindowStarts() {
        QFETCH(bool, inOwnFolder);
        QFETCH(QStringList, folders);
        QFETCH(QString, lists);
        QFETCH(QString, logs);
        TestHome t;
        TempTree start;
        for (const QString& folder : folders)
            t.home.dir(folder.toStdString());
        const StartedIn started(inOwnFolder ? TestProgramFolder() : start.root());
        ShownForm shown;
        QtForm1& f = *shown.form;
        const std::string listsIn = Place(t, start, lists);
        QCOMPARE(f.DirectoryListBox1->Directory(), listsIn);
        QCOMPARE(f.DirectoryListBox2->Directory(), listsIn);
        QCOMPARE(f.DriveComboBox1->Drive(), VolumeRootOf(listsIn));
        QCOMPARE(f.DriveComboBox2->Drive(), VolumeRootOf(listsIn));
        const std::string logsIn = Place(t, start, logs);
        QCOMPARE(f.EditText(1), logsIn + "/talvo.log");
        QCOMPARE(f.EditText(4), logsIn + "/talvo.err");
        QVERIFY(shown.boxes->texts.isEmpty());
    }

    // A home without a desktop folder: the first FULL COMPARE with the default log names runs
    // and writes its logs in the documents folder.
    void firstRunWithoutADesktop() {
        TestHome t;
        t.home.dir("Documents");
        TempTree left, right;
        BuildOneOfEachOutcome(left, right);
        ShownForm shown;
        QtForm1& f = *shown.form;
        f.DirectoryListBox1->SetDirectory(left.root());
        f.DirectoryListBox2->SetDirectory(right.root());
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shown.completions->count == 1, RunTimeout);
        QCOMPARE(shown.boxes->texts, QStringList{});
        QCOMPARE(t.home.read("Documents/talvo.log"),
                 OneOfEachOutcomeLines(left.root(), false, "\r\n"));
        QVERIFY(t.home.read("Documents/talvo.err") != "<missing>");
    }
};

QObject* NewStartTest() {
    return new StartTest;
}

#include "start_test.moc"
