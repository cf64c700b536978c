// The window's rows of the fault suite: the real QtForm1, offscreen, driven by its controls. Each
// row builds its trees, starts FULL COMPARE, may strike once the window shows the name "big" in
// Current File and Bytes Compared has moved (so, during a long compare, with both files open), and
// states what the logs hold, what the error box said, and that the compare buttons are back.

#include "app/qt/QtForm1.h"
#include "core/RunState.h"
#include "tests/faults/HostileTrees.h"
#include "tests/support/Form1Inspection.h"
#include "tests/support/NamedRows.h"
#include "tests/support/qt/ErrorBoxWatcher.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long long TwoGiB = 2LL << 30;

// The texts of the error boxes answered so far, as bytes.
std::vector<std::string> BoxTexts(const ErrorBoxWatcher& boxes) {
    std::vector<std::string> texts;
    for (const QString& text : boxes.texts)
        texts.push_back(text.toStdString());
    return texts;
}

QString FromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// A directory d, newer on the left, holding an equal pair of 2 GiB sparse files "big": long
// enough to strike during, and d's line comes only after it.
void LongPair(RunCase& c) {
    c.left.dir("d"), c.right.dir("d");
    c.left.sparse("d/big", TwoGiB);
    c.right.sparse("d/big", TwoGiB);
    c.left.setTime("d", TempTree::DefaultTime + 60);
    c.right.setTime("d", TempTree::DefaultTime);
}

void ListsAtTheTop(QtForm1& f, RunCase& c) {
    EXPECT_EQ(f.DirectoryListBox1->Directory(), c.left.root());
    EXPECT_EQ(f.DirectoryListBox2->Directory(), c.right.root());
}

struct WindowRow {
    const char* name;
    void (*build)(RunCase&);
    void (*during)(QtForm1&, RunCase&) = nullptr; // once "big" is being read
    std::string logName = "";                     // "" for the usual one in the logs folder
    std::optional<std::string> resultLog = "";    // nullopt: not checked
    std::optional<std::string> errorLog = "";
    std::string box = "";                        // the error box's text; "" for no box
    void (*extra)(QtForm1&, RunCase&) = nullptr; // what else the row must hold
};

const WindowRow Rows[] = {
    {.name = "ResultLogOnFullDisk",
     .build = [](RunCase& c) { c.left.file("a", "x"); },
     .logName = "/dev/full",
     .resultLog = std::nullopt,
     .box = "/dev/full: No space left on device"},
    // The run keeps to the log it opened at its start: deleted, it takes the lines all the same.
    {.name = "ResultLogDeletedDuringRun",
     .build = LongPair,
     .during = [](QtForm1&, RunCase& c) { unlink(c.logs.path("talvo.log").c_str()); },
     .resultLog = "<missing>"},
    // The log boxes cannot be typed into during a run, and are editable again after it.
    {.name = "LogFileBoxTypedIntoDuringRun",
     .build =
         [](RunCase& c) {
             LongPair(c);
             c.logs.file("other.log", "kept\r\n");
         },
     .during =
         [](QtForm1& f, RunCase& c) {
             EXPECT_TRUE(f.Edit1->isReadOnly() && f.Edit4->isReadOnly());
             f.Edit1->setFocus();
             f.Edit1->selectAll();
             QTest::keyClicks(f.Edit1, FromBytes(c.logs.path("other.log")));
             EXPECT_EQ(f.Edit1->text(), FromBytes(c.logs.path("talvo.log")));
         },
     .resultLog = Line("  N  ./d/"),
     .extra =
         [](QtForm1& f, RunCase& c) {
             EXPECT_FALSE(f.Edit1->isReadOnly() || f.Edit4->isReadOnly());
             EXPECT_EQ(c.logs.read("other.log"), "kept\r\n");
         }},
    // The folder being compared goes, or goes elsewhere: no error box, the run completes, and
    // the lists, which cannot show it any more, end at the top folders as after any run. Whether
    // the walk was still in the removed folder's listing (an error line for it) or already past
    // it depends on how far the readers were: the fault suite's rows, which remove it at a chosen
    // point, say which lines each gives.
    {.name = "FolderRemovedDuringRun",
     .build = LongPair,
     .during = [](QtForm1&, RunCase& c) { std::filesystem::remove_all(c.left.path("d")); },
     .resultLog = Line("  N  ./d/"),
     .errorLog = std::nullopt,
     .extra = ListsAtTheTop},
    {.name = "FolderMovedDuringRun",
     .build = LongPair,
     .during = [](QtForm1&,
                  RunCase& c) { std::filesystem::rename(c.left.path("d"), c.logs.path("moved")); },
     .resultLog = Line("  N  ./d/"),
     .extra = ListsAtTheTop},
    {.name = "OddNamesShownAndEntered",
     .build =
         [](RunCase& c) {
             c.left.dir("dir\nx\xff"), c.right.dir("dir\nx\xff");
             c.left.file("dir\nx\xff/f\tg", "aaa"), c.right.file("dir\nx\xff/f\tg", "bbb");
         },
     .resultLog = Line("<>   ./dir\\012x\xff/f\\011g"),
     .extra =
         [](QtForm1& f, RunCase& c) {
             EXPECT_EQ(f.Edit2->text(), FromBytes("f\tg"));
             const std::string odd = c.left.path("dir\nx\xff");
             f.DirectoryListBox1->SetDirectory(odd);
             EXPECT_EQ(f.DirectoryListBox1->Directory(), odd);
         }},
};

