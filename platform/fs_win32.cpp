#include "platform/fs.h"

#include "platform/FaultSeam.h"
#include "platform/IOError.h"
#include "platform/path.h"
#include "platform/path_win32.h"
#include "platform/utf16.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// The one offset from UTC of every packed time, in 100-nanosecond ticks east.
std::atomic<bool> offsetFixed{false};
std::atomic<int64_t> localOffset{0};

int LastError() {
    return static_cast<int>(GetLastError());
}

// A handle that closes itself.
struct Handle {
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE h;
};

// The path as the system takes it: full (FullWidePath), UTF-16, and with \\?\ in front, so
// that its length is not limited to MAX_PATH and its names are taken as they are (no trailing dot
// or blank dropped). Device names (\\.\) stay as they are.
std::wstring SystemPath(const std::string& path) {
    const std::wstring full = FullWidePath(path);
    if (full.empty() || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FILETIME FileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

uint64_t Ticks(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

constexpr uint32_t EarliestPacked = (1u << 21) | (1u << 16); // 1980-01-01 00:00:00
constexpr uint32_t LatestPacked =                            // 2107-12-31 23:59:58
    (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;

// The local time with the one offset FixLocalTimeOffset took from the system's own conversion,
// packed by the system; the packed format holds 1980 to 2107 only, which the system refuses
// outside: such a time takes the nearest end, and inRange says so.
uint32_t PackFileTime(const FILETIME& utc, bool& inRange) {
    static const uint64_t earliest = Ticks(FileTimeOf(1980, 1, 1, 0, 0, 0));
    static const uint64_t latest = Ticks(FileTimeOf(2107, 12, 31, 23, 59, 59));
    if (!offsetFixed.load(std::memory_order_relaxed))
        FixLocalTimeOffset();
    inRange = false;
    const int64_t offset = localOffset.load(std::memory_order_relaxed);
    const uint64_t ticks = Ticks(utc);
    if (offset < 0 && ticks < static_cast<uint64_t>(-offset))
        return EarliestPacked;
    const uint64_t localTicks = ticks + static_cast<uint64_t>(offset);
    const FILETIME local = {static_cast<DWORD>(localTicks), static_cast<DWORD>(localTicks >> 32)};
    if (Ticks(local) < earliest)
        return EarliestPacked;
    if (Ticks(local) > latest)
        return LatestPacked;
    WORD date = 0;
    WORD time = 0;
    if (!FileTimeToDosDateTime(&local, &date, &time))
        return EarliestPacked;
    inRange = true;
    return (static_cast<uint32_t>(date) << 16) | time;
}

// Whole seconds since 1970 of a time in the system's 100-nanosecond ticks since 1601, rounded
// down as POSIX gives a file's time.
int64_t UtcSeconds(const FILETIME& ft) {
    constexpr int64_t TicksTo1970 = 116444736000000000;
    constexpr int64_t TicksPerSecond = 10000000;
    const int64_t since = static_cast<int64_t>(Ticks(ft)) - TicksTo1970;
    return since / TicksPerSecond - (since % TicksPerSecond < 0 ? 1 : 0);
}

void FillEntry(DirEntry& entry, DWORD attributes, DWORD sizeHigh, DWORD sizeLow,
               const FILETIME& lastWrite) {
    entry.attr = attributes;
    entry.factsError = 0; // the listing itself gives them
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.sizeHigh = directory ? 0 : sizeHigh;
    entry.sizeLow = directory ? 0 : sizeLow;
    entry.time = PackFileTime(lastWrite, entry.timePacks);
    entry.utcTime = UtcSeconds(lastWrite);
    entry.regular = !directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

bool IsNoSuchName(int error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Nanoseconds since 1970 of a time in the system's 100-nanosecond ticks since 1601.
int64_t Nanoseconds(int64_t ticks) {
    constexpr int64_t TicksTo1970 = 116444736000000000;
    return (ticks - TicksTo1970) * 100;
}

// The stamp of an open handle: who the file is, and the state it is in.
bool StampOfHandle(HANDLE h, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(h, &info) ||
        !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        return false;
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.writeTime = Nanoseconds(basic.LastWriteTime.QuadPart);
    stamp.changeTime = Nanoseconds(basic.ChangeTime.QuadPart);
    stamp.links = info.nNumberOfLinks;
    return true;
}

// The stamp of what a full path names now, links followed.
bool StampOfPath(const std::wstring& path, FileStamp& stamp) {
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.h != INVALID_HANDLE_VALUE && StampOfHandle(file.h, stamp);
}

// Reads until n bytes, the end of the file or a failure, from offset, and fails where the seam
// says. Every read names its offset: a read at an offset moves the handle's own position, which
// nothing here goes by.
ReadOnlyFile::ReadOutcome ReadFully(HANDLE h, const std::string& path, uint64_t offset,
                                    char* buffer, size_t n) {
    uint64_t faultAt = 0;
    const int fault = ReadFaultOf(path, faultAt);
    size_t done = 0;
    while (done < n) {
        const uint64_t at = offset + done;
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        if (!ReadFile(h, buffer + done, want, &got, &where)) {
            const int error = LastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            return {done, error};
        }
        if (got == 0)
            break;
        // As Windows fails a read that meets a bad sector: the whole ReadFile, no bytes of it.
        if (fault != 0 && faultAt >= at && faultAt < at + got)
            return {done, fault};
        done += got;
    }
    return {done, 0};
}

} // namespace

// Windows stamps a change with the system time as it stands at the tick.
int64_t StampClockNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return Nanoseconds(static_cast<int64_t>(Ticks(now)));
}

void FixLocalTimeOffset() {
    // The system's conversion of the time now: its offset is the zone's as it stands now.
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    FILETIME local{};
    const int64_t offset =
        FileTimeToLocalFileTime(&now, &local) ? static_cast<int64_t>(Ticks(local) - Ticks(now)) : 0;
    localOffset.store(offset);
    offsetFixed.store(true);
}

std::string LocalTimeText(int64_t seconds) {
    constexpr int64_t From1601 = 11644473600;
    constexpr int64_t TicksPerSecond = 10000000;
    if (seconds < -From1601 || seconds > (INT64_MAX / TicksPerSecond) - From1601)
        return "";
    const uint64_t ticks = static_cast<uint64_t>(seconds + From1601) * TicksPerSecond;
    const FILETIME utc = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utcTime{}, localTime{};
    FILETIME local{};
    // The zone's rules for that date, daylight saving time included.
    if (!FileTimeToSystemTime(&utc, &utcTime) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime) ||
        !SystemTimeToFileTime(&localTime, &local))
        return "";
    const int64_t offset =
        (static_cast<int64_t>(Ticks(local)) - static_cast<int64_t>(ticks)) / TicksPerSecond;
    const int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    char text[96];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u%c%02lld:%02lld",
                  localTime.wYear, localTime.wMonth, localTime.wDay, localTime.wHour,
                  localTime.wMinute, localTime.wSecond, offset < 0 ? '-' : '+',
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return text;
}

uint32_t PackLocalTime(int64_t seconds, bool* inRange) {
    constexpr int64_t From1601 = 11644473600; // seconds from 1601-01-01 to 1970-01-01
    constexpr int64_t TicksPerSecond = 10000000;
    bool fits = false;
    uint32_t packed = seconds < 0 ? EarliestPacked : LatestPacked;
    if (seconds >= -From1601 && seconds <= (INT64_MAX / TicksPerSecond) - From1601) {
        const uint64_t ticks = static_cast<uint64_t>(seconds + From1601) * TicksPerSecond;
        FILETIME ft;
        ft.dwLowDateTime = static_cast<DWORD>(ticks);
        ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        packed = PackFileTime(ft, fits);
    }
    if (inRange != nullptr)
        *inRange = fits;
    return packed;
}

// An open directory as Windows knows it: who it is (volume serial number and file index), and
// for a listing its find handle. Names inside it are reached by its path, which is built from
// its parents' names for each call: nothing is held open between calls, and a deep walk keeps
// only names.
struct Directory::Native {
    explicit Native(const Directory& self) : owner(self) {}
    ~Native() {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
    void Open(Use use);
    // The path as the system takes it, ending in '\'.
    std::wstring Wide() const;

    const Directory& owner; // whose names make the path
    std::wstring top; // for a directory opened by its path: the system's form of it, ending in '\'
    bool open = false;
    int openError = 0; // why it could not be opened, 0 if it was
    DWORD volume = 0;
    uint64_t index = 0;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool haveFirst = false; // data holds the entry FindFirstFileExW gave, not yet yielded
};

std::wstring Directory::Native::Wide() const {
    std::vector<const Directory*> below; // from this directory up to the one opened by its path
    const Directory* d = &owner;
    for (; d->parent_ != nullptr; d = d->parent_)
        below.push_back(d);
    std::wstring wide = d->native_->top;
    for (auto at = below.rbegin(); at != below.rend(); ++at)
        wide += Utf16((*at)->name_) + L'\\';
    return wide;
}

void Directory::Native::Open(Use use) {
    const std::wstring wide = Wide();
    // No access is asked for: the handle only tells who the directory is.
    Handle dir(CreateFileW(wide.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (dir.h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(dir.h, &info)) {
        openError = LastError();
        return;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        openError = ERROR_DIRECTORY;
        return;
    }
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (use == Use::Listing) {
        find = FindFirstFileExW((wide + L"*").c_str(), FindExInfoBasic, &data,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        // A directory without a single entry (an empty drive root) is open and lists nothing.
        if (find == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
            openError = LastError();
            return;
        }
        haveFirst = find != INVALID_HANDLE_VALUE;
    }
    open = true;
}

Directory::Directory(const std::string& path) : Directory(path, Use::Lookup) {}

Directory::Directory(Directory& parent, const std::string& name)
    : Directory(parent, name, Use::Lookup) {}

Directory::Directory(const std::string& path, Use use)
    : name_(WithSeparator(path)), native_(std::make_unique<Native>(*this)) {
    native_->top = SystemPath(name_);
    if (!native_->top.empty() && native_->top.back() != L'\\')
        native_->top += L'\\';
    native_->Open(use);
}

Directory::Directory(Directory& parent, const std::string& name, Use use)
    : name_(name), parent_(&parent), native_(std::make_unique<Native>(*this)) {
    if (parent.IsOpen())
        native_->Open(use);
    else
        native_->openError = ERROR_PATH_NOT_FOUND;
}

Directory::~Directory() = default;

bool Directory::IsOpen() const {
    return native_->open;
}

Lookup Directory::LookUp(const std::string& name, DirEntry& entry, FileStamp* stamp) {
    int error = 0;
    // One exact name: no pattern is matched, and the file system's own rules for letter case
    // apply.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring path = native_->open ? native_->Wide() + Utf16(name) : std::wstring();
    if (!native_->open)
        error = native_->openError != 0 ? native_->openError : ERROR_PATH_NOT_FOUND;
    else if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        error = LastError();
    if (error != 0)
        return {IsNoSuchName(error) ? LookupOutcome::NoSuchName : LookupOutcome::Failed, error};
    entry.name = name;
    FillEntry(entry, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow,
              data.ftLastWriteTime);
    // Without a stamp of its own, the entry never matches one taken before.
    if (stamp != nullptr && !StampOfPath(path, *stamp))
        *stamp = FileStamp{};
    return {LookupOutcome::Found};
}

bool Directory::StampOf(const std::string& name, FileStamp& stamp) {
    return native_->open && StampOfPath(native_->Wide() + Utf16(name), stamp);
}

// A directory others open files in: its path as the system takes it, ending in '\'.
struct SharedDirectory::Native {
    std::wstring wide;
};

SharedDirectory::SharedDirectory(std::string path, DirectoryIdentity identity,
                                 std::unique_ptr<Native> native)
    : path_(std::move(path)), identity_(identity), native_(std::move(native)) {}

DirectoryIdentity Directory::Identity() const {
    return {native_->volume, native_->index};
}

SharedDirectory::~SharedDirectory() = default;

std::shared_ptr<const SharedDirectory> Directory::Share() {
    if (!native_->open)
        return nullptr;
    auto native = std::make_unique<SharedDirectory::Native>();
    native->wide = native_->Wide();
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
    return {native().volume, native().index};
}

void DirListing::ListNothing() {
    native().open = false;
}

int DirListing::Error() const {
    return nextError_ != 0 ? nextError_ : native().openError;
}

bool DirListing::Next(DirEntry& entry, FileStamp* stamp) {
    if (stamp != nullptr)
        *stamp = {}; // a listing here gives no file numbers
    Native& n = native();
    if (!n.open || n.find == INVALID_HANDLE_VALUE)
        return false;
    if (int fault = ListingFaultOf(*this, yielded_)) {
        nextError_ = fault;
        return false;
    }
    if (!n.haveFirst && !FindNextFileW(n.find, &n.data)) {
        const int error = LastError();
        nextError_ = error == ERROR_NO_MORE_FILES ? 0 : error;
        FindClose(n.find);
        n.find = INVALID_HANDLE_VALUE;
        return false;
    }
    n.haveFirst = false;
    entry.name = Utf8(n.data.cFileName);
    FillEntry(entry, n.data.dwFileAttributes, n.data.nFileSizeHigh, n.data.nFileSizeLow,
              n.data.ftLastWriteTime);
    ++yielded_;
    return true;
}

// The listing gave the facts with the name: they are still in the find data.
bool DirListing::FactsOf(DirEntry& entry, Kind, FileStamp* stamp) {
    if (stamp != nullptr)
        *stamp = {};
    const Native& n = native();
    FillEntry(entry, n.data.dwFileAttributes, n.data.nFileSizeHigh, n.data.nFileSizeLow,
              n.data.ftLastWriteTime);
    return true;
}

bool DirListing::NextName(std::string& name, Kind& kind) {
    DirEntry entry;
    if (!Next(entry))
        return false;
    name = std::move(entry.name);
    // What a link or a junction leads to is known only by looking.
    const DWORD attributes = native().data.dwFileAttributes;
    kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Kind::Other
           : IsDirectory(entry)                             ? Kind::Directory
           : entry.regular                                  ? Kind::File
                                                            : Kind::Other;
    return true;
}

void CheckDirectory(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw IOError(LastError(), path);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw IOError(ERROR_DIRECTORY, path);
}

bool SameDirectory(const std::string& a, const std::string& b) {
    const auto stampOf = [](const std::string& path, FileStamp& stamp) {
        const std::wstring wide = SystemPath(path);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && StampOfPath(wide, stamp);
    };
    FileStamp x, y;
    return stampOf(a, x) && stampOf(b, y) && x.volume == y.volume && x.file == y.file;
}

std::string ReadListFile(const std::string& path, size_t most) {
    Handle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, ShareAll, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (file.h == INVALID_HANDLE_VALUE)
        throw IOError(LastError(), path);
    std::string text;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.h, buffer, sizeof buffer, &got, nullptr)) {
            const int error = LastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                return text;
            throw IOError(error, path);
        }
        if (got == 0)
            return text;
        if (text.size() + got > most)
            throw IOError(ERROR_FILE_TOO_LARGE, path);
        text.append(buffer, got);
    }
}

// An open file as Windows holds it.
struct ReadOnlyFile::Native {
    HANDLE h = INVALID_HANDLE_VALUE;
    uint64_t offset = 0; // where Read goes on
    FileStamp stamp;

    // Opens the file at path as a regular file, with its stamp.
    bool Open(const std::wstring& path);
};

bool ReadOnlyFile::Native::Open(const std::wstring& path) {
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    offset = 0;
    // Other programs may go on reading, writing and deleting it; one that holds it without
    // sharing makes the open fail (a sharing violation), as does a directory.
    h = CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    if (GetFileType(h) != FILE_TYPE_DISK || !StampOfHandle(h, stamp)) {
        CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
        return false;
    }
    return true;
}

ReadOnlyFile::ReadOnlyFile() : native_(std::make_unique<Native>()) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (native_->h != INVALID_HANDLE_VALUE)
        CloseHandle(native_->h);
}

bool ReadOnlyFile::IsOpen() const {
    return native_->h != INVALID_HANDLE_VALUE;
}

const FileStamp& ReadOnlyFile::Stamp() const {
    return native_->stamp;
}

bool ReadOnlyFile::LookNow(const std::string&, DirEntry&, FileStamp&) const {
    return false;
}

bool ReadOnlyFile::LookedAtOpen(const std::string&, DirEntry&, FileStamp&) const {
    return false;
}

bool ReadOnlyFile::Open(Directory& dir, const std::string& name) {
    DelayOpen();
    if (!dir.IsOpen() || !native_->Open(dir.native_->Wide() + Utf16(name)))
        return false;
    path_ = dir.path() + name;
    return true;
}

bool ReadOnlyFile::Open(const SharedDirectory& dir, const std::string& name) {
    DelayOpen();
    if (!native_->Open(dir.native_->wide + Utf16(name)))
        return false;
    path_ = dir.path() + name;
    return true;
}

size_t ReadOnlyFile::Read(char* buffer, size_t n) {
    const ReadOutcome got = ReadFully(native_->h, path_, native_->offset, buffer, n);
    native_->offset += got.bytes;
    if (got.error != 0)
        throw IOError(got.error, path_);
    return got.bytes;
}

ReadOnlyFile::ReadOutcome ReadOnlyFile::ReadAt(uint64_t offset, char* buffer, size_t n) {
    return ReadFully(native_->h, path_, offset, buffer, n);
}

// Windows does not say which pages of a file memory holds.
bool ReadOnlyFile::InMemory(uint64_t, size_t) {
    return false;
}

// Windows drops no file's pages on request: a file read from it comes from memory where memory
// holds it, and says so.
bool ReadOnlyFile::DropCachedPages() {
    return false;
}

void ReadOnlyFile::Close() {
    if (native_->h == INVALID_HANDLE_VALUE)
        return;
    HANDLE h = native_->h;
    native_->h = INVALID_HANDLE_VALUE;
    const int fault = CloseFaultOf(path_);
    if (!CloseHandle(h))
        throw IOError(LastError(), path_);
    if (fault != 0)
        throw IOError(fault, path_);
}

// A log file as Windows holds it.
struct LogFile::Native {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Native() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h); // which lets the lock go
    }
};

namespace {

// The last name of a path: after its last separator, or after a drive ("C:x.log").
std::string FinalNameOf(const std::string& name) {
    const size_t end = name.find_last_of("\\/:");
    return end == std::string::npos ? name : name.substr(end + 1);
}

// Writes n bytes whole; 0, or the code of the failure.
int WriteWhole(HANDLE h, const char* bytes, size_t n) {
    size_t done = 0;
    while (done < n) {
        DWORD put = 0;
        const auto want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
        if (!WriteFile(h, bytes + done, want, &put, nullptr))
            return LastError();
        if (put == 0)
            return ERROR_WRITE_FAULT;
        done += put;
    }
    return 0;
}

} // namespace

LogFile::LogFile(const std::string& name)
    : name_(name), finalName_(FinalNameOf(name)), native_(std::make_unique<Native>()) {
    const std::wstring path = SystemPath(name);
    // Opened, never made anew: an existing hidden or system file keeps its attributes, which
    // creating it anew would refuse. Read as well where it may be, so that an existing log can be
    // told from other files.
    constexpr DWORD Write = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    HANDLE h = CreateFileW(path.c_str(), Write | GENERIC_READ, ShareAll, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileW(path.c_str(), Write, ShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw IOError(LastError(), name);
    native_->h = h;
    regular_ = GetFileType(h) == FILE_TYPE_DISK;
    if (regular_ && !StampOfHandle(h, stamp_))
        throw IOError(LastError(), name);
}

LogFile::~LogFile() = default;

// Only a file on a disk says which file it is; two devices or pipes are kept apart.
bool LogFile::SameFileAs(const LogFile& other) const {
    return IsRegular() && other.IsRegular() && Stamp().volume == other.Stamp().volume &&
           Stamp().file == other.Stamp().file;
}

void LogFile::Lock() {
    if (!regular_)
        return;
    // One byte far past any end: another run's lock is refused there, while a reader of the
    // lines is kept out of none of them.
    OVERLAPPED pastTheEnd{};
    pastTheEnd.Offset = 0xFFFFFFFE;
    pastTheEnd.OffsetHigh = 0x7FFFFFFF;
    if (LockFileEx(native_->h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &pastTheEnd))
        return;
    if (GetLastError() == ERROR_LOCK_VIOLATION)
        throw IOError(name_, "in use by another run");
    // Anything else is a file system that cannot lock: written unlocked.
}

std::string LogFile::Head(size_t n) {
    std::string head(regular_ ? n : 0, '\0');
    size_t got = 0;
    while (got < head.size()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(got);
        DWORD read = 0;
        if (!ReadFile(native_->h, head.data() + got, static_cast<DWORD>(head.size() - got), &read,
                      &at) ||
            read == 0)
            break;
        got += read;
    }
    head.resize(got);
    return head;
}

void LogFile::Empty() {
    const LARGE_INTEGER start{};
    if (regular_ &&
        (!SetFilePointerEx(native_->h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(native_->h)))
        throw IOError(LastError(), name_);
}

void LogFile::Append(const std::string& bytes) {
    const HANDLE h = native_->h;
    LARGE_INTEGER start{}; // where the line begins
    const LARGE_INTEGER none{};
    if (regular_ && !SetFilePointerEx(h, none, &start, FILE_END))
        throw IOError(LastError(), name_);
    const auto at = static_cast<uint64_t>(start.QuadPart);
    uint64_t faultAt = 0;
    const int fault = regular_ ? WriteFaultOf(name_, faultAt) : 0;
    const bool faulted = fault != 0 && faultAt >= at && faultAt < at + bytes.size();
    const size_t whole = faulted ? static_cast<size_t>(faultAt - at) : bytes.size();
    int error = WriteWhole(h, bytes.data(), whole);
    if (error == 0 && faulted)
        error = fault;
    if (error == 0)
        return;
    // What reached the file of this line goes again: the log ends with its last whole line.
    if (regular_ && SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
        SetEndOfFile(h);
    throw IOError(error, name_);
}
