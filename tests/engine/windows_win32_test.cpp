// What only Windows does: its separator in the logs, a file locked by another program, and
// lookups that ignore letter case as NTFS and FAT do.

#include "platform/utf16.h"
#include "tests/support/RunCase.h"

#include <windows.h>

namespace {

TEST(Windows, RelativePathsUseTheBackslash) {
    RunCase c;
    c.left.dir("sub");
    c.left.file("sub/a.txt", "12");
    c.left.dir("gone");
    c.right.dir("sub");
    c.Run();
    ExpectSameLines(c.logs.read("talvo.log"), Line("!    .\\sub\\a.txt") + Line("!    .\\gone\\"),
                    "talvo.log");
}

TEST(Windows, AFileLockedByAnotherProgramIsAnIOErrorWithItsErrorLine) {
    RunCase c;
    // Held by another program without sharing: every other open fails with a sharing violation.
    c.left.unopenable("locked", "abc");
    c.right.file("locked", "abc");
    c.left.file("shared", "xyz");
    c.right.file("shared", "xyz");
    // Held for writing with sharing: a comparison still reads it.
    HANDLE shared = CreateFileW(Utf16(c.left.path("shared")).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(shared, INVALID_HANDLE_VALUE);
    c.Run();
    CloseHandle(shared);
    EXPECT_EQ(c.Log(), Line("IOerr./locked"));
    EXPECT_EQ(c.Err(), c.LeftErrorLine("locked"));
    EXPECT_EQ(NonZeroCounters(),
              "FilesDone=2 BytesDone=6 DirsDone=1 FilesOK=1 IOErrors=1 BytesCompared=3");
}

TEST(Windows, ALookUpIgnoresLetterCaseAndTheLineKeepsTheLeftName) {
    RunCase c;
    c.left.file("Readme.TXT", "same");
    c.right.file("README.txt", "same");
    c.left.file("Other.txt", "left");
    c.right.file("OTHER.TXT", "righ");
    c.Run();
    EXPECT_EQ(c.Log(), Line("<>   ./Other.txt"));
    EXPECT_EQ(NonZeroCounters(),
              "FilesDone=2 BytesDone=8 DirsDone=1 FilesOK=1 FilesDifferent=1 BytesCompared=8");
}

} // namespace
