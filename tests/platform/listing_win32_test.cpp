// Lookups on Windows: NTFS and FAT ignore letter case, and so does the lookup; the entry keeps
// the name it was looked up by.

#include "platform/fs.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace {

TEST(LookUp, IgnoresLetterCase) {
    TempTree t;
    t.file("abc", "333");
    DirEntry e;
    ASSERT_EQ(Directory(t.root()).LookUp("ABC", e).outcome, LookupOutcome::Found);
    EXPECT_EQ(e.name, "ABC");
    EXPECT_EQ(e.sizeLow, 3u);
}

} // namespace
