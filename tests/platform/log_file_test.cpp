#include "platform/IOError.h"
#include "platform/fs.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        EXPECT_STREQ(e.what(), std::strerror(f.code)) << f.what;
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

TEST(IOError, CarriesCodePathAndTheSystemsWords) {
    IOError e(ENOENT, "/some/path");
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.path(), "/some/path");
    EXPECT_STREQ(e.what(), "No such file or directory");
}

} // namespace
