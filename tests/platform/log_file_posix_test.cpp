// The log files' rows that only POSIX can make: a full disk, a FIFO, and the words of strerror.

#include "platform/IOError.h"
#include "platform/fs.h"
#include "tests/platform/LogFailure.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(LogFile, AppendFailsOnAFullDisk) {
    ExpectFailure(AppendLine, {"a full disk", "/dev/full", ENOSPC});
}

// What the user reads names what failed, by its full path, then the system's words.
TEST(IOError, CarriesCodePathAndTheSystemsWords) {
    IOError e(ENOENT, "/some/path");
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.path(), "/some/path");
    EXPECT_STREQ(e.what(), "/some/path: No such file or directory");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(IOError(EACCES, "talvo.log").what(),
              std::string(cwd) + "/talvo.log: Permission denied");
}

// A FIFO that no program reads fails at once as a log, instead of waiting for a reader; one
// that a program reads takes the lines. /dev/null still takes them.
TEST(LogFile, AFifoWithoutReaderFailsAtOnce) {
    TempTree t;
    t.fifo("f.log");
    ExpectFailure(CreateLogFile, {"a FIFO without a reader", t.path("f.log"), ENXIO});
    ExpectFailure(AppendLine, {"a FIFO without a reader", t.path("f.log"), ENXIO});
    CreateLogFile("/dev/null");
    AppendLine("/dev/null");
    const int reader = open(t.path("f.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    AppendLine(t.path("f.log"));
    char got[16] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "line\r\n");
    close(reader);
}

} // namespace
