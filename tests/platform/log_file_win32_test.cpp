// The log files' rows of Windows: its own words for a failure, a log that another program holds
// locked, and the null device.

#include "platform/IOError.h"
#include "platform/fs.h"
#include "platform/utf16.h"
#include "tests/platform/LogFailure.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// What the user reads names what failed, by its full path with "\" between levels, then the
// system's words (Wine's differ from Windows'), without the line break they come with.
TEST(IOError, CarriesCodePathAndTheSystemsWords) {
    for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        const std::string words = SystemErrorText(code);
        EXPECT_NE(words, "Error " + std::to_string(code));
        EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
        EXPECT_NE(words.back(), ' ') << words;
    }
    IOError e(ERROR_FILE_NOT_FOUND, "C:/some/path");
    EXPECT_EQ(e.code(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(e.path(), "C:/some/path");
    EXPECT_EQ(e.what(), "C:\\some\\path: " + SystemErrorText(ERROR_FILE_NOT_FOUND));
    wchar_t cwd[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    EXPECT_EQ(IOError(ERROR_ACCESS_DENIED, "talvo.log").what(),
              Utf8(cwd, n) + "\\talvo.log: " + SystemErrorText(ERROR_ACCESS_DENIED));
}

// A log that another program holds open without sharing fails at once; the null device takes
// every line, and is neither locked nor emptied.
TEST(LogFile, ALogHeldLockedFailsAtOnce) {
    TempTree t;
    t.fifo("held.log");
    ExpectFailure(OpenLog, {"a log held locked", t.path("held.log"), ERROR_SHARING_VIOLATION});
    OpenLog("NUL");
    AppendLine("NUL");
}

// The lock of a run's log is one byte far past its end: another program reads every line while
// the run holds it.
TEST(LogFile, ALockedLogCanBeRead) {
    TempTree t;
    LogFile log(t.path("talvo.log"));
    log.Lock();
    log.Append("!    ./a\r\n");
    EXPECT_EQ(t.read("talvo.log"), "!    ./a\r\n");
}

} // namespace
