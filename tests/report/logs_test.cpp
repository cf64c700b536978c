#include "core/RunState.h"
#include "platform/IOError.h"
#include "platform/path.h"
#include "report/Logs.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Bytes as hex pairs, so that a failure shows every blank, CR and LF.
std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        text += pair;
    }
    return text;
}

struct ColumnRow {
    CompareFlags flags;
    const char* column;
};

// Every set the walk and the file comparison produce.
const ColumnRow ColumnRows[] = {
    {cfNotFound, "!    "},
    {cfLeftNewer, "  N  "},
    {cfLeftOlder, "  O  "},
    {cfLeftLarger, ">    "},
    {cfLeftSmaller, "<    "},
    {cfLeftLarger | cfLeftNewer, "> N  "},
    {cfLeftLarger | cfLeftOlder, "> O  "},
    {cfLeftSmaller | cfLeftNewer, "< N  "},
    {cfLeftSmaller | cfLeftOlder, "< O  "},
    {cfContentDiffers, "<>   "},
    {cfContentDiffers | cfLeftNewer, "<>N  "},
    {cfContentDiffers | cfLeftOlder, "<>O  "},
    {cfIOError, "IOerr"},
};

TEST(StatusColumn, EverySet) {
    for (const ColumnRow& row : ColumnRows)
        EXPECT_EQ(StatusColumn(row.flags), row.column) << "flags 0x" << std::hex << row.flags;
}

class LogsTest : public ::testing::Test {
protected:
    TempTree logs;
    RecordingWindow window{logs.path("talvo.log"), logs.path("talvo.err")};
    void SetUp() override { ResetLogs(window.LogName(), window.ErrorLogName()); }
    void TearDown() override { ReleaseLogs(); }
};

TEST_F(LogsTest, TheTwoWorkedExamplesByteForByte) {
    LogResult("./a.bin", cfLeftLarger | cfLeftNewer);
    LogReadError(ioStatusError, "/some/left/a.bin");
    EXPECT_EQ(Hex(logs.read("talvo.log")), "3E 20 4E 20 20 2E 2F 61 2E 62 69 6E 0D 0A ");
    EXPECT_EQ(Hex(logs.read("talvo.err")), Hex("I/O Error reading /some/left/a.bin\r\n"));
    EXPECT_EQ(logs.read("talvo.err").size(), 36u);
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);
}

TEST_F(LogsTest, AnEmptySetWritesNothing) {
    EXPECT_NO_THROW(LogResult("./same", 0));
    EXPECT_EQ(logs.read("talvo.log"), "");
}

// The lines go to the files of the start: names changed since, and a log removed since, change
// nothing, and nothing is made anew at a name.
TEST_F(LogsTest, EachLineGoesToTheFileOfTheStart) {
    LogResult("./one", cfNotFound);
    window.setLogNames(logs.path("other.log"), logs.path("other.err"));
    LogResult("./two/", cfNotFound);
    EXPECT_EQ(logs.read("talvo.log"), "!    ./one\r\n!    ./two/\r\n");
    EXPECT_EQ(logs.read("other.log"), "<missing>");
    std::remove(logs.path("talvo.err").c_str());
    EXPECT_NO_THROW(LogReadError(ioStatusError, "/left/x"));
    ReleaseLogs(); // Windows removes a file once the last program has let it go
    EXPECT_EQ(logs.read("talvo.err"), "<missing>");
}

// Two names of one file: one handle takes the lines of both logs, in the order written.
TEST(ResetLogs, TwoNamesOfOneFileAreOneLog) {
    TempTree logs;
    logs.dir("d");
    RecordingWindow window;
    ResetLogs(logs.path("one.log"), logs.path("d/../one.log"));
    LogReadError(ioStatusError, "/left/p");
    LogResult("./p", cfIOError);
    ReleaseLogs();
    EXPECT_EQ(logs.read("one.log"), "I/O Error reading /left/p\r\nIOerr./p\r\n");
}

struct HeldBefore {
    const char* name;
    std::string bytes; // what talvo.log holds before the start
    bool isALog;       // so that it may be emptied
};

