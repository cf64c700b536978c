/*
 * Builds test trees with entries that ordinary paths cannot reach, and changes their rights and
 * mounts. Chains are made through directory descriptors, one name at a time, so the kernel is
 * never handed a chain's whole path. MountVolume relies on WhyNoVolumeCanBeMounted having returned
 * "" first. The modes that MakeUnreadable sets are to be met inside RunWhereUnreadable, because
 * root is not held by them.
 */
#include "tests/faults/HostileTrees.h"

#include "tests/support/Mounts.h"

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
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void SetDefaultTimeAt(int dirFd, const std::string& name) {
    struct timespec times[2] = {{TempTree::DefaultTime, 0}, {TempTree::DefaultTime, 0}};
    Require(utimensat(dirFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + name);
}

// Works on the open directory itself, so no parent descriptor or name is needed.
void SetDefaultTimeOf(int fd) {
    struct timespec times[2] = {{TempTree::DefaultTime, 0}, {TempTree::DefaultTime, 0}};
    Require(futimens(fd, times) == 0, "futimens");
}

} // namespace

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // stol skips the blanks after the label and stops at the unit; -1 means no VmRSS line was
    // found.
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
    // Kept across close, which may set errno itself, so that the cause of a failed bind is still
    // there for the check.
    int error = errno;
    close(fd);
    errno = error;
    Require(bound == 0, "bind " + path);
}

namespace {

void MakeFileAt(int dirFd, const std::string& name, const std::string& bytes) {
    int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Require(fd >= 0, "create " + name);
    // A short write counts as a failure too.
    Require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "write " + name);
    close(fd);
    SetDefaultTimeAt(dirFd, name);
}

// A chain of `levels` directories named `name` below root, each holding a file "f" ("x"), with
// `bottom` called on the deepest one's descriptor. Made level by level, without recursion and
// with two descriptors at most, however deep; each directory gets its time once the last entry
// in it is made.
void MakeChainBelow(const std::string& root, int levels, const std::string& name,
                    const std::function<void(int dirFd)>& bottom) {
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    Require(fd >= 0, "open " + root);
    for (int level = 0; level < levels; ++level) {
        Require(mkdirat(fd, name.c_str(), 0755) == 0, "mkdirat " + name);
        const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        Require(sub >= 0, "openat " + name);
        // Making sub changed the time of fd, so it can be set only now. With levels 2, the first
        // directory gets its time in the second round and the deepest one after bottom.
        if (level > 0) // its contents are complete; the root's time is the test's
            SetDefaultTimeOf(fd);
        close(fd);
        fd = sub;
        MakeFileAt(fd, "f", "x");
    }
    bottom(fd);
    SetDefaultTimeOf(fd);
    close(fd);
}

} // namespace

void MakeDeepChain(TempTree& tree, int levels, const std::string& name) {
    MakeChainBelow(tree.root(), levels, name, [](int) {});
}

void MakeDeepPair(RunCase& c, int levels, const std::string& name) {
    MakeChainBelow(c.left.root(), levels, name, [](int fd) {
        MakeFileAt(fd, "bottom", "left");
        MakeFileAt(fd, "only-left", "ol");
        mkfifoat(fd, "pipe", 0644);
    });
    MakeChainBelow(c.right.root(), levels, name, [](int fd) {
        // As long as "left", four bytes, so the sizes agree and only the contents tell the pair
        // apart.
        MakeFileAt(fd, "bottom", "rite");
        mkfifoat(fd, "pipe", 0644);
    });
}

std::string WhyNoVolumeCanBeMounted() {
    // Asked first, so that a repeated call does not enter another namespace, and again below
    // because entering may fail.
    if (!HavePrivateMounts())
        EnterPrivateMountNamespace();
    return HavePrivateMounts() ? "" : "this process cannot have mounts of its own (not root?)";
}

void MountVolume(TempTree& tree, const std::string& rel) {
    // Whatever the directory held is hidden while the tmpfs lies over it, and the volume holds at
    // most 4 MiB.
    Require(mount("talvo-test", tree.path(rel).c_str(), "tmpfs", 0, "size=4m") == 0,
            "mount a tmpfs on " + rel);
}

void UnmountLazily(const std::string& path) {
    Require(umount2(path.c_str(), MNT_DETACH) == 0, "umount -l " + path);
}

void MakeUnreadable(TempTree& tree, const std::string& rel, Unreadable what) {
    // 0200 allows writing but not reading. 0444 on a folder lets its names be listed but not
    // looked up, as search needs the execute bit. File and Folder lose every right.
    const mode_t mode = what == Unreadable::WriteOnlyFile  ? 0200
                        : what == Unreadable::FolderSearch ? 0444
                                                           : 0;
    if (chmod(tree.path(rel).c_str(), mode) != 0)
        throw std::runtime_error("cannot chmod " + tree.path(rel));
}

UnprivilegedRun RunWhereUnreadable(std::initializer_list<const TempTree*> trees,
                                   const std::function<std::string()>& body) {
    return AsUnprivilegedUser(trees, body);
}

bool ReadersLookLast() {
    return true;
}
