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
};

TEST_F(LogsTest, TheTwoWorkedExamplesByteForByte) {
    LogResult("./a.bin", cfLeftLarger | cfLeftNewer);
    LogReadError(ioStatusError, "/some/left/a.bin");
    EXPECT_EQ(Hex(logs.read("talvo.log")), "3E 20 4E 20 20 2E 2F 61 2E 62 69 6E 0D 0A ");
    EXPECT_EQ(Hex(logs.read("talvo.err")), Hex("I/O Error reading /some/left/a.bin\r\n"));
    EXPECT_EQ(logs.read("talvo.err").size(), 36u);
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);
}

TEST_F(LogsTest, AnEmptySetOpensNothing) {
    window.setLogNames(logs.path("missing.log"), logs.path("missing.err"));
    EXPECT_NO_THROW(LogResult("./same", 0));
    EXPECT_EQ(logs.read("missing.log"), "<missing>");
}

TEST_F(LogsTest, EachLineGoesToTheNameTheBoxHoldsThen) {
    LogResult("./one", cfNotFound);
    logs.file("other.log", "kept\r\n");
    window.setLogNames(logs.path("other.log"), logs.path("talvo.err"));
    LogResult("./two/", cfNotFound);
    EXPECT_EQ(logs.read("talvo.log"), "!    ./one\r\n");
    EXPECT_EQ(logs.read("other.log"), "kept\r\n!    ./two/\r\n");
}

TEST_F(LogsTest, ALogThatIsGoneEndsWithIOError) {
    std::remove(window.LogName().c_str());
    try {
        LogResult("./x", cfNotFound);
        ADD_FAILURE() << "appending to a removed log did not fail";
    } catch (const IOError& e) {
        EXPECT_EQ(e.code(), Codes.noSuchFile);
        EXPECT_EQ(e.path(), window.LogName());
    }
    EXPECT_EQ(logs.read("talvo.log"), "<missing>"); // not created again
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
