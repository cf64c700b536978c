// The log files' rows that only POSIX can make: a full disk, a FIFO, the standard streams, and
// the words of strerror.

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
    EXPECT_EQ(IOError("talvo.log", "in use by another run").what(),
              std::string(cwd) + "/talvo.log: in use by another run");
}

// A FIFO that no program reads fails at once as a log, instead of waiting for a reader; one
// that a program reads takes the lines, as /dev/null does. Neither is locked or emptied.
TEST(LogFile, AFifoWithoutReaderFailsAtOnce) {
    TempTree t;
    t.fifo("f.log");
    ExpectFailure(OpenLog, {"a FIFO without a reader", t.path("f.log"), ENXIO});
    OpenLog("/dev/null");
    AppendLine("/dev/null");
    const int reader = open(t.path("f.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OpenLog(t.path("f.log"));
    AppendLine(t.path("f.log"));
    char got[16] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "line\r\n");
    close(reader);
}

// A pipe reached through /dev/fd/N (as a shell's >(gzip >x) gives it) takes the lines; a second
// name of it is the same file.
TEST(LogFile, APipeBehindDevFdTakesTheLines) {
    int pipe_[2];
    ASSERT_EQ(pipe(pipe_), 0);
    const std::string name = "/dev/fd/" + std::to_string(pipe_[1]);
    {
        LogFile log(name);
        EXPECT_FALSE(log.IsRegular());
        log.Lock();
        log.Empty();
        LogFile again("/proc/self/fd/" + std::to_string(pipe_[1]));
        EXPECT_TRUE(log.SameFileAs(again));
        log.Append("!    ./a\r\n");
    }
    close(pipe_[1]);
    char got[32] = {};
    EXPECT_EQ(read(pipe_[0], got, sizeof got), 10);
    EXPECT_STREQ(got, "!    ./a\r\n");
    close(pipe_[0]);
}

} // namespace
