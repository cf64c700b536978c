#include "tests/support/TempTree.h"

// The tree on POSIX: mkdtemp, mkdir, utimensat and friends.

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void SetTimeOf(const std::string& path, const struct timespec& mtime) {
    struct timespec times[2] = {mtime, mtime};
    Require(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0,
            "utimensat " + path);
}

} // namespace

TempTree::TempTree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/talvo-test-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    root_ = pattern;
}

namespace {

// Removes the tree at root as rm -rf does, giving every directory back its permissions first so
// that a test's unreadable folders go too. Level by level through descriptors, one at a time
// (".." leads back up), so that neither the depth of the tree nor the length of its paths
// matters; a link is removed, never followed. What cannot be removed (a volume still mounted)
// is left, and passed over.
void RemoveTree(const std::string& root) {
    chmod(root.c_str(), 0755);
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::vector<std::string> below;                 // the names from root down to fd's directory
    std::set<std::pair<dev_t, ino_t>> cannotRemove; // directories found to stay
    while (fd >= 0) {
        std::string sub;
        DIR* listing = fdopendir(dup(fd));
        while (struct dirent* e = listing != nullptr ? readdir(listing) : nullptr) {
            const std::string name = e->d_name;
            struct stat st {};
            if (name == "." || name == ".." || fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW))
                continue;
            if (!S_ISDIR(st.st_mode))
                unlinkat(fd, name.c_str(), 0);
            else if (!cannotRemove.count({st.st_dev, st.st_ino}) && sub.empty())
                sub = name;
        }
        if (listing != nullptr)
            closedir(listing);
        if (!sub.empty()) { // emptied first, then removed from here
            fchmodat(fd, sub.c_str(), 0755, 0);
            const int next =
                openat(fd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0) {
                close(fd);
                fd = next;
                below.push_back(sub);
                continue;
            }
            struct stat st {};
            if (unlinkat(fd, sub.c_str(), AT_REMOVEDIR) != 0 &&
                fstatat(fd, sub.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                cannotRemove.insert({st.st_dev, st.st_ino});
            continue;
        }
        if (below.empty())
            break;
        struct stat self {};
        fstat(fd, &self);
        const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = up;
        if (fd >= 0 && unlinkat(fd, below.back().c_str(), AT_REMOVEDIR) != 0)
            cannotRemove.insert({self.st_dev, self.st_ino});
        below.pop_back();
    }
    if (fd >= 0)
        close(fd);
    rmdir(root.c_str());
}

} // namespace

TempTree::~TempTree() {
    RemoveTree(root_);
}

template <class F> void TempTree::keepParentTime(const std::string& rel, F make) {
    std::string parent = path(std::filesystem::path(rel).parent_path().string());
    struct stat st {};
    Require(stat(parent.c_str(), &st) == 0, "stat " + parent);
    make();
    SetTimeOf(parent, st.st_mtim);
}

void TempTree::dir(const std::string& rel, time_t mtime) {
    keepParentTime(rel, [&] { Require(mkdir(path(rel).c_str(), 0755) == 0, "mkdir " + rel); });
    setTime(rel, mtime);
}

void TempTree::file(const std::string& rel, const std::string& bytes, time_t mtime) {
    keepParentTime(rel, [&] {
        int fd = open(path(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Require(fd >= 0, "create " + rel);
        Require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
                "write " + rel);
        close(fd);
    });
    setTime(rel, mtime);
}

void TempTree::fifo(const std::string& rel) {
    keepParentTime(rel, [&] { Require(mkfifo(path(rel).c_str(), 0644) == 0, "mkfifo " + rel); });
}

void TempTree::symlink(const std::string& rel, const std::string& target) {
    keepParentTime(
        rel, [&] { Require(::symlink(target.c_str(), path(rel).c_str()) == 0, "symlink " + rel); });
}

void TempTree::sparse(const std::string& rel, long long size, std::optional<char> lastByte) {
    keepParentTime(rel, [&] {
        int fd = open(path(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Require(fd >= 0, "create " + rel);
        Require(ftruncate(fd, size) == 0, "ftruncate " + rel);
        if (lastByte)
            Require(pwrite(fd, &*lastByte, 1, size - 1) == 1, "pwrite " + rel);
        close(fd);
    });
    setTime(rel, DefaultTime);
}

void TempTree::setTime(const std::string& rel, time_t mtime) {
    SetTimeOf(path(rel), {mtime, 0});
}

std::filesystem::path FileSystemPath(const std::string& path) {
    return path;
}

void TempTree::unopenable(const std::string& rel, const std::string& bytes, time_t mtime) {
    symlink(rel, bytes);
    setTime(rel, mtime);
}
