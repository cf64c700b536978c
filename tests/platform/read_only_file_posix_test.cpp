// Only a regular file opens: the kinds of entry that POSIX has and Windows has not.

#include "platform/fs.h"
#include "tests/support/OpenAt.h"
#include "tests/support/TempTree.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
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

} // namespace
