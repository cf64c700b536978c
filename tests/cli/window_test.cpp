// The same trees through the window's run and through talvo-check: the two logs byte for byte
// and the thirteen counters the same, in every mode, and with the same rules: each preset of the
// rules dialog and settings written by hand. talvo-check is given the trees as relative
// paths, so its error log's full paths show that it made them full as the window's lists do.

#include "app/Settings.h"
#include "app/qt/QtMainWindow.h"
#include "core/Counters.h"
#include "core/RunState.h"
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

namespace {

// The trees once more, with an entry for each rule: times a step, an hour and a few seconds
// apart, a file the patterns leave out, entries only on the right, a name in another letter case
// and one in another Unicode form.
struct RuleTrees : RichTrees {
    RuleTrees() {
        left.file("stepped", "s", T + 2), right.file("stepped", "s");
        left.file("shifted", "h", T + 3600), right.file("shifted", "h");
        left.file("docs/later", "l", T + 20), right.file("docs/later", "l");
        left.file("cache.tmp", "1"), right.file("cache.tmp", "22");
        right.file("only-right", "r");
        right.dir("right-dir");
        left.file("Case.txt", "c"), right.file("case.txt", "c");
        left.file("caf\xc3\xa9", "n"), right.file("cafe\xcc\x81", "n");
        left.setTime("docs", T);
        right.setTime("docs", T);
    }
};

// The settings file a preset of the rules dialog gives.
std::string PresetSettings(const char* caption) {
    for (const Preset& preset : Presets)
        if (PlainCaption(preset.caption) == caption) {
            RulesFields fields;
            ApplyPreset(preset, fields);
            Settings settings;
            settings.rules = CheckRules(fields).rules;
            return SettingsText(settings, "\n");
        }
    ADD_FAILURE() << "no preset " << caption;
    return "";
}

struct RulesRow {
    const char* name;
    std::string settings;             // the settings file the window starts with
    std::vector<std::string> options; // talvo-check's for the same rules
};

const RulesRow RulesRows[] = {
    {"Exact", PresetSettings("Exact (defaults)"), {}},
    {"UsbStick",
     PresetSettings("USB stick (FAT/exFAT)"),
     {"--time-tolerance", "2", "--ignore-dir-times"}},
    {"AnotherTimeZone",
     PresetSettings("Another time zone"),
     {"--time-tolerance", "2", "--time-shift", "1,2", "--ignore-dir-times"}},
    {"FolderTimesByHand", "[Rules]\nIgnoreDirTimes = yes\n", {"--ignore-dir-times"}},
    {"EveryRuleByHand",
     "# written by hand\n[Rules]\nTimeTolerance=2\nTimeShift=1\nContentsOnly=true\n"
     "IgnoreDirTimes=true\nExclude=*.tmp\nExclude=tab*/\nExtra=true\nIgnoreCase=true\n"
     "NormalizeNames=true\n",
     {"--time-tolerance", "2", "--time-shift", "1", "--contents-only", "--ignore-dir-times",
      "--exclude", "*.tmp", "--exclude", "tab*/", "--extra", "--ignore-case", "--normalize-names"}},
};

class WindowAndCheckRules : public testing::TestWithParam<RulesRow> {};

// The window started with a settings file runs with its rules, and writes the logs talvo-check
// writes with the same rules given on its command line.
TEST_P(WindowAndCheckRules, SameLogs) {
    const RulesRow& row = GetParam();
    RuleTrees trees;
    trees.logs.file("talvo.conf", row.settings);
    const SettingsRead expected = SettingsFromText(row.settings, "talvo.conf");
    ASSERT_TRUE(expected.notes.empty()) << expected.notes.front();
    ErrorBoxWatcher boxes;
    {
        QtMainWindow w(trees.logs.path("talvo.conf"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QtForm1& f = *w.Form1;
        EXPECT_EQ(w.StatusNote->text(), "");
        f.DirectoryListBox1->SetDirectory(trees.left.root());
        f.DirectoryListBox2->SetDirectory(trees.right.root());
        f.Edit1->setText(Shown(trees.logs.path("window.log")));
        f.Edit4->setText(Shown(trees.logs.path("window.err")));
        f.Button1->click();
        ASSERT_FALSE(f.Button1->isEnabled()) << "the run did not start";
        EXPECT_TRUE(SameRules(RunState.Rules, expected.settings.rules))
            << RulesText(RunState.Rules);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Button1->isEnabled(); }, 60000));
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("; ").toStdString();

    CheckCall call{.args = row.options};
    for (const std::string& arg :
         {std::string("-q"), std::string("--log"), trees.logs.path("check.log"),
          std::string("--error-log"), trees.logs.path("check.err"), trees.left.root(),
          trees.right.root()})
        call.args.push_back(arg);
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 2) << result.err; // the pipes give error lines
    EXPECT_EQ(trees.logs.read("check.log"), trees.logs.read("window.log"));
    EXPECT_EQ(trees.logs.read("check.err"), trees.logs.read("window.err"));
}

INSTANTIATE_TEST_SUITE_P(Rules, WindowAndCheckRules, testing::ValuesIn(RulesRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// talvo-check never reads the window's settings: a check depends only on its command line.
TEST(CheckAndSettings, TalvoCheckReadsNoSettings) {
    RichTrees trees;
    trees.logs.dir("config");
    trees.logs.dir("config/talvo");
    trees.logs.file("config/talvo/talvo.conf", "[Rules]\nIgnoreDirTimes=true\nExclude=*\n");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old ? old : "";
    setenv("XDG_CONFIG_HOME", trees.logs.path("config").c_str(), 1);
    const CheckResult result = RunTalvoCheck(
        {.args = {"-q", "--log", trees.logs.path("check.log"), "--error-log",
                  trees.logs.path("check.err"), trees.left.root(), trees.right.root()}});
    old ? setenv("XDG_CONFIG_HOME", kept.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(result.problem, "");
    const std::string log = trees.logs.read("check.log");
    EXPECT_NE(log.find("  N  ./docs/deep/\r\n"), std::string::npos) << log; // a folder's time
    EXPECT_NE(log.find("!    ./gone/\r\n"), std::string::npos) << log;      // nothing excluded
}

} // namespace
