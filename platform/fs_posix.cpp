#include "platform/fs.h"

#include "platform/FaultSeam.h"
#include "platform/IOError.h"
#include "platform/path.h"
#include "platform/write_posix.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The one offset from UTC of every packed time, in seconds east.
std::atomic<bool> offsetFixed{false};
std::atomic<int64_t> localOffset{0};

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
    entry.factsError = 0;
}

// An entry whose facts cannot be had (a directory that may be read but not searched): its name
// still counts, with the kind the listing gives and nothing else, so that it is reported rather
// than passed over.
void FillUnknownEntry(DirEntry& entry, DirListing::Kind kind, int error) {
    entry.attr = kind == DirListing::Kind::Directory ? DirectoryAttribute : ArchiveAttribute;
    entry.sizeHigh = entry.sizeLow = 0;
    entry.time = 0;
    entry.regular = kind == DirListing::Kind::File;
    entry.factsError = error;
}

void FillStamp(FileStamp& stamp, const struct stat& st) {
    stamp.volume = static_cast<uint64_t>(st.st_dev);
    stamp.file = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.writeTime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changeTime = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.links = static_cast<uint64_t>(st.st_nlink);
}

// Facts of the entry a link leads to; of the link itself where its target cannot be reached.
// 0, or the errno of why there are none.
int StatEntry(int dirfd, const char* name, struct stat& st) {
    if (fstatat(dirfd, name, &st, 0) == 0)
        return 0;
    if (errno != ENOENT && errno != ELOOP) // a link whose target is gone, or a loop of links
        return errno;
    return fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// The errors that say a name is not there (a component that is no directory included).
bool IsNoSuchName(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

// File systems stamp a change with the kernel's coarse clock (or a finer one, never earlier),
// cut down to their own time step.
int64_t StampClockNow() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void FixLocalTimeOffset() {
    const time_t now = time(nullptr);
    struct tm local {};
    localOffset.store(localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0);
    offsetFixed.store(true);
}

uint32_t PackLocalTime(int64_t seconds) {
    constexpr uint32_t First = (1u << 21) | (1u << 16); // 1980-01-01 00:00:00
    constexpr uint32_t Last = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) |
                              29u; // 2107-12-31 23:59:58
    if (!offsetFixed.load(std::memory_order_relaxed))
        FixLocalTimeOffset();
    // Far outside the range the sum could overflow; the range is clamped to anyway.
    constexpr int64_t Far = int64_t(1) << 40;
    if (seconds < -Far)
        return First;
    if (seconds > Far)
        return Last;
    const auto t = static_cast<time_t>(seconds + localOffset.load(std::memory_order_relaxed));
    struct tm tm {};
    if (gmtime_r(&t, &tm) == nullptr)
        return t < 0 ? First : Last;
    int year = tm.tm_year + 1900;
    if (year < 1980)
        return First;
    if (year > 2107)
        return Last;
    int second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second stays within its minute
    return (static_cast<uint32_t>(year - 1980) << 25) |
           (static_cast<uint32_t>(tm.tm_mon + 1) << 21) |
           (static_cast<uint32_t>(tm.tm_mday) << 16) | (static_cast<uint32_t>(tm.tm_hour) << 11) |
           (static_cast<uint32_t>(tm.tm_min) << 5) | static_cast<uint32_t>(second / 2);
}

// An open directory as POSIX holds it: a descriptor, and for a listing its stream.
struct Directory::Native {
    Native(const Directory& self, Use how) : owner(self), use(how) {}

    enum class State { Held, Parked, Gone };

    // Takes over the descriptor the directory was first opened with (or -1: it could not be).
    void Open(int descriptor);
    void Park();
    void SetGone();
    // The descriptor, after reopening the directory by its path if it was parked; -1 once it is
    // gone.
    int ReopenIfParked();
    // Reopens the parked directory through descriptor (the ".." of a directory opened in it), if
    // that is the directory; else it stays parked, for its path to find it.
    void ReopenThrough(int descriptor);
    // The listing stream, opened at the first call and reopened (at its old position) if the
    // directory was parked; null once it cannot be had. lostError then says why, where the
    // directory was lost after it was opened.
    DIR* ListingStream();
    // Why a name cannot be looked up in it once it is gone. A directory removed, or replaced by
    // another, holds no names.
    int GoneError() const;
    // True when the directory has been removed since it was opened: the end of its listing is
    // then not the end of what it held. (The system ends such a listing as if it were complete.)
    bool RemovedSinceOpened() const;

    const Directory& owner; // whose path reopens it
    const Use use;
    State state = State::Gone;
    int fd = -1;
    DIR* stream = nullptr; // owns fd once it exists
    bool listed = false;   // the stream was opened once
    long resumeAt = 0;     // the stream's position when it was parked
    int lostError = 0;     // why it was lost after it was opened (a parked listing that could
                           // not be reopened), 0 while it was not
    int openError = 0;     // why the directory could not be opened at first, 0 if it was
    dev_t dev = 0;
    ino_t ino = 0;
    nlink_t links = 0; // when it was opened; a removed directory has none

private:
    // Takes over a descriptor of this directory, parking the oldest held directory while this
    // thread holds too many.
    void Hold(int descriptor);
    // True when descriptor is open on the directory it was before (a directory renamed away or
    // removed meanwhile, and another put in its place, has another number).
    bool SameAsBefore(int descriptor) const;
    bool Reopen();
    // The stream of a listing that was parked, back where it stood.
    bool Resume();
    void Unlink();
    Native* older = nullptr; // the held directories of this thread, oldest first
    Native* newer = nullptr;
};

namespace {

// The directories this thread holds a descriptor of, oldest first.
thread_local Directory::Native* heldOldest = nullptr;
thread_local Directory::Native* heldNewest = nullptr;
thread_local int heldCount = 0;

// A listed directory must be readable; one only looked in needs no more than search permission.
int OpenFlags(bool listing) {
    return (listing ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
}

} // namespace

void Directory::Native::Open(int descriptor) {
    struct stat st {};
    if (descriptor >= 0 && fstat(descriptor, &st) != 0) {
        close(descriptor);
        descriptor = -1;
    }
    if (descriptor < 0)
        return; // gone from the start
    dev = st.st_dev;
    ino = st.st_ino;
    links = st.st_nlink;
    Hold(descriptor);
}

void Directory::Native::Hold(int descriptor) {
    fd = descriptor;
    state = State::Held;
    older = heldNewest;
    newer = nullptr;
    (heldNewest != nullptr ? heldNewest->newer : heldOldest) = this;
    heldNewest = this;
    ++heldCount;
    while (heldCount > MaxHeldDirectories)
        heldOldest->Park();
}

bool Directory::Native::SameAsBefore(int descriptor) const {
    struct stat st {};
    return fstat(descriptor, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

void Directory::Native::Unlink() {
    (older != nullptr ? older->newer : heldOldest) = newer;
    (newer != nullptr ? newer->older : heldNewest) = older;
    older = newer = nullptr;
    --heldCount;
}

void Directory::Native::Park() {
    Unlink();
    if (stream != nullptr) {
        resumeAt = telldir(stream);
        closedir(stream); // closes fd too
    } else
        close(fd);
    stream = nullptr;
    fd = -1;
    state = State::Parked;
}

void Directory::Native::SetGone() {
    if (state == State::Held)
        Park();
    state = State::Gone;
}

// Opens the parked directory again by its path and brings its stream back to where it was.
// This relies on what Linux file systems give: telldir's value is a cookie of the file system's
// own (a hash or an offset in the directory), still valid for a stream opened anew on the same
// directory, so entries added or removed meanwhile neither shift nor repeat what is left.
bool Directory::Native::Reopen() {
    const int descriptor = OpenAnyLength(owner.path(), OpenFlags(use == Use::Listing));
    const int error = errno;
    if (descriptor < 0 || !SameAsBefore(descriptor)) {
        lostError = descriptor < 0 ? error : ESTALE; // ESTALE: another directory stands there now
        if (descriptor >= 0)
            close(descriptor);
        state = State::Gone;
        return false;
    }
    Hold(descriptor);
    return Resume();
}

void Directory::Native::ReopenThrough(int descriptor) {
    if (descriptor < 0)
        return;
    if (!SameAsBefore(descriptor)) { // reached through a link, or moved under another
        close(descriptor);
        return;
    }
    Hold(descriptor);
    Resume();
}

bool Directory::Native::Resume() {
    if (!listed)
        return true;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        lostError = errno;
        SetGone();
        return false;
    }
    stream = d;
    seekdir(d, resumeAt);
    return true;
}

int Directory::Native::ReopenIfParked() {
    if (state == State::Parked && !Reopen())
        return -1;
    return fd;
}

DIR* Directory::Native::ListingStream() {
    if (ReopenIfParked() < 0)
        return nullptr;
    if (stream == nullptr && !listed) {
        stream = fdopendir(fd);
        if (stream == nullptr) {
            lostError = errno;
            SetGone();
            return nullptr;
        }
        listed = true;
    }
    return stream;
}

bool Directory::Native::RemovedSinceOpened() const {
    struct stat st {};
    // A file system that gives no link count at all (0 from the start) says nothing here.
    return links > 0 && fd >= 0 && fstat(fd, &st) == 0 && st.st_nlink == 0;
}

int Directory::Native::GoneError() const {
    if (openError != 0)
        return openError;
    return lostError != 0 && lostError != ESTALE ? lostError : ENOENT;
}

Directory::Directory(const std::string& path) : Directory(path, Use::Lookup) {}

Directory::Directory(Directory& parent, const std::string& name)
    : Directory(parent, name, Use::Lookup) {}

Directory::Directory(const std::string& path, Use use)
    : name_(WithSeparator(path)), native_(std::make_unique<Native>(*this, use)) {
    const int fd = OpenAnyLength(name_, OpenFlags(use == Use::Listing));
    native_->openError = fd < 0 ? errno : 0;
    native_->Open(fd);
}

Directory::Directory(Directory& parent, const std::string& name, Use use)
    : name_(name), parent_(&parent), native_(std::make_unique<Native>(*this, use)) {
    const int parentFd = parent.native_->ReopenIfParked();
    const int fd =
        parentFd < 0 ? -1 : openat(parentFd, name.c_str(), OpenFlags(use == Use::Listing));
    native_->openError = fd >= 0 ? 0 : parentFd < 0 ? parent.native_->GoneError() : errno;
    native_->Open(fd);
}

Directory::~Directory() {
    if (native_->state != Native::State::Held)
        return;
    // A walk comes back to the parent next: reopened through this directory's "..", it is found
    // at once, however deep it lies and whatever its path has become.
    Native* above = parent_ != nullptr && parent_->native_->state == Native::State::Parked
                        ? parent_->native_.get()
                        : nullptr;
    const int up =
        above != nullptr ? openat(native_->fd, "..", OpenFlags(above->use == Use::Listing)) : -1;
    native_->Park();
    if (above != nullptr)
        above->ReopenThrough(up);
}

bool Directory::IsOpen() const {
    return native_->state != Native::State::Gone;
}

Lookup Directory::LookUp(const std::string& name, DirEntry& entry, FileStamp* stamp) {
    struct stat st {};
    const int dirFd = native_->ReopenIfParked();
    int error = dirFd < 0 ? native_->GoneError() : StatEntry(dirFd, name.c_str(), st);
    if (error != 0)
        return {IsNoSuchName(error) ? LookupOutcome::NoSuchName : LookupOutcome::Failed, error};
    entry.name = name;
    FillEntry(entry, st);
    if (stamp != nullptr)
        FillStamp(*stamp, st);
    return {LookupOutcome::Found};
}

bool Directory::StampOf(const std::string& name, FileStamp& stamp) {
    struct stat st {};
    const int dirFd = native_->ReopenIfParked();
    if (dirFd < 0 || fstatat(dirFd, name.c_str(), &st, 0) != 0)
        return false;
    FillStamp(stamp, st);
    return true;
}

struct SharedDirectory::Native {
    int fd = -1;
};

SharedDirectory::SharedDirectory(std::string path, std::unique_ptr<Native> native)
    : path_(std::move(path)), native_(std::move(native)) {}

SharedDirectory::~SharedDirectory() {
    close(native_->fd);
}

std::shared_ptr<const SharedDirectory> Directory::Share() {
    const int dirFd = native_->ReopenIfParked();
    const int fd = dirFd < 0 ? -1 : fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    auto native = std::make_unique<SharedDirectory::Native>();
    native->fd = fd;
    return std::shared_ptr<const SharedDirectory>(new SharedDirectory(path(), std::move(native)));
}

DirListing::DirListing(const std::string& dir) : Directory(dir, Use::Listing) {
    Enter();
}

DirListing::DirListing(Directory& parent, const std::string& name)
    : Directory(parent, name, Use::Listing) {
    Enter();
}

std::pair<uint64_t, uint64_t> DirListing::Id() const {
    return {static_cast<uint64_t>(native().dev), static_cast<uint64_t>(native().ino)};
}

void DirListing::ListNothing() {
    native().SetGone();
}

int DirListing::Error() const {
    return nextError_ != 0 ? nextError_ : native().openError;
}

bool DirListing::Next(DirEntry& entry) {
    Kind kind;
    while (NextName(entry.name, kind)) {
        struct stat st {};
        if (int error = StatEntry(native().fd, entry.name.c_str(), st); error == 0) {
            FillEntry(entry, st);
        } else if (IsNoSuchName(error)) {
            --yielded_; // vanished since it was listed
            continue;
        } else {
            FillUnknownEntry(entry, kind, error);
        }
        return true;
    }
    return false;
}

bool DirListing::NextName(std::string& name, Kind& kind) {
    DIR* d = native().ListingStream();
    if (d == nullptr) {
        nextError_ = native().lostError; // lost while parked: the listing failed part-way
        return false;
    }
    if (int fault = ListingFaultOf(*this, yielded_)) {
        nextError_ = fault;
        return false;
    }
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
        nextError_ = errno != 0 ? errno : native().RemovedSinceOpened() ? ENOENT : 0;
        return false;
    }
    name.assign(e->d_name);
    kind = e->d_type == DT_REG ? Kind::File : e->d_type == DT_DIR ? Kind::Directory : Kind::Other;
    ++yielded_;
    return true;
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

// An open file as POSIX holds it.
struct ReadOnlyFile::Native {
    int fd = -1;
    uint64_t offset = 0; // where Read goes on
    FileStamp stamp;
};

namespace {

// Reads until n bytes, the end of the file or a failure, and fails where the seam says: at
// offset, or where the file's own position is when positioned is false (it is at offset then).
ReadOnlyFile::ReadOutcome ReadFully(int fd, const std::string& path, uint64_t offset, char* buffer,
                                    size_t n, bool positioned) {
    uint64_t faultAt = 0;
    const int fault = ReadFaultOf(path, faultAt);
    size_t done = 0;
    while (done < n) {
        const uint64_t at = offset + done;
        ssize_t got = positioned ? pread(fd, buffer + done, n - done, static_cast<off_t>(at))
                                 : ::read(fd, buffer + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {done, errno};
        }
        if (got == 0)
            break;
        if (fault != 0 && faultAt >= at && faultAt < at + static_cast<uint64_t>(got)) {
            if (!positioned) // the file goes on where the failing read stopped
                lseek(fd, static_cast<off_t>(faultAt), SEEK_SET);
            return {static_cast<size_t>(faultAt - offset), fault};
        }
        done += static_cast<size_t>(got);
    }
    return {done, 0};
}

// How many of the pages that hold [offset, offset + length) are in memory, and how many there
// are; -1 where the system cannot say.
long PagesInMemory(int fd, uint64_t offset, uint64_t length, long& pages) {
    static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    pages = 0;
    if (length == 0)
        return 0;
    // In windows of 1 GiB, so that no mapping or vector grows with the file.
    constexpr uint64_t Window = uint64_t(1) << 30;
    const uint64_t start = offset / page * page;
    const uint64_t end = offset + length;
    long resident = 0;
    std::vector<unsigned char> held;
    for (uint64_t at = start; at < end; at += Window) {
        const uint64_t span = end - at < Window ? end - at : Window;
        void* map = mmap(nullptr, span, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(at));
        if (map == MAP_FAILED)
            return -1;
        held.resize((span + page - 1) / page);
        const bool told = mincore(map, span, held.data()) == 0;
        munmap(map, span);
        if (!told)
            return -1;
        for (unsigned char h : held)
            resident += h & 1;
        pages += static_cast<long>(held.size());
    }
    return resident;
}

} // namespace

ReadOnlyFile::ReadOnlyFile() : native_(std::make_unique<Native>()) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (native_->fd >= 0)
        ::close(native_->fd);
}

bool ReadOnlyFile::IsOpen() const {
    return native_->fd >= 0;
}

const FileStamp& ReadOnlyFile::Stamp() const {
    return native_->stamp;
}

// O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
constexpr int ReadOnlyFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

namespace {

// Opens name in the directory dirFd (-1: gone) as a regular file: the descriptor, or -1.
int OpenRegularAt(int dirFd, const std::string& name, FileStamp& stamp) {
    const int fd = dirFd < 0 ? -1 : openat(dirFd, name.c_str(), ReadOnlyFlags);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    FillStamp(stamp, st);
    return fd;
}

} // namespace

bool ReadOnlyFile::Open(Directory& dir, const std::string& name) {
    if (native_->fd >= 0)
        ::close(native_->fd);
    native_->offset = 0;
    native_->fd = OpenRegularAt(dir.native_->ReopenIfParked(), name, native_->stamp);
    if (native_->fd < 0)
        return false;
    path_ = dir.path() + name;
    return true;
}

bool ReadOnlyFile::Open(const SharedDirectory& dir, const std::string& name) {
    if (native_->fd >= 0)
        ::close(native_->fd);
    native_->offset = 0;
    native_->fd = OpenRegularAt(dir.native_->fd, name, native_->stamp);
    if (native_->fd < 0)
        return false;
    path_ = dir.path() + name;
    return true;
}

size_t ReadOnlyFile::Read(char* buffer, size_t n) {
    const ReadOutcome got = ReadFully(native_->fd, path_, native_->offset, buffer, n, false);
    native_->offset += got.bytes;
    if (got.error != 0)
        throw IOError(got.error, path_);
    return got.bytes;
}

ReadOnlyFile::ReadOutcome ReadOnlyFile::ReadAt(uint64_t offset, char* buffer, size_t n) {
    return ReadFully(native_->fd, path_, offset, buffer, n, true);
}

void ReadOnlyFile::ReadSoon(uint64_t offset, uint64_t length) {
    posix_fadvise(native_->fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                  POSIX_FADV_WILLNEED);
}

bool ReadOnlyFile::InMemory(uint64_t offset, size_t n) {
    long pages = 0;
    const long resident = PagesInMemory(native_->fd, offset, n, pages);
    return resident >= 0 && resident == pages;
}

bool ReadOnlyFile::DropCachedPages() {
    const int fd = native_->fd;
    // Pages still to be written cannot be dropped: they are written out first.
    sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    long pages = 0;
    return PagesInMemory(fd, 0, native_->stamp.size, pages) == 0;
}

void ReadOnlyFile::Close() {
    if (native_->fd < 0)
        return;
    int fd = native_->fd;
    native_->fd = -1;
    const int fault = CloseFaultOf(path_);
    // close is not retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR)
        throw IOError(errno, path_);
    if (fault != 0)
        throw IOError(fault, path_);
}

namespace {

// Opens a log without waiting: a FIFO that no program reads fails at once (ENXIO) instead of
// waiting for a reader. Writes then block as usual, so that a slow reader loses nothing.
int OpenLog(const std::string& name, int flags) {
    int fd = open(name.c_str(), flags | O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
        const int status = fcntl(fd, F_GETFL);
        if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
    }
    return fd;
}

} // namespace

void CreateLogFile(const std::string& name) {
    int fd = OpenLog(name, O_CREAT | O_TRUNC);
    if (fd < 0)
        throw IOError(errno, name);
    if (close(fd) != 0 && errno != EINTR)
        throw IOError(errno, name);
}

void AppendToLogFile(const std::string& name, const std::string& bytes) {
    int fd = OpenLog(name, O_APPEND);
    if (fd < 0)
        throw IOError(errno, name);
    if (const int error = WriteAll(fd, bytes); error != 0) {
        close(fd);
        throw IOError(error, name);
    }
    if (close(fd) != 0 && errno != EINTR)
        throw IOError(errno, name);
}
