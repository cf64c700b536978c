/*
 * Mounts volumes for a test and takes them off again; EnterPrivateMountNamespace has to succeed
 * first, or both constructors throw.
 */
#include "tests/support/Mounts.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>

namespace {
bool privateMounts = false;
}

void EnterPrivateMountNamespace() {
    // A new namespace starts with copies of the old mounts, which may still pass changes on;
    // making the whole tree private stops that.
    privateMounts = unshare(CLONE_NEWNS) == 0 &&
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool HavePrivateMounts() {
    return privateMounts;
}

MountedTmpfs::MountedTmpfs(const std::string& dir, const std::string& size) : dir_(dir) {
    if (!privateMounts ||
        mount("talvo-test", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
        throw std::runtime_error("cannot mount a tmpfs on " + dir + ": " + std::strerror(errno));
}

MountedTmpfs::~MountedTmpfs() {
    // MNT_DETACH takes the mount out of the tree at once, even while something on it is still
    // open.
    umount2(dir_.c_str(), MNT_DETACH);
}

BoundDirectory::BoundDirectory(const std::string& dir, const std::string& onto) : onto_(onto) {
    if (!privateMounts || mount(dir.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("cannot bind " + dir + " on " + onto + ": " +
                                 std::strerror(errno));
}

BoundDirectory::~BoundDirectory() {
    umount2(onto_.c_str(), MNT_DETACH);
}
