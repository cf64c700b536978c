#include "tests/support/TempTree.h"

// The tree on POSIX: mkdtemp, mkdir, utimensat and friends.

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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

TempTree::~TempTree() {
    // Give back every permission first, so that a test's unreadable folders can be removed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(root_, ec);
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
