#include "platform/fs.h"

#include "platform/FaultSeam.h"
#include "platform/IOError.h"
#include "platform/fs_unix.h"
#include "platform/path.h"
#include "platform/write_posix.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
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
        int next = openat(at, run.c_str(), NameOnlyOpen | O_DIRECTORY | O_CLOEXEC);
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
    entry.utcTime = static_cast<int64_t>(st.st_mtime);
    entry.time = PackLocalTime(entry.utcTime, &entry.timePacks);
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
    entry.utcTime = 0;
    entry.timePacks = true;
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

void FixLocalTimeOffset() {
    const time_t now = time(nullptr);
    struct tm local {};
    localOffset.store(localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0);
    offsetFixed.store(true);
}

std::string LocalTimeText(int64_t seconds) {
    const auto t = static_cast<time_t>(seconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr)
        return "";
    const long offset = local.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, offset < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

namespace {

// Packs seconds as PackLocalTime does; false when it had to clamp.
bool PackInRange(int64_t seconds, uint32_t& packed) {
    constexpr uint32_t First = (1u << 21) | (1u << 16); // 1980-01-01 00:00:00
    constexpr uint32_t Last = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) |
                              29u; // 2107-12-31 23:59:58
    if (!offsetFixed.load(std::memory_order_relaxed))
        FixLocalTimeOffset();
    // Far outside the range the sum could overflow; the range is clamped to anyway.
    constexpr int64_t Far = int64_t(1) << 40;
    packed = seconds < 0 ? First : Last;
    if (seconds < -Far || seconds > Far)
        return false;
    const auto t = static_cast<time_t>(seconds + localOffset.load(std::memory_order_relaxed));
    struct tm tm {};
    if (gmtime_r(&t, &tm) == nullptr)
        return false;
    int year = tm.tm_year + 1900;
    packed = year < 1980 ? First : Last;
    if (year < 1980 || year > 2107)
        return false;
    int second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second stays within its minute
    packed = (static_cast<uint32_t>(year - 1980) << 25) |
             (static_cast<uint32_t>(tm.tm_mon + 1) << 21) |
             (static_cast<uint32_t>(tm.tm_mday) << 16) | (static_cast<uint32_t>(tm.tm_hour) << 11) |
             (static_cast<uint32_t>(tm.tm_min) << 5) | static_cast<uint32_t>(second / 2);
    return true;
}

} // namespace

uint32_t PackLocalTime(int64_t seconds, bool* inRange) {
    uint32_t packed = 0;
    const bool fits = PackInRange(seconds, packed);
    if (inRange != nullptr)
        *inRange = fits;
    return packed;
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
    return (listing ? O_RDONLY : NameOnlyOpen) | O_DIRECTORY | O_CLOEXEC;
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

SharedDirectory::SharedDirectory(std::string path, DirectoryIdentity identity,
                                 std::unique_ptr<Native> native)
    : path_(std::move(path)), identity_(identity), native_(std::move(native)) {}

DirectoryIdentity Directory::Identity() const {
    return {static_cast<uint64_t>(native_->dev), static_cast<uint64_t>(native_->ino)};
}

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
    return std::shared_ptr<const SharedDirectory>(
        new SharedDirectory(path(), Identity(), std::move(native)));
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

bool DirListing::Next(DirEntry& entry, FileStamp* stamp) {
    Kind kind;
    while (NextName(entry.name, kind))
        if (FactsOf(entry, kind, stamp))
            return true;
    return false;
}

bool DirListing::FactsOf(DirEntry& entry, Kind kind, FileStamp* stamp) {
    struct stat st {};
    if (stamp != nullptr)
        *stamp = {};
    if (int error = StatEntry(native().fd, entry.name.c_str(), st); error == 0) {
        FillEntry(entry, st);
        if (stamp != nullptr)
            FillStamp(*stamp, st);
    } else if (IsNoSuchName(error)) {
        --yielded_; // vanished since it was listed
        return false;
    } else {
        FillUnknownEntry(entry, kind, error);
    }
    return true;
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
        Descriptor dir(OpenAnyLength(path, NameOnlyOpen | O_CLOEXEC));
        if (dir.fd < 0 || fstat(dir.fd, &st) != 0)
            throw IOError(errno, path);
    }
    if (!S_ISDIR(st.st_mode))
        throw IOError(ENOTDIR, path);
}

