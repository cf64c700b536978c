// Only a regular file opens: the kinds of entry that POSIX has and Windows has not.

#include "platform/fs.h"
#include "tests/support/OpenAt.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening socket bound to a path in the tree; unlinked with the tree.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
            << std::strerror(errno);
        listen(fd_, 1);
    }
    ~BoundSocket() { close(fd_); }

private:
    int fd_;
};

TEST(ReadOnlyFile, OnlyARegularFileOpens) {
    TempTree t;
    t.fifo("fifo"); // no writer: a blocking open would wait forever
    BoundSocket socket(t.path("socket"));
    t.dir("dir");
    t.file("file", "abc");
    t.symlink("dangling", "no-such-target");
    t.symlink("to-fifo", t.path("fifo"));
    const std::pair<std::string, bool> cases[] = {
        {t.path("fifo"), false},    {t.path("socket"), false},  {"/dev/null", false},
        {t.path("dir"), false},     {t.path("missing"), false}, {t.path("dangling"), false},
        {t.path("to-fifo"), false}, {t.path("file"), true},
    };
    for (const auto& [path, opens] : cases) {
        ReadOnlyFile f;
        EXPECT_EQ(OpenAt(f, path), opens) << path;
        EXPECT_EQ(f.IsOpen(), opens) << path;
    }
}

// A stamp names the file and its state: equal while nothing changes, different once anything
// does, and never trusted for a file changed at the moment it was taken or after.
TEST(FileStamp, ChangesWithTheFileAndItsName) {
    TempTree t;
    t.file("f", "contents");
    t.file("g", "contents");
    Directory dir(t.root());
    FileStamp before, same, other;
    ASSERT_TRUE(dir.StampOf("f", before));
    ASSERT_TRUE(dir.StampOf("f", same));
    ASSERT_TRUE(dir.StampOf("g", other));
    EXPECT_EQ(before, same);
    EXPECT_NE(before, other);
    ReadOnlyFile f;
    ASSERT_TRUE(f.Open(dir, "f"));
    EXPECT_EQ(f.Stamp(), before);
    DirEntry entry;
    FileStamp looked;
    ASSERT_EQ(dir.LookUp("f", entry, &looked).outcome, LookupOutcome::Found);
    EXPECT_EQ(looked, before);

    // Stamped at the moment the clock said, or later: never trusted, since a change within the
    // same step of the clock would keep the change time. Stamped before: trusted while equal.
    EXPECT_FALSE(UnchangedSince(before, before.changeTime, before));
    WaitForTheStampClock();
    const int64_t since = StampClockNow();
    EXPECT_TRUE(UnchangedSince(before, since, before));
    struct Change {
        const char* what;
        void (*act)(TempTree&);
    };
    const Change changes[] = {
        {"rewritten, same size", [](TempTree& t) { t.file("f", "CONTENTS"); }},
        {"made longer", [](TempTree& t) { t.file("f", "contents!"); }},
        {"made unreadable", [](TempTree& t) { chmod(t.path("f").c_str(), 0); }},
        {"linked once more", [](TempTree& t) { link(t.path("f").c_str(), t.path("h").c_str()); }},
        {"replaced by g", [](TempTree& t) { rename(t.path("g").c_str(), t.path("f").c_str()); }},
    };
    for (const Change& change : changes) {
        FileStamp then;
        ASSERT_TRUE(dir.StampOf("f", then));
        change.act(t);
        FileStamp now;
        ASSERT_TRUE(dir.StampOf("f", now)) << change.what;
        EXPECT_NE(then, now) << change.what;
    }
    unlink(t.path("f").c_str());
    FileStamp gone;
    EXPECT_FALSE(dir.StampOf("f", gone));
}

} // namespace
