// The window's settings: a file written by hand read row by row, what cannot be taken passed
// over with a note naming the line, a damaged file giving the defaults, the file the window
// writes, and the file itself read and replaced.

#include "app/Settings.h"
#include "platform/IOError.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

// Settings that have been read are compared as text: this flattens one into a single line, so that
// a mismatch shows its values together. The tests below feed text to SettingsFromText or files to
// ReadSettingsFile, write with SettingsText or WriteSettingsFile, and hold what is read back
// against such a line. Each shift ends in a comma, each exclusion in a bar, and the log names
// stand in angle brackets, so that an empty list or a leading blank can be seen. dirTimes is the
// reverse of ignoreDirTimes.
std::string Described(const Settings& s) {
    std::string text = "tolerance=" + std::to_string(s.rules.time.toleranceSeconds) + " shifts=";
    for (int64_t shift : s.rules.time.shiftSeconds)
        text += std::to_string(shift) + ",";
    text += " contentsOnly=" + std::to_string(s.rules.contentsOnly) +
            " dirTimes=" + std::to_string(!s.rules.ignoreDirTimes) + " exclude=[";
    for (const std::string& p : s.rules.exclude)
        text += p + "|";
    text += "] extra=" + std::to_string(s.rules.extra) +
            " case=" + std::to_string(s.rules.ignoreCase) +
            " nfc=" + std::to_string(s.rules.normalizeNames) +
            " keep=" + std::to_string(s.keepLogNames) + " log=<" + s.resultLog + "> err=<" +
            s.errorLog + ">";
    return text;
}

constexpr const char* Defaults =
    "tolerance=0 shifts= contentsOnly=0 dirTimes=1 exclude=[] extra=0 case=0 nfc=0 keep=0 "
    "log=<> err=<>";

struct TextRow {
    const char* name;
    std::string text;
    std::string settings;
    std::vector<std::string> notes; // each after "talvo.conf, line "
};

// Shifts are written in hours and held in seconds: 5:30 is 5 * 3600 + 30 * 60 = 19800. A bad value
// or an unknown key costs its own line only, so Exclude=*.bak after the refused [abc still counts;
// a line that cannot be parsed costs everything, even the TimeTolerance=2 read before it. Width=3
// gets no note of its own, as its group was refused already. The binary text is given its length,
// 11, because a plain literal would end at its first zero byte.
const TextRow TextRows[] = {
    {"Empty", "", Defaults, {}},
    {"EveryKey",
     "[Rules]\nTimeTolerance=2\nTimeShift=1,5:30\nContentsOnly=true\nIgnoreDirTimes=true\n"
     "Exclude=*.tmp\nExclude=Thumbs.db\nExtra=true\nIgnoreCase=true\nNormalizeNames=true\n"
     "[Logs]\nKeepNames=true\nResultLog=/home/ana/r.log\nErrorLog=/home/ana/r.err\n",
     "tolerance=2 shifts=3600,19800, contentsOnly=1 dirTimes=0 exclude=[*.tmp|Thumbs.db|] "
     "extra=1 case=1 nfc=1 keep=1 log=</home/ana/r.log> err=</home/ana/r.err>",
     {}},
    {"AsPeopleWriteThemByHand",
     "; my settings\r\n[rules]\r\ntimetolerance = 2\r\ntimeshift = 1, 2\r\nignoredirtimes = Yes\r\n"
     "[LOGS]\r\nkeepnames = on\r\nresultlog = \" /tmp/x.log\"\r\n",
     "tolerance=2 shifts=3600,7200, contentsOnly=0 dirTimes=0 exclude=[] extra=0 case=0 nfc=0 "
     "keep=1 log=< /tmp/x.log> err=<>",
     {}},
    {"OutOfRangeValuesArePassedOver",
     "[Rules]\nTimeTolerance=86401\nTimeShift=15\nExclude=[abc\nExclude=*.bak\nExtra=maybe\n"
     "IgnoreCase=true\n",
     "tolerance=0 shifts= contentsOnly=0 dirTimes=1 exclude=[*.bak|] extra=0 case=1 nfc=0 keep=0 "
     "log=<> err=<>",
     {"2: Times within (seconds): a number of seconds from 0 to 86400, not '86401'; ignored",
      "3: Time shifts (hours): H or H:MM, each more than 0 and at most 14:00, separated by "
      "commas (such as 1 or 1,5:30), not '15'; ignored",
      "4: Exclude: exclusion pattern '[abc' has a '[' without a ']' to close it; ignored",
      "6: Extra takes true or false, not 'maybe'; ignored"}},
    {"UnknownKeysAndGroupsArePassedOver",
     "[Rules]\nTimeTolerence=2\nExtra=true\n[Window]\nWidth=3\n[Logs]\nKeepNames=false\n"
     "Colour=red\n",
     "tolerance=0 shifts= contentsOnly=0 dirTimes=1 exclude=[] extra=1 case=0 nfc=0 keep=0 "
     "log=<> err=<>",
     {"2: no setting TimeTolerence in [Rules]; ignored", "4: no group [Window]; ignored",
      "8: no setting Colour in [Logs]; ignored"}},
    {"LogNamesOnlyWhileKept", "[Logs]\nKeepNames=false\nResultLog=/tmp/r.log\n", Defaults, {}},
    {"TheLastOfARepeatedValue",
     "[Rules]\nTimeTolerance=5\nTimeTolerance=2\n",
     "tolerance=2 shifts= contentsOnly=0 dirTimes=1 exclude=[] extra=0 case=0 nfc=0 keep=0 "
     "log=<> err=<>",
     {}},
    {"ADamagedFileGivesTheDefaults",
     "[Rules]\nTimeTolerance=2\nExtra=true\nthis line is no setting\nIgnoreCase=true\n",
     Defaults,
     {"4, is not a setting such as Key=value: the defaults are used"}},
    {"ABinaryFileGivesTheDefaults",
     std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
     Defaults,
     {"1, is not a setting such as Key=value: the defaults are used"}},
};