bool SameDirectory(const std::string& a, const std::string& b) {
    Descriptor first(OpenAnyLength(a, NameOnlyOpen | O_DIRECTORY | O_CLOEXEC));
    Descriptor second(OpenAnyLength(b, NameOnlyOpen | O_DIRECTORY | O_CLOEXEC));
    struct stat x {};
    struct stat y {};
    return first.fd >= 0 && second.fd >= 0 && fstat(first.fd, &x) == 0 &&
           fstat(second.fd, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::string ReadListFile(const std::string& path, size_t most) {
    Descriptor file(OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0)
        throw IOError(errno, path);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw IOError(errno, path);
        if (got == 0)
            return text;
        if (text.size() + static_cast<size_t>(got) > most)
            throw IOError(EFBIG, path);
        text.append(buffer, static_cast<size_t>(got));
    }
}

// An open file as POSIX holds it.
struct ReadOnlyFile::Native {
    int fd = -1;
    uint64_t offset = 0; // where Read goes on
    FileStamp stamp;
    struct stat atOpen {}; // the look the open took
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

// A lookup follows links to what they lead to, as the open did: the open file's own facts are
// what the lookup would give.
bool ReadOnlyFile::LookNow(const std::string& name, DirEntry& entry, FileStamp& stamp) const {
    ChangeBeforeLook(path_, LookAt::Now);
    struct stat st {};
    if (native_->fd < 0 || fstat(native_->fd, &st) != 0)
        return false;
    entry.name = name;
    FillEntry(entry, st);
    FillStamp(stamp, st);
    return true;
}

bool ReadOnlyFile::LookedAtOpen(const std::string& name, DirEntry& entry, FileStamp& stamp) const {
    if (native_->fd < 0)
        return false;
    entry.name = name;
    FillEntry(entry, native_->atOpen);
    stamp = native_->stamp;
    return true;
}

// O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
constexpr int ReadOnlyFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

namespace {

// Opens name in the directory dirFd (-1: gone), whose path dirPath() gives, as a regular file:
// the descriptor, or -1; st and stamp are what its look found.
template <class DirPath>
int OpenRegularAt(int dirFd, DirPath dirPath, const std::string& name, struct stat& st,
                  FileStamp& stamp) {
    const int fd = dirFd < 0 ? -1 : openat(dirFd, name.c_str(), ReadOnlyFlags);
    if (fd < 0)
        return -1;
    if (LookChangeSet())
        ChangeBeforeLook(dirPath() + name, LookAt::Open);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    FillStamp(stamp, st);
    return fd;
}

} // namespace

bool ReadOnlyFile::Open(Directory& dir, const std::string& name) {
    DelayOpen();
    if (native_->fd >= 0)
        ::close(native_->fd);
    native_->offset = 0;
    native_->fd = OpenRegularAt(
        dir.native_->ReopenIfParked(), [&] { return dir.path(); }, name, native_->atOpen,
        native_->stamp);
    if (native_->fd < 0)
        return false;
    path_ = dir.path() + name;
    return true;
}

bool ReadOnlyFile::Open(const SharedDirectory& dir, const std::string& name) {
    DelayOpen();
    if (native_->fd >= 0)
        ::close(native_->fd);
    native_->offset = 0;
    native_->fd = OpenRegularAt(
        dir.native_->fd, [&] { return dir.path(); }, name, native_->atOpen, native_->stamp);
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

bool ReadOnlyFile::InMemory(uint64_t offset, size_t n) {
    long pages = 0;
    const long resident = PagesInMemory(native_->fd, offset, n, pages);
    return resident >= 0 && resident == pages;
}

bool ReadOnlyFile::DropCachedPages() {
    const int fd = native_->fd;
    // Pages still to be written cannot be dropped: they are written out first.
    WriteOutDirtyPages(fd);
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

// A log file as POSIX holds it.
struct LogFile::Native {
    int fd = -1;
    ~Native() {
        if (fd >= 0)
            close(fd); // which lets the lock go
    }
};

namespace {

const char* const NotSafeLog = "not a safe log (a link or file another user controls)";

// The folder of a log's name and its last name, as openat takes them.
struct LogPlace {
    std::string folder;
    std::string final;
};

LogPlace PlaceOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", name};
    return {slash == 0 ? std::string("/") : name.substr(0, slash), name.substr(slash + 1)};
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether an entry under the log's name in a folder that others may write to may have been put
// there by another user for this run to write through: a link neither the user's nor root's,
// anything else not the user's, a file with another name besides. A directory is refused by the
// open itself.
bool AnotherUsers(const struct stat& st) {
    const uid_t user = geteuid();
    if (S_ISLNK(st.st_mode))
        return st.st_uid != user && st.st_uid != 0;
    if (S_ISDIR(st.st_mode))
        return false;
    return st.st_uid != user || (S_ISREG(st.st_mode) && st.st_nlink > 1);
}

// What the log's name stood for when looked at, before the open.
struct SeenName {
    bool exists = false;     // the folder holds the name
    bool link = false;       // as a symbolic link, which the open follows
    bool leadsOn = false;    // a link whose target exists
    struct stat entry = {};  // the name itself
    struct stat target = {}; // what a link leads to
};

SeenName Look(int dir, const std::string& final, const std::string& name) {
    SeenName seen;
    if (fstatat(dir, final.c_str(), &seen.entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            throw IOError(errno, name);
        return seen;
    }
    seen.exists = true;
    seen.link = S_ISLNK(seen.entry.st_mode);
    seen.leadsOn = seen.link && fstatat(dir, final.c_str(), &seen.target, 0) == 0;
    return seen;
}

// Opens the name as it was seen, without waiting: a FIFO that no program reads fails at once
// (ENXIO) instead of waiting for a reader. -1 with errno on a failure.
int OpenAsSeen(int dir, const std::string& final, const SeenName& seen) {
    int flags = O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!seen.exists)
        flags |= O_CREAT | O_EXCL; // made here, never through a link put there since
    else if (!seen.link)
        flags |= O_NOFOLLOW;
    else if (!seen.leadsOn)
        flags |= O_CREAT; // a link the user may follow, to a file yet to be made
    const struct stat& what = seen.link ? seen.target : seen.entry;
    const bool regular = !seen.exists || ((!seen.link || seen.leadsOn) && S_ISREG(what.st_mode));
    // A regular file is opened to be read as well, so that its first line can be looked at; one
    // that may only be written is written all the same.
    int fd = regular ? openat(dir, final.c_str(), flags | O_RDWR, 0666) : -1;
    if (fd < 0 && (!regular || errno == EACCES))
        fd = openat(dir, final.c_str(), flags | O_WRONLY, 0666);
    return fd;
}

// Whether the open file is what the name was seen to be: the file the open made, the file looked
// at, or what the link looked at (still that link) leads to now.
bool OpenedAsSeen(int dir, const std::string& final, const SeenName& seen,
                  const struct stat& opened) {
    if (!seen.exists)
        return true;
    struct stat now {};
    if (fstatat(dir, final.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, seen.entry))
        return false;
    if (!seen.link)
        return SameFile(opened, seen.entry);
    return fstatat(dir, final.c_str(), &now, 0) == 0 && SameFile(now, opened);
}

} // namespace

LogFile::LogFile(const std::string& name)
    : name_(name), finalName_(PlaceOf(name).final), native_(std::make_unique<Native>()) {
    const LogPlace place = PlaceOf(name);
    if (place.final.empty()) { // no name in a folder ("", "dir/"): what writing to it gives
        const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        const int error = fd < 0 ? errno : EISDIR;
        if (fd >= 0)
            close(fd);
        throw IOError(error, name);
    }
    Descriptor dir(open(place.folder.c_str(), NameOnlyOpen | O_DIRECTORY | O_CLOEXEC));
    struct stat folder {};
    if (dir.fd < 0 || fstat(dir.fd, &folder) != 0)
        throw IOError(errno, name);
    // Another user may put what they like under the name in a folder they may write to.
    const bool shared = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Looked at, opened, and what was opened compared with what was looked at; again where the
    // name changed in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const SeenName seen = Look(dir.fd, place.final, name);
        if (shared && seen.exists && AnotherUsers(seen.entry))
            throw IOError(name, NotSafeLog);
        native_->fd = OpenAsSeen(dir.fd, place.final, seen);
        if (native_->fd < 0) {
            if ((errno == EEXIST && !seen.exists) || (errno == ELOOP && seen.exists && !seen.link))
                continue; // made, or made a link, since it was looked at
            throw IOError(errno, name);
        }
        struct stat opened {};
        if (fstat(native_->fd, &opened) != 0)
            throw IOError(errno, name);
        if (!OpenedAsSeen(dir.fd, place.final, seen, opened)) {
            close(native_->fd);
            native_->fd = -1;
            continue;
        }
        if (shared && AnotherUsers(opened))
            throw IOError(name, NotSafeLog);
        // Writes wait as usual from now on, so that a slow reader loses nothing.
        const int status = fcntl(native_->fd, F_GETFL);
        if (status < 0 || fcntl(native_->fd, F_SETFL, status & ~O_NONBLOCK) != 0)
            throw IOError(errno, name);
        FillStamp(stamp_, opened);
        regular_ = S_ISREG(opened.st_mode);
        return;
    }
    throw IOError(name, NotSafeLog); // changed under every look: someone is at work on it
}

LogFile::~LogFile() = default;

bool LogFile::SameFileAs(const LogFile& other) const {
    return Stamp().volume == other.Stamp().volume && Stamp().file == other.Stamp().file;
}

void LogFile::Lock() {
    if (!regular_ || flock(native_->fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == EWOULDBLOCK)
        throw IOError(name_, "in use by another run");
    // Anything else is a file system that cannot lock (ENOLCK, EOPNOTSUPP): written unlocked.
}

std::string LogFile::Head(size_t n) {
    std::string head(regular_ ? n : 0, '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t read = pread(native_->fd, head.data() + got, head.size() - got, off_t(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<size_t>(read);
    }
    head.resize(got);
    return head;
}

void LogFile::Empty() {
    if (regular_ && ftruncate(native_->fd, 0) != 0)
        throw IOError(errno, name_);
}

void LogFile::Append(const std::string& bytes) {
    const int fd = native_->fd;
    struct stat st {};
    if (regular_ && fstat(fd, &st) != 0)
        throw IOError(errno, name_);
    const auto start = static_cast<uint64_t>(st.st_size); // where the line begins
    uint64_t faultAt = 0;
    const int fault = regular_ ? WriteFaultOf(name_, faultAt) : 0;
    int error = 0;
    if (fault != 0 && faultAt >= start && faultAt < start + bytes.size()) {
        error = WriteAll(fd, bytes.substr(0, faultAt - start));
        error = error != 0 ? error : fault;
    } else {
        error = WriteAll(fd, bytes);
    }
    if (error == 0)
        return;
    // What reached the file of this line goes again: the log ends with its last whole line.
    if (regular_ && ftruncate(fd, static_cast<off_t>(start)) != 0) {
        // The failure of the write is the one to tell.
    }
    throw IOError(error, name_);
}