class WindowFaults : public testing::TestWithParam<WindowRow> {};

TEST_P(WindowFaults, Row) {
    const WindowRow& row = GetParam();
    RunCase c;
    row.build(c);
    c.left.setTime("", TempTree::DefaultTime);
    c.right.setTime("", TempTree::DefaultTime);
    ErrorBoxWatcher boxes;
    {
        QtForm1 f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.DirectoryListBox1->SetDirectory(c.left.root());
        f.DirectoryListBox2->SetDirectory(c.right.root());
        f.Edit1->setText(FromBytes(row.logName.empty() ? c.logs.path("talvo.log") : row.logName));
        f.Edit4->setText(FromBytes(c.logs.path("talvo.err")));
        f.Button1->click();
        ASSERT_FALSE(f.Button1->isEnabled()) << "the run did not start";
        if (row.during) {
            // The name shows before the file is opened: a strike between the two would find no
            // file to open, which is a row of its own.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return f.Edit2->text() == "big" && f.Edit9->text().toLongLong() > 0; },
                20000));
            row.during(f, c);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Button1->isEnabled(); }, 60000))
            << "the compare buttons did not come back";
        EXPECT_TRUE(f.Button2->isEnabled());
        EXPECT_EQ(BoxTexts(boxes), row.box.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.Expand(row.box)});
        if (row.extra)
            row.extra(f, c);
    }
    ExpectLogs(c, row.resultLog, row.errorLog);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowFaults, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<WindowRow>& info) {
                             return std::string(info.param.name);
                         });

double Now() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The child of CloseDuringLongRun: closes the window in the middle of a long compare, notes
// when, and lets the process end as the program does.
TEST(WindowFaultsChild, DISABLED_CloseDuringLongRun) {
    const char* dir = std::getenv("TALVO_FAULT_DIR");
    ASSERT_NE(dir, nullptr);
    const std::string base = dir;
    auto* f = new QtForm1;
    f->show();
    f->DirectoryListBox1->SetDirectory(base + "/left");
    f->DirectoryListBox2->SetDirectory(base + "/right");
    f->Edit1->setText(FromBytes(base + "/talvo.log"));
    f->Edit4->setText(FromBytes(base + "/talvo.err"));
    f->Button1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->Edit2->text() == "big"; }, 20000));
    FILE* when = std::fopen((base + "/closed-at").c_str(), "w");
    std::fprintf(when, "%.6f\n", Now());
    std::fclose(when);
    f->close();
    ASSERT_FALSE(RunsOf(f->Form()).HoldsWorker());
    delete f;
}

// The window closed during a long run: the process ends within a second of it, without a crash
// or a sanitizer report (either would end it with another status), and every line already in
// the logs is whole.
TEST(WindowFaultsProcess, CloseDuringLongRun) {
    RunCase c;
    c.left.dir("left");
    c.left.dir("left/d"), c.left.file("left/a", "x"), c.left.file("left/d/gone", "y");
    c.left.sparse("left/big", TwoGiB);
    c.right.dir("right");
    c.right.sparse("right/big", TwoGiB);
    const std::string base = c.logs.root();
    rename(c.left.path("left").c_str(), (base + "/left").c_str());
    rename(c.right.path("right").c_str(), (base + "/right").c_str());
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setenv("TALVO_FAULT_DIR", base.c_str(), 1);
        execl("/proc/self/exe", "window_fault_test", "--gtest_also_run_disabled_tests",
              "--gtest_filter=WindowFaultsChild.DISABLED_CloseDuringLongRun", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double ended = Now();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string closedAt = c.logs.read("closed-at");
    ASSERT_NE(closedAt, "<missing>") << "the child never closed its window";
    EXPECT_LT(ended - std::stod(closedAt), 1.0);
    WholeLines(c.logs.read("talvo.log"), "talvo.log");
    WholeLines(c.logs.read("talvo.err"), "talvo.err");
}

} // namespace
