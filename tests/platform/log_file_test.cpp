#include "platform/IOError.h"
#include "platform/fs.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

TEST(LogFile, CreateMakesAnEmptyFileOrEmptiesOne) {
    TempTree t;
    CreateLogFile(t.path("new.log"));
    EXPECT_EQ(t.read("new.log"), "");
    t.file("old.log", "earlier lines\r\n");
    CreateLogFile(t.path("old.log"));
    EXPECT_EQ(t.read("old.log"), "");
}

TEST(LogFile, AppendAddsAfterTheLastByte) {
    TempTree t;
    t.file("a.log", "one\r\n");
    AppendToLogFile(t.path("a.log"), "two\r\n");
    AppendToLogFile(t.path("a.log"), std::string("th\0ree\r\n", 8));
    EXPECT_EQ(t.read("a.log"), std::string("one\r\ntwo\r\nth\0ree\r\n", 18));
}

struct Failure {
    const char* what;
    std::string name;
    int code;
};

void ExpectFailure(void (*operation)(const std::string&), const Failure& f) {
    try {
        operation(f.name);
        ADD_FAILURE() << f.what << ": did not fail";
    } catch (const IOError& e) {
        EXPECT_EQ(e.code(), f.code) << f.what;
        EXPECT_EQ(e.path(), f.name) << f.what;
        const std::string named = f.name.empty() ? "(an empty name)" : f.name;
        EXPECT_EQ(e.what(), named + ": " + std::strerror(f.code)) << f.what;
    }
}

TEST(LogFile, CreateFailsForNamesThatCannotBeFiles) {
    TempTree t;
    t.dir("folder");
    const Failure cases[] = {
        {"an empty name", "", ENOENT},
        {"a name in a missing folder", t.path("missing/a.log"), ENOENT},
        {"the name of a directory", t.path("folder"), EISDIR},
    };
    for (const Failure& f : cases)
        ExpectFailure(CreateLogFile, f);
}

void AppendLine(const std::string& name) {
    AppendToLogFile(name, "line\r\n");
}

TEST(LogFile, AppendFailsWithoutCreatingAnything) {
    TempTree t;
    t.dir("folder");
    const Failure cases[] = {
        {"a file that does not exist", t.path("gone.log"), ENOENT},
        {"an empty name", "", ENOENT},
        {"a name in a missing folder", t.path("missing/a.log"), ENOENT},
        {"the name of a directory", t.path("folder"), EISDIR},
        {"a full disk", "/dev/full", ENOSPC},
    };
    for (const Failure& f : cases)
        ExpectFailure(AppendLine, f);
    EXPECT_FALSE(Exists(t.path("gone.log")));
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
