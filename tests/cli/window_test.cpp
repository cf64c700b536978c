// The same trees through the window's run and through talvo-check: the two logs byte for byte
// and the thirteen counters the same, in every mode. talvo-check is given the trees as relative
// paths, so its error log's full paths show that it made them full as the window's lists do.

#include "app/qt/QtForm1.h"
#include "core/Counters.h"
#include "tests/cli/CheckProcess.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempTree.h"
#include "tests/support/qt/ErrorBoxWatcher.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <regex>

namespace {

constexpr time_t T = TempTree::DefaultTime;

// Every kind of outcome, at the top and further down: differences of size, time and contents,
// missing files and folders, a folder shadowed by a file, folder times, files that cannot be
// opened on either side, and names with bytes the logs escape.
struct RichTrees {
    TempTree left, right, logs;
    RichTrees() {
        for (TempTree* t : {&left, &right}) {
            t->file("same.txt", "hello");
            t->dir("docs");
            t->file("docs/equal", std::string(40000, 'e'));
            t->dir("docs/deep");
            t->file("docs/deep/z", "zz");
            t->dir("tab\there");
            t->file("tab\there/f\x7f", "abc");
        }
        left.file("bigger", "12345"), right.file("bigger", "123");
        left.file("smaller", "1", T), right.file("smaller", "12", T + 10);
        left.file("docs/differs", std::string(40000, 'a') + "b");
        right.file("docs/differs", std::string(40000, 'a') + "c");
        left.file("docs/deep/newer", "n", T + 100), right.file("docs/deep/newer", "n");
        left.file("only-left", "lonely");
        left.dir("gone"), left.file("gone/b", "bb"), left.dir("gone/sub");
        left.dir("shadowed"), left.file("shadowed/x", "x"), right.file("shadowed", "file");
        left.fifo("docs/left-pipe"), right.file("docs/left-pipe", "");
        left.file("right-pipe", ""), right.fifo("right-pipe");
        left.fifo("both-pipes"), right.fifo("both-pipes");
        left.setTime("docs/deep", T + 4);
        right.setTime("tab\there", T + 6);
        left.setTime("docs", T);
        right.setTime("docs", T);
    }
};

QString Shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

struct Mode {
    const char* name;
    bool quick;
    bool countFirst;
};

const Mode Modes[] = {{"FullCompare", false, false},
                      {"QuickCompare", true, false},
                      {"FullCompareCountedFirst", false, true}};

class WindowAndCheck : public testing::TestWithParam<Mode> {};

TEST_P(WindowAndCheck, SameLogsAndCounters) {
    const Mode& mode = GetParam();
    RichTrees trees;
    ErrorBoxWatcher boxes;
    std::map<std::string, std::string> windowCounters;
    {
        QtForm1 f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.DirectoryListBox1->SetDirectory(trees.left.root());
        f.DirectoryListBox2->SetDirectory(trees.right.root());
        f.Edit1->setText(Shown(trees.logs.path("window.log")));
        f.Edit4->setText(Shown(trees.logs.path("window.err")));
        f.CheckBox1->setChecked(mode.countFirst);
        (mode.quick ? f.Button2 : f.Button1)->click();
        ASSERT_FALSE(f.Button1->isEnabled()) << "the run did not start";
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Button1->isEnabled(); }, 60000));
        for (const CounterInfo& counter : CounterTable)
            windowCounters[counter.name] = f.EditBox(counter.box)->text().toStdString();
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("; ").toStdString();

    const std::string above = trees.left.root().substr(0, trees.left.root().rfind('/'));
    const auto relative = [&](const TempTree& t) { return t.root().substr(above.size() + 1); };
    CheckCall call{.args = {"--json", "-q", "--log", trees.logs.path("check.log"), "--error-log",
                            trees.logs.path("check.err"), relative(trees.left),
                            relative(trees.right)},
                   .cwd = above};
    if (mode.quick)
        call.args.insert(call.args.begin(), "--quick");
    if (mode.countFirst)
        call.args.insert(call.args.begin(), "--count-first");
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 2) << result.err; // the pipes give error lines

    const std::string windowLog = trees.logs.read("window.log");
    EXPECT_EQ(trees.logs.read("check.log"), windowLog);
    EXPECT_EQ(trees.logs.read("check.err"), trees.logs.read("window.err"));
    EXPECT_NE(windowLog.find("!    ./gone/\r\n"), std::string::npos) << windowLog;
    EXPECT_NE(trees.logs.read("window.err").find(trees.left.path("docs/left-pipe")),
              std::string::npos);
    for (const CounterInfo& counter : CounterTable) {
        const std::regex value(std::string("\"") + counter.name + "\":(-?[0-9]+)");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(result.out, match, value)) << result.out;
        EXPECT_EQ(match[1].str(), windowCounters[counter.name]) << counter.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowAndCheck, testing::ValuesIn(Modes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
