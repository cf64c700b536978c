// Lookups on POSIX file systems: letter case makes another name.

#include "platform/fs.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(LookUp, TellsLetterCaseApart) {
    TempTree t;
    t.file("abc", "333");
    DirEntry e;
    const Lookup lookup = Directory(t.root()).LookUp("ABC", e);
    EXPECT_EQ(lookup.outcome, LookupOutcome::NoSuchName);
    EXPECT_EQ(lookup.error, ENOENT);
}

} // namespace