class SettingsText_ : public testing::TestWithParam<TextRow> {};

TEST_P(SettingsText_, Row) {
    const TextRow& row = GetParam();
    const SettingsRead read = SettingsFromText(row.text, "talvo.conf");
    EXPECT_EQ(Described(read.settings), row.settings);
    std::vector<std::string> notes;
    for (const std::string& note : row.notes)
        notes.push_back("talvo.conf, line " + note);
    // Whole vectors are compared, so a surplus note or another order fails the row too.
    EXPECT_EQ(read.notes, notes);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsText_, testing::ValuesIn(TextRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds values that are awkward to write: a leading blank, quotes within a pattern, a path with a
// blank, another with backslashes. contentsOnly, extra and ignoreCase keep their defaults.
Settings Rich() {
    Settings s;
    s.rules.time = {2, {3600, 19800}};
    s.rules.ignoreDirTimes = true;
    s.rules.exclude = {"*.tmp", " lead", "\"q\"", "docs/**/*.bak", "cache/"};
    s.rules.normalizeNames = true;
    s.keepLogNames = true;
    s.resultLog = "/home/ana/My Logs/talvo.log";
    s.errorLog = "C:\\Users\\ana\\talvo.err";
    return s;
}

// What the window writes: every key, in the documented order and form, lines ended as the
// system's editors end them.
TEST(SettingsFile, TheTextWritten) {
    // Quotes go round the two patterns that reading would otherwise change: " lead" would lose its
    // blank and "q" its own quotes, so the latter becomes ""q"" and the reader takes off one pair.
    // The blank inside My Logs needs none.
    EXPECT_EQ(SettingsText(Rich(), "\r\n"),
              "[Rules]\r\nTimeTolerance=2\r\nTimeShift=1,5:30\r\nContentsOnly=false\r\n"
              "IgnoreDirTimes=true\r\nExclude=*.tmp\r\nExclude=\" lead\"\r\nExclude=\"\"q\"\"\r\n"
              "Exclude=docs/**/*.bak\r\nExclude=cache/\r\nExtra=false\r\nIgnoreCase=false\r\n"
              "NormalizeNames=true\r\n\r\n[Logs]\r\nKeepNames=true\r\n"
              "ResultLog=/home/ana/My Logs/talvo.log\r\nErrorLog=C:\\Users\\ana\\talvo.err\r\n");
    Settings notKept = Rich();
    notKept.keepLogNames = false;
    // With no exclusions there is no Exclude line, while an empty list of shifts still writes
    // TimeShift= with nothing after it. Log names get no lines while KeepNames is false.
    EXPECT_EQ(SettingsText(Settings{}, "\n"),
              "[Rules]\nTimeTolerance=0\nTimeShift=\nContentsOnly=false\nIgnoreDirTimes=false\n"
              "Extra=false\nIgnoreCase=false\nNormalizeNames=false\n\n[Logs]\nKeepNames=false\n");
    EXPECT_EQ(SettingsText(notKept, "\n").find("talvo.log"), std::string::npos);
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    for (const Settings& s : {Settings{}, Rich()}) {
        const SettingsRead read = SettingsFromText(SettingsText(s, "\n"), "talvo.conf");
        EXPECT_EQ(Described(read.settings), Described(s));
        // front() is evaluated only when the expectation fails, and then there is a note; on
        // success the empty vector is not touched.
        EXPECT_TRUE(read.notes.empty()) << read.notes.front();
    }
}

// A log name holding a line break cannot be kept: the other still is.
TEST(SettingsFile, ALogNameNoLineCanHoldIsNotKept) {
    Settings s;
    s.keepLogNames = true;
    // Written as it stands, this would make two lines, ResultLog=/tmp/a and b.log. The second is
    // no Key=value, so the whole file would count as damaged and errorLog would be lost with it.
    s.resultLog = "/tmp/a\nb.log";
    s.errorLog = "/tmp/e.err";
    const SettingsRead read = SettingsFromText(SettingsText(s, "\n"), "talvo.conf");
    EXPECT_EQ(read.settings.resultLog, "");
    EXPECT_EQ(read.settings.errorLog, "/tmp/e.err");
}

// Reading never fails: each file that gives no settings gives the defaults and says why.
TEST(SettingsFile, FilesThatGiveTheDefaults) {
    TempTree t;
    t.dir("folder.conf");
    // The eight bytes of [Rules] and its line break come on top of the limit, so the file is too
    // large whatever MostSettingsBytes is.
    t.file("big.conf", "[Rules]\n" + std::string(MostSettingsBytes, '#'));
    t.file("damaged.conf", "[Rules\n");
    const struct {
        std::string path;
        std::string note;
    } rows[] = {
        {t.path("none/talvo.conf"),
         t.path("none/talvo.conf") + " does not exist yet: the defaults are used"},
        {t.path("big.conf"), t.path("big.conf") + " is larger than settings can be: the defaults "
                                                  "are used"},
        {t.path("damaged.conf"), t.path("damaged.conf") +
                                     ", line 1, is not a group such as [Rules]: the defaults are "
                                     "used"},
    };
    for (const auto& row : rows) {
        const SettingsRead read = ReadSettingsFile(row.path);
        EXPECT_EQ(Described(read.settings), Defaults) << row.path;
        EXPECT_EQ(read.notes, std::vector<std::string>{row.note});
    }
    // The folder stands apart from the rows because the middle of its note is left open: only the
    // path and the closing words are checked.
    const SettingsRead folder = ReadSettingsFile(t.path("folder.conf"));
    EXPECT_EQ(Described(folder.settings), Defaults);
    // Stops the test here, since notes[0] below would read past the end of an empty vector.
    ASSERT_EQ(folder.notes.size(), 1u);
    EXPECT_TRUE(folder.notes[0].starts_with(t.path("folder.conf") + ": ")) << folder.notes[0];
    EXPECT_TRUE(folder.notes[0].ends_with(": the defaults are used")) << folder.notes[0];
}

TEST(SettingsFile, WrittenAndReadBack) {
    TempTree t;
    // Nothing has made the TALVO folder, so WriteSettingsFile has to create it.
    const std::string path = t.path("TALVO/talvo.ini");
    WriteSettingsFile(path, Rich());
    const SettingsRead read = ReadSettingsFile(path);
    EXPECT_EQ(Described(read.settings), Described(Rich()));
    EXPECT_TRUE(read.notes.empty());
    // This text is shorter than the one it replaces: anything left of the first, such as its
    // Exclude lines, would show in what is read back.
    WriteSettingsFile(path, Settings{});
    EXPECT_EQ(Described(ReadSettingsFile(path).settings), Described(Settings{}));
}

} // namespace
