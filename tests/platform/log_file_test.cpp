#include "platform/fs.h"
#include "tests/platform/LogFailure.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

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

TEST(LogFile, CreateFailsForNamesThatCannotBeFiles) {
    TempTree t;
    t.dir("folder");
    const LogFailure cases[] = {
        {"an empty name", "", Codes.noSuchFolder},
        {"a name in a missing folder", t.path("missing/a.log"), Codes.noSuchFolder},
        {"the name of a directory", t.path("folder"), Codes.isAFolder},
    };
    for (const LogFailure& f : cases)
        ExpectFailure(CreateLogFile, f);
}

TEST(LogFile, AppendFailsWithoutCreatingAnything) {
    TempTree t;
    t.dir("folder");
    const LogFailure cases[] = {
        {"a file that does not exist", t.path("gone.log"), Codes.noSuchFile},
        {"an empty name", "", Codes.noSuchFolder},
        {"a name in a missing folder", t.path("missing/a.log"), Codes.noSuchFolder},
        {"the name of a directory", t.path("folder"), Codes.isAFolder},
    };
    for (const LogFailure& f : cases)
        ExpectFailure(AppendLine, f);
    EXPECT_FALSE(std::filesystem::exists(FileSystemPath(t.path("gone.log"))));
}

} // namespace
