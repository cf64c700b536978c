#include "platform/fs.h"

#include "platform/IOError.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fault seam: a countdown per operation; the operation that brings it to zero fails.
std::atomic<int> readFaultCountdown{0};
std::atomic<int> readFaultError{0};
std::atomic<int> closeFaultCountdown{0};
std::atomic<int> closeFaultError{0};

// Returns the errno to fail with, or 0. Costs one relaxed load when no fault is set.
int TakeFault(std::atomic<int>& countdown, std::atomic<int>& error) {
    if (countdown.load(std::memory_order_relaxed) == 0)
        return 0;
    return countdown.fetch_sub(1) == 1 ? error.load() : 0;
}

thread_local DirListing* innermostListing = nullptr;

void FillEntry(DirEntry& entry, const struct stat& st) {
    entry.attr = 0;
    if (S_ISDIR(st.st_mode)) {
        entry.attr |= DirectoryAttribute;
        entry.sizeHigh = entry.sizeLow = 0;
    } else {
        entry.attr |= ArchiveAttribute;
        auto size = static_cast<uint64_t>(st.st_size);
        entry.sizeHigh = static_cast<uint32_t>(size >> 32);
        entry.sizeLow = static_cast<uint32_t>(size);
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        entry.attr |= ReadOnlyAttribute;
    if (!entry.name.empty() && entry.name[0] == '.' && entry.name != "." && entry.name != "..")
        entry.attr |= HiddenAttribute;
    entry.time = PackLocalTime(st.st_mtime);
}

// Facts of the entry a link leads to; of the link itself where its target cannot be reached.
bool StatEntry(int dirfd, const char* name, struct stat& st) {
    return fstatat(dirfd, name, &st, 0) == 0 || fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

uint32_t PackLocalTime(time_t t) {
    struct tm tm {};
    if (localtime_r(&t, &tm) == nullptr)
        return t < 0 ? (1u << 21) | (1u << 16) : 0xFF9FBF7Du;
    int year = tm.tm_year + 1900;
    if (year < 1980) // 1980-01-01 00:00:00
        return (1u << 21) | (1u << 16);
    if (year > 2107) // 2107-12-31 23:59:58
        return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    int second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second stays within its minute
    return (static_cast<uint32_t>(year - 1980) << 25) |
           (static_cast<uint32_t>(tm.tm_mon + 1) << 21) |
           (static_cast<uint32_t>(tm.tm_mday) << 16) | (static_cast<uint32_t>(tm.tm_hour) << 11) |
           (static_cast<uint32_t>(tm.tm_min) << 5) | static_cast<uint32_t>(second / 2);
}

DirListing::DirListing(const std::string& dir) {
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    for (DirListing* l = innermostListing; l != nullptr; l = l->outer_) {
        if (l->dev_ == st.st_dev && l->ino_ == st.st_ino) { // a cycle: list nothing
            close(fd_);
            fd_ = -1;
            return;
        }
    }
    DIR* d = fdopendir(fd_);
    if (d == nullptr) {
        close(fd_);
        fd_ = -1;
        return;
    }
    dir_ = d;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    outer_ = innermostListing;
    innermostListing = this;
}

DirListing::~DirListing() {
    if (dir_ == nullptr)
        return;
    innermostListing = outer_;
    closedir(static_cast<DIR*>(dir_)); // closes fd_ too
}

bool DirListing::Next(DirEntry& entry) {
    if (dir_ == nullptr)
        return false;
    for (;;) {
        errno = 0;
        struct dirent* d = readdir(static_cast<DIR*>(dir_));
        if (d == nullptr)
            return false; // the end, or a failure to advance: both end the listing
        struct stat st {};
        if (!StatEntry(fd_, d->d_name, st))
            continue; // vanished since it was listed
        entry.name.assign(d->d_name);
        FillEntry(entry, st);
        return true;
    }
}

bool LookUp(const std::string& dir, const std::string& name, DirEntry& entry) {
    std::string path = dir + name;
    struct stat st {};
    if (!StatEntry(AT_FDCWD, path.c_str(), st))
        return false;
    entry.name = name;
    FillEntry(entry, st);
    return true;
}

void CheckDirectory(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw IOError(errno, path);
    if (!S_ISDIR(st.st_mode))
        throw IOError(ENOTDIR, path);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ReadOnlyFile::Open(const std::string& path) {
    if (fd_ >= 0)
        ::close(fd_);
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    path_ = path;
    return true;
}

size_t ReadOnlyFile::Read(char* buffer, size_t n) {
    if (int fault = TakeFault(readFaultCountdown, readFaultError))
        throw IOError(fault, path_);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::read(fd_, buffer + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw IOError(errno, path_);
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void ReadOnlyFile::Close() {
    if (fd_ < 0)
        return;
    int fd = fd_;
    fd_ = -1;
    int fault = TakeFault(closeFaultCountdown, closeFaultError);
    // close is not retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR)
        throw IOError(errno, path_);
    if (fault != 0)
        throw IOError(fault, path_);
}

void CreateLogFile(const std::string& name) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        throw IOError(errno, name);
    if (close(fd) != 0 && errno != EINTR)
        throw IOError(errno, name);
}

void AppendToLogFile(const std::string& name, const std::string& bytes) {
    int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw IOError(errno, name);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            close(fd);
            throw IOError(error, name);
        }
        done += static_cast<size_t>(put);
    }
    if (close(fd) != 0 && errno != EINTR)
        throw IOError(errno, name);
}

void SetReadFault(int n, int error) {
    readFaultError.store(error);
    readFaultCountdown.store(n);
}

void SetCloseFault(int n, int error) {
    closeFaultError.store(error);
    closeFaultCountdown.store(n);
}
