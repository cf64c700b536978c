#include "platform/fs.h"
#include "platform/path.h"
#include "tests/platform/LogFailure.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A log is made where it is missing and never cut by its open: only Empty empties it.
TEST(LogFile, OpenMakesAMissingFileAndCutsNone) {
    TempTree t;
    LogFile made(t.path("new.log"));
    EXPECT_EQ(t.read("new.log"), "");
    EXPECT_TRUE(made.IsRegular());
    EXPECT_EQ(made.FinalName(), "new.log");
    t.file("old.log", "earlier lines\r\n");
    LogFile old(t.path("old.log"));
    EXPECT_EQ(t.read("old.log"), "earlier lines\r\n");
    EXPECT_EQ(old.Head(7), "earlier");
    EXPECT_EQ(old.Head(99), "earlier lines\r\n");
    old.Empty();
    EXPECT_EQ(t.read("old.log"), "");
}

TEST(LogFile, AppendAddsAfterTheLastByte) {
    TempTree t;
    t.file("a.log", "one\r\n");
    LogFile log(t.path("a.log"));
    log.Append("two\r\n");
    log.Append(std::string("th\0ree\r\n", 8));
    EXPECT_EQ(t.read("a.log"), std::string("one\r\ntwo\r\nth\0ree\r\n", 18));
}

TEST(LogFile, OpenFailsForNamesThatCannotBeFiles) {
    TempTree t;
    t.dir("folder");
    t.file("file", "");
    const LogFailure cases[] = {
        {"an empty name", "", Codes.noSuchFolder},
        {"a name in a missing folder", t.path("missing/a.log"), Codes.noSuchFolder},
        {"a name in a file", t.path("file/a.log"), Codes.fileOnTheWay},
        {"the name of a directory", t.path("folder"), Codes.isAFolder},
    };
    for (const LogFailure& f : cases)
        ExpectFailure(OpenLog, f);
    EXPECT_FALSE(std::filesystem::exists(FileSystemPath(t.path("missing"))));
}

// Every line goes to the file that was opened, whatever is put under its name since: the file
// renamed away keeps receiving them, and what now has its name gets none.
TEST(LogFile, LinesGoToTheFileOpenedNotToItsName) {
    TempTree t;
    LogFile log(t.path("talvo.log"));
    log.Append("one\r\n");
    std::filesystem::rename(FileSystemPath(t.path("talvo.log")),
                            FileSystemPath(t.path("talvo.log.old")));
    t.file("talvo.log", "someone else's\r\n");
    log.Append("two\r\n");
    EXPECT_EQ(t.read("talvo.log.old"), "one\r\ntwo\r\n");
    EXPECT_EQ(t.read("talvo.log"), "someone else's\r\n");
}

// Two names of one file are told to be one, so that a run gives both logs one handle.
TEST(LogFile, KnowsTheSameFileByAnyName) {
    TempTree t;
    t.dir("d");
    LogFile a(t.path("a.log"));
    LogFile again(t.path("d/../a.log"));
    LogFile b(t.path("b.log"));
    EXPECT_TRUE(a.SameFileAs(again));
    EXPECT_FALSE(a.SameFileAs(b));
}

// A second run is kept from a log that a run holds, without keeping a reader of its lines out;
// once the first has let it go, the second may take it.
TEST(LogFile, ALockedLogIsRefusedToASecondRun) {
    TempTree t;
    auto first = std::make_unique<LogFile>(t.path("talvo.log"));
    first->Lock();
    first->Append("!    ./a\r\n");
    LogFile second(t.path("talvo.log"));
    try {
        second.Lock();
        ADD_FAILURE() << "a log held by a run was locked again";
    } catch (const IOError& e) {
        EXPECT_EQ(e.what(), FullPath(t.path("talvo.log")) + ": in use by another run");
    }
    EXPECT_EQ(t.read("talvo.log"), "!    ./a\r\n");
    first.reset();
    EXPECT_NO_THROW(second.Lock());
}

// A write that fails part-way, as on a full disk, is cut back to where the line began, and the
// failure is told in the system's words.
TEST(LogFile, ALineIsWrittenWholeOrNotAtAll) {
    TempTree t;
    LogFile log(t.path("talvo.log"));
    log.Append("!    ./one\r\n");
    SetWriteFault(t.path("talvo.log"), 12 + 7, Codes.diskFull);
    try {
        log.Append("!    ./file_with_a_long_name\r\n");
        ADD_FAILURE() << "the write did not fail";
    } catch (const IOError& e) {
        EXPECT_EQ(e.what(), FailureText(t.path("talvo.log"), Codes.diskFull));
    }
    EXPECT_EQ(t.read("talvo.log"), "!    ./one\r\n");
    SetWriteFault("", 0, 0);
    log.Append("!    ./two\r\n");
    EXPECT_EQ(t.read("talvo.log"), "!    ./one\r\n!    ./two\r\n");
}

} // namespace
