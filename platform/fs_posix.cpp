#include "platform/fs.h"

#include "platform/IOError.h"

#include <atomic>
#include <cerrno>
#include <climits>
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

// The directories this thread holds a descriptor of, oldest first.
thread_local Directory* heldOldest = nullptr;
thread_local Directory* heldNewest = nullptr;
thread_local int heldCount = 0;

// Closes the descriptor it owns.
struct Descriptor {
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// Opens a path of any length. The kernel takes fewer than PATH_MAX bytes per call, so a longer
// path is opened in runs of whole components, each relative to the directory before it.
int OpenAnyLength(const std::string& path, int flags) {
    if (path.size() < PATH_MAX)
        return open(path.c_str(), flags, 0666);
    int at = AT_FDCWD;
    size_t start = 0;
    while (path.size() - start >= PATH_MAX) {
        size_t cut = path.rfind('/', start + PATH_MAX - 1);
        if (cut == std::string::npos || cut < start) {
            if (at >= 0)
                close(at);
            errno = ENAMETOOLONG; // one component longer than the kernel takes
            return -1;
        }
        std::string run = cut > start ? path.substr(start, cut - start) : start == 0 ? "/" : ".";
        int next = openat(at, run.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        int error = errno;
        if (at >= 0)
            close(at);
        if (next < 0) {
            errno = error;
            return -1;
        }
        at = next;
        start = cut + 1;
    }
    std::string rest = start < path.size() ? path.substr(start) : ".";
    int fd = openat(at, rest.c_str(), flags, 0666);
    int error = errno;
    close(at);
    errno = error;
    return fd;
}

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
    if (!entry.name.empty() && entry.name[0] == '.' && !IsDotOrDotDot(entry))
        entry.attr |= HiddenAttribute;
    entry.time = PackLocalTime(st.st_mtime);
    entry.regular = S_ISREG(st.st_mode);
}

// An entry whose facts cannot be had (a directory that may be read but not searched): its name
// still counts, with the kind the listing gives and nothing else, so that it is reported rather
// than passed over.
void FillUnknownEntry(DirEntry& entry, unsigned char type) {
    entry.attr = type == DT_DIR ? DirectoryAttribute : ArchiveAttribute;
    entry.sizeHigh = entry.sizeLow = 0;
    entry.time = 0;
    entry.regular = type == DT_REG;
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

Directory::Directory(const std::string& path) : Directory(path, Use::Lookup) {}

Directory::Directory(Directory& parent, const std::string& name)
    : Directory(parent, name, Use::Lookup) {}

Directory::Directory(const std::string& path, Use use)
    : path_(path.empty() || path.back() != '/' ? path + '/' : path), use_(use) {
    Hold(OpenAnyLength(path_, OpenFlags(use)));
}

Directory::Directory(Directory& parent, const std::string& name, Use use)
    : path_(parent.path() + name + '/'), use_(use) {
    int parentFd = parent.fd();
    Hold(parentFd < 0 ? -1 : openat(parentFd, name.c_str(), OpenFlags(use)));
}

// A listed directory must be readable; one only looked in needs no more than search permission.
int Directory::OpenFlags(Use use) {
    return (use == Use::Listing ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
}

Directory::~Directory() {
    if (state_ == State::Held)
        Park();
}

int Directory::HeldCount() {
    return heldCount;
}

// Takes over a freshly opened descriptor (or -1: the directory is gone) and parks the oldest
// held directory while this thread holds too many.
void Directory::Hold(int fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 ||
        (state_ == State::Parked && (st.st_dev != dev_ || st.st_ino != ino_))) {
        if (fd >= 0)
            close(fd);
        SetGone();
        return;
    }
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    fd_ = fd;
    state_ = State::Held;
    older_ = heldNewest;
    newer_ = nullptr;
    (heldNewest != nullptr ? heldNewest->newer_ : heldOldest) = this;
    heldNewest = this;
    ++heldCount;
    while (heldCount > MaxHeldDirectories)
        heldOldest->Park();
}

void Directory::Unlink() {
    (older_ != nullptr ? older_->newer_ : heldOldest) = newer_;
    (newer_ != nullptr ? newer_->older_ : heldNewest) = older_;
    older_ = newer_ = nullptr;
    --heldCount;
}

void Directory::Park() {
    Unlink();
    if (stream_ != nullptr) {
        resumeAt_ = telldir(static_cast<DIR*>(stream_));
        closedir(static_cast<DIR*>(stream_)); // closes fd_ too
    } else
        close(fd_);
    stream_ = nullptr;
    fd_ = -1;
    state_ = State::Parked;
}

void Directory::SetGone() {
    if (state_ == State::Held)
        Park();
    state_ = State::Gone;
}

// Opens the parked directory again by its path and brings its stream back to where it was.
// The position is the file system's own cookie, so entries added or removed meanwhile neither
// shift nor repeat what is left.
bool Directory::Reopen() {
    int fd = OpenAnyLength(path_, OpenFlags(use_));
    int error = fd < 0 ? errno : ESTALE; // ESTALE: another directory stands at the path now
    Hold(fd);
    if (state_ != State::Held) {
        lostError_ = error;
        return false;
    }
    if (!listed_)
        return true;
    DIR* d = fdopendir(fd_);
    if (d == nullptr) {
        lostError_ = errno;
        SetGone();
        return false;
    }
    stream_ = d;
    seekdir(d, resumeAt_);
    return true;
}

int Directory::fd() {
    if (state_ == State::Parked && !Reopen())
        return -1;
    return fd_;
}

void* Directory::Stream() {
    if (fd() < 0)
        return nullptr;
    if (stream_ == nullptr && !listed_) {
        stream_ = fdopendir(fd_);
        if (stream_ == nullptr) {
            SetGone();
            return nullptr;
        }
        listed_ = true;
    }
    return stream_;
}

bool Directory::LookUp(const std::string& name, DirEntry& entry) {
    struct stat st {};
    int dirFd = fd();
    if (dirFd < 0 || !StatEntry(dirFd, name.c_str(), st))
        return false;
    entry.name = name;
    FillEntry(entry, st);
    return true;
}

DirListing::DirListing(const std::string& dir) : Directory(dir, Use::Listing) {
    Enter();
}

DirListing::DirListing(Directory& parent, const std::string& name)
    : Directory(parent, name, Use::Listing) {
    Enter();
}

void DirListing::Enter() {
    if (!IsOpen())
        return;
    for (DirListing* l = innermostListing; l != nullptr; l = l->outer_) {
        if (l->dev_ == dev_ && l->ino_ == ino_) { // a cycle: list nothing
            SetGone();
            return;
        }
    }
    outer_ = innermostListing;
    innermostListing = this;
    entered_ = true;
}

DirListing::~DirListing() {
    if (entered_)
        innermostListing = outer_;
}

bool DirListing::Next(DirEntry& entry) {
    for (;;) {
        auto* d = static_cast<DIR*>(Stream());
        if (d == nullptr) {
            if (lostError_ != 0) // moved or replaced while parked: the rest cannot be listed
                throw IOError(lostError_, path());
            return false;
        }
        errno = 0;
        struct dirent* e = readdir(d);
        if (e == nullptr)
            return false; // the end, or a failure to advance: both end the listing
        struct stat st {};
        entry.name.assign(e->d_name);
        if (StatEntry(dirfd(d), e->d_name, st))
            FillEntry(entry, st);
        else if (errno == ENOENT)
            continue; // vanished since it was listed
        else
            FillUnknownEntry(entry, e->d_type);
        return true;
    }
}

void CheckDirectory(const std::string& path) {
    struct stat st {};
    if (path.size() < PATH_MAX) {
        if (stat(path.c_str(), &st) != 0)
            throw IOError(errno, path);
    } else { // too long for stat: open it in runs, then ask the descriptor
        Descriptor dir(OpenAnyLength(path, O_PATH | O_CLOEXEC));
        if (dir.fd < 0 || fstat(dir.fd, &st) != 0)
            throw IOError(errno, path);
    }
    if (!S_ISDIR(st.st_mode))
        throw IOError(ENOTDIR, path);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

// O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
constexpr int ReadOnlyFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool ReadOnlyFile::Open(Directory& dir, const std::string& name) {
    int dirFd = dir.fd();
    return Opened(dirFd < 0 ? -1 : openat(dirFd, name.c_str(), ReadOnlyFlags), dir.path() + name);
}

bool ReadOnlyFile::Opened(int fd, std::string path) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    if (fd_ < 0)
        return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    path_ = std::move(path);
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