const HeldBefore HeldBeforeRows[] = {
    {"Empty", "", true},
    {"AResultLine", "!    ./a\r\n", true},
    {"AnErrorLine", "I/O Error reading /left/a\r\n", true},
    {"EveryMark", "<>N  ./b\r\n", true},
    {"AnIOerrLine", "IOerr./c", true},
    {"AHalfLine", "> O  .", true},
    {"Data", "data", false},
    {"ALineOfOtherText", "kept\r\n", false},
    {"AColumnOfBlanks", "     ./a\r\n", false},
    {"AColumnNoRunWrites", " >   ./a\r\n", false},
    {"AColumnWithoutItsPath", "!    a\r\n", false},
    {"TheStartOfAnErrorLine", "I/O Error", false},
};

class ResetLogsHeldBefore : public testing::TestWithParam<HeldBefore> {};

// A log is emptied only where it holds a log's lines, or nothing: any other file is someone's
// data, and then neither log is touched.
TEST_P(ResetLogsHeldBefore, EmptiesOnlyALog) {
    const HeldBefore& row = GetParam();
    TempTree logs;
    logs.file("talvo.log", row.bytes);
    logs.file("talvo.err", "I/O Error reading /left/old\r\n");
    RecordingWindow window;
    try {
        ResetLogs(logs.path("talvo.log"), logs.path("talvo.err"));
        EXPECT_TRUE(row.isALog) << "a file that is no log was emptied";
        EXPECT_EQ(logs.read("talvo.log"), "");
        EXPECT_EQ(logs.read("talvo.err"), "");
    } catch (const IOError& e) {
        EXPECT_FALSE(row.isALog) << e.what();
        EXPECT_EQ(e.what(), FullPath(logs.path("talvo.log")) +
                                ": exists and is not a TALVO log; not overwritten");
        EXPECT_EQ(logs.read("talvo.log"), row.bytes);
        EXPECT_EQ(logs.read("talvo.err"), "I/O Error reading /left/old\r\n");
    }
    ReleaseLogs();
}

INSTANTIATE_TEST_SUITE_P(Rows, ResetLogsHeldBefore, testing::ValuesIn(HeldBeforeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A log that cannot be opened leaves the other as it was: both are opened before either is
// emptied.
TEST(ResetLogs, AFailedLogLeavesTheOtherAsItWas) {
    TempTree logs;
    logs.file("talvo.log", "!    ./old\r\n");
    logs.file("data", "someone's data");
    RecordingWindow window;
    EXPECT_THROW(ResetLogs(logs.path("talvo.log"), logs.path("missing/talvo.err")), IOError);
    EXPECT_THROW(ResetLogs(logs.path("talvo.log"), logs.path("data")), IOError);
    EXPECT_EQ(logs.read("talvo.log"), "!    ./old\r\n");
    EXPECT_EQ(logs.read("data"), "someone's data");
    EXPECT_EQ(logs.read("missing/talvo.err"), "<missing>");
}

// Control bytes and the backslash are escaped, nothing else: every escaped text reads back to one
// name, so a name holding a backslash and 011 and one holding a tab stay two. Where the backslash
// is the separator (Windows), no name holds one, and it is written as it is; so is DEL there, whose
// escape would read as a separator and a name.
TEST(LogText, EscapesControlBytesAndTheBackslashOnly) {
    const std::string backslash = PathSeparator == '\\' ? "\\" : "\\134";
    const std::string del = PathSeparator == '\\' ? "\x7f" : "\\177";
    const std::pair<std::string, std::string> rows[] = {
        {"plain name.txt", "plain name.txt"},
        {"line\nbreak", "line\\012break"},
        {"cr\rlf", "cr\\015lf"},
        {std::string("nul\0byte", 8), "nul\\000byte"},
        {"\x01\x1f", "\\001\\037"},
        {"del\x7f", "del" + del},
        {"\x20~", " ~"},
        {"back\\slash\\012", "back" + backslash + "slash" + backslash + "012"},
        {"a\\011b", "a" + backslash + "011b"},
        {"a\tb", "a\\011b"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\x80\xff\xfe not UTF-8", "\x80\xff\xfe not UTF-8"},
    };
    for (const auto& [name, text] : rows)
        EXPECT_EQ(LogText(name), text) << Hex(name);
}

// A name with a line break stays on its line in both logs.
TEST_F(LogsTest, ANameCannotSplitALine) {
    LogResult("./evil\r\n!    ./forged", cfNotFound);
    LogReadError(ioStatusError, "/left/evil\n");
    EXPECT_EQ(logs.read("talvo.log"), "!    ./evil\\015\\012!    ./forged\r\n");
    EXPECT_EQ(logs.read("talvo.err"), "I/O Error reading /left/evil\\012\r\n");
}

} // namespace
