// Small files read and replaced whole, as the window's settings are: what reading finds, and a
// replacement that leaves the old file or the new one, never a part or a file of its own beside.

#include "platform/IOError.h"
#include "platform/wholefile.h"
#include "tests/support/System.h"
#include "tests/support/TempTree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The names in the folder, so that a test sees any file left beside the one replaced.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadSmallFile, WhatItFinds) {
    TempTree t;
    t.file("a.ini", "[Rules]\r\nExtra=true\r\n");
    t.file("empty.ini", "");
    t.file("big.ini", std::string(101, 'x'));
    t.file("just.ini", std::string(100, 'x'));
    t.dir("folder.ini");
    SmallFile read = ReadSmallFile(t.path("a.ini"), 100);
    EXPECT_EQ(read.outcome, SmallFile::Outcome::Read);
    EXPECT_EQ(read.bytes, "[Rules]\r\nExtra=true\r\n");
    read = ReadSmallFile(t.path("empty.ini"), 100);
    EXPECT_EQ(read.outcome, SmallFile::Outcome::Read);
    EXPECT_EQ(read.bytes, "");
    EXPECT_EQ(ReadSmallFile(t.path("just.ini"), 100).bytes.size(), 100u);
    read = ReadSmallFile(t.path("big.ini"), 100);
    EXPECT_EQ(read.outcome, SmallFile::Outcome::TooLarge);
    EXPECT_EQ(read.bytes, "");
    EXPECT_EQ(ReadSmallFile(t.path("none.ini"), 100).outcome, SmallFile::Outcome::Missing);
    EXPECT_EQ(ReadSmallFile(t.path("none/a.ini"), 100).outcome, SmallFile::Outcome::Missing);
    read = ReadSmallFile(t.path("folder.ini"), 100);
    EXPECT_EQ(read.outcome, SmallFile::Outcome::Failed);
    EXPECT_EQ(read.error, Codes.isAFolder);
}

TEST(ReplaceFileWhole, MakesTheFoldersAndReplacesTheFile) {
    TempTree t;
    const std::string path = t.path("config/talvo/talvo.conf");
    ReplaceFileWhole(path, "first\n");
    EXPECT_EQ(t.read("config/talvo/talvo.conf"), "first\n");
    ReplaceFileWhole(path, "second, longer\n");
    EXPECT_EQ(t.read("config/talvo/talvo.conf"), "second, longer\n");
    ReplaceFileWhole(path, "");
    EXPECT_EQ(t.read("config/talvo/talvo.conf"), "");
    EXPECT_EQ(Names(t.path("config/talvo")), std::vector<std::string>{"talvo.conf"});
}

// A name that cannot be a file: the old file is as it was, and nothing is left beside it.
TEST(ReplaceFileWhole, AFailureLeavesTheOldFile) {
    TempTree t;
    t.file("settings.ini", "old");
    t.dir("settings.ini.d");
    t.file("blocker", "a file where a folder would have to be");
    try {
        ReplaceFileWhole(t.path("blocker/talvo.ini"), "new");
        ADD_FAILURE() << "a file on the way was taken for a folder";
    } catch (const IOError& e) {
        EXPECT_EQ(e.path(), t.path("blocker/talvo.ini"));
    }
    EXPECT_THROW(ReplaceFileWhole(t.path("settings.ini.d"), "new"), IOError);
    EXPECT_EQ(t.read("settings.ini"), "old");
    EXPECT_EQ(Names(t.root()),
              (std::vector<std::string>{"blocker", "settings.ini", "settings.ini.d"}));
}

} // namespace
