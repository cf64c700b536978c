// The rows of small files read and replaced whole that only POSIX can make: a FIFO, permissions,
// a settings file kept elsewhere through a link.

#include "platform/IOError.h"
#include "platform/wholefile.h"
#include "tests/support/TempTree.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A FIFO is no settings file: reading it fails at once instead of waiting for a writer.
TEST(ReadSmallFile, AFifoFailsAtOnce) {
    TempTree t;
    t.fifo("talvo.conf");
    const SmallFile read = ReadSmallFile(t.path("talvo.conf"), 100);
    EXPECT_EQ(read.outcome, SmallFile::Outcome::Failed);
    EXPECT_EQ(read.error, EINVAL);
}

// The link stays where it is and the file it leads to is replaced, as people keep their
// configuration in a folder of its own under version control.
TEST(ReplaceFileWhole, ReplacesTheFileBehindALink) {
    TempTree t;
    t.dir("dotfiles");
    t.file("dotfiles/talvo.conf", "old");
    t.dir("config");
    t.symlink("config/talvo.conf", t.path("dotfiles/talvo.conf"));
    ReplaceFileWhole(t.path("config/talvo.conf"), "new");
    struct stat st {};
    ASSERT_EQ(lstat(t.path("config/talvo.conf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(t.read("dotfiles/talvo.conf"), "new");
}

// The file is the user's own: nobody else may read what it keeps (log names, patterns).
TEST(ReplaceFileWhole, TheFileAndTheFoldersMadeArePrivate) {
    TempTree t;
    ReplaceFileWhole(t.path("config/talvo/talvo.conf"), "x");
    struct stat st {};
    ASSERT_EQ(stat(t.path("config/talvo/talvo.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(t.path("config/talvo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A file the user may not read, and a folder the user may not write: a failure with the
// system's words, and the old file as it was.
TEST(WholeFiles, PermissionsRefused) {
    TempTree t;
    t.file("secret.conf", "x");
    t.dir("locked");
    t.file("locked/talvo.conf", "old");
    ASSERT_EQ(chmod(t.path("secret.conf").c_str(), 0), 0);
    ASSERT_EQ(chmod(t.path("locked").c_str(), 0555), 0);
    const UnprivilegedRun run = AsUnprivilegedUser({&t}, [&] {
        std::string seen;
        const SmallFile read = ReadSmallFile(t.path("secret.conf"), 100);
        seen += read.outcome == SmallFile::Outcome::Failed && read.error == EACCES
                    ? "read: EACCES\n"
                    : "read: no failure\n";
        try {
            ReplaceFileWhole(t.path("locked/talvo.conf"), "new");
            seen += "replaced\n";
        } catch (const IOError& e) {
            seen += std::string("replace: ") + e.what() + "\n";
        }
        return seen;
    });
    chmod(t.path("locked").c_str(), 0755);
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    EXPECT_EQ(run.report,
              "read: EACCES\nreplace: " + t.path("locked/talvo.conf") + ": Permission denied\n");
    EXPECT_EQ(t.read("locked/talvo.conf"), "old");
}

} // namespace
