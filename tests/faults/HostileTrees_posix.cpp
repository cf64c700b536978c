#include "tests/faults/HostileTrees.h"

// The hostile trees on POSIX: made with the kernel's own calls, by descriptor where the paths are
// longer than it takes.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void SetDefaultTimeAt(int dirFd, const std::string& name) {
    struct timespec times[2] = {{TempTree::DefaultTime, 0}, {TempTree::DefaultTime, 0}};
    Require(utimensat(dirFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + name);
}

} // namespace

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void MakeSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    Require(fd >= 0, "socket");
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    Require(path.size() < sizeof address.sun_path, "socket path too long " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int bound = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address);
    int error = errno;
    close(fd);
    errno = error;
    Require(bound == 0, "bind " + path);
}

namespace {

void MakeFileAt(int dirFd, const std::string& name, const std::string& bytes) {
    int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Require(fd >= 0, "create " + name);
    Require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "write " + name);
    close(fd);
    SetDefaultTimeAt(dirFd, name);
}

void MakeChainBelow(int dirFd, int levels, const std::string& name,
                    const std::function<void(int)>& bottom) {
    MakeFileAt(dirFd, "f", "x");
    if (levels == 0) {
        bottom(dirFd);
        return;
    }
    Require(mkdirat(dirFd, name.c_str(), 0755) == 0, "mkdirat " + name);
    int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY);
    Require(sub >= 0, "openat " + name);
    MakeChainBelow(sub, levels - 1, name, bottom);
    close(sub);
    SetDefaultTimeAt(dirFd, name); // its contents are complete: the time stays
}

// A chain of `levels` directories named `name` below root, each holding a file "f" ("x"), with
// `bottom` called on the deepest one's descriptor.
void MakeDeepChain(const std::string& root, int levels, const std::string& name,
                   const std::function<void(int dirFd)>& bottom) {
    int top = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    Require(top >= 0, "open " + root);
    Require(mkdirat(top, name.c_str(), 0755) == 0, "mkdirat " + name);
    int sub = openat(top, name.c_str(), O_RDONLY | O_DIRECTORY);
    Require(sub >= 0, "openat " + name);
    MakeChainBelow(sub, levels - 1, name, bottom);
    close(sub);
    SetDefaultTimeAt(top, name);
    close(top);
}

} // namespace

void MakeDeepPair(RunCase& c, int levels, const std::string& name) {
    MakeDeepChain(c.left.root(), levels, name, [](int fd) {
        MakeFileAt(fd, "bottom", "left");
        MakeFileAt(fd, "only-left", "ol");
        mkfifoat(fd, "pipe", 0644);
    });
    MakeDeepChain(c.right.root(), levels, name, [](int fd) {
        MakeFileAt(fd, "bottom", "rite");
        mkfifoat(fd, "pipe", 0644);
    });
}
