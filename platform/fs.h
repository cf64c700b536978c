#pragma once

// File services: directory listing and lookup, read-only files, log files.
// Names and paths are bytes throughout; nothing here assumes an encoding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// The attribute bits of a listed entry. Only DirectoryAttribute decides anything.
inline constexpr uint32_t ReadOnlyAttribute = 0x01;
inline constexpr uint32_t HiddenAttribute = 0x02;
inline constexpr uint32_t DirectoryAttribute = 0x10;
inline constexpr uint32_t ArchiveAttribute = 0x20;

// One entry of a directory listing, copied out of it.
struct DirEntry {
    std::string name;      // the entry's own name, as the file system lists it
    uint32_t attr = 0;     // attribute bits; DirectoryAttribute for a directory (links followed)
    uint32_t sizeHigh = 0; // size in bytes, high 32 bits; 0 for a directory
    uint32_t sizeLow = 0;  // size in bytes, low 32 bits
    uint32_t time = 0;     // last-write time, local, packed date and time (two-second steps)
    bool regular = false;  // a regular file (links followed): the only kind a comparison opens
};

inline bool IsDotOrDotDot(const DirEntry& e) {
    return e.name == "." || e.name == "..";
}

inline bool IsDirectory(const DirEntry& e) {
    return (e.attr & DirectoryAttribute) != 0;
}

// Packs a time into the 32-bit date and time format: year-1980 in bits 25-31, month 21-24,
// day 16-20, hour 11-15, minute 5-10, seconds/2 0-4. Local time; years outside 1980..2107
// clamp to the nearest end of the range.
uint32_t PackLocalTime(time_t t);

// A directory held open by descriptor: names inside it are looked up and opened relative to the
// descriptor, so that a directory whose full path is longer than the kernel takes (PATH_MAX) works
// like any other. Its full path is kept for what is shown and logged, and for reopening.
//
// Descriptors stay bounded however deep a walk goes. A thread holds at most MaxHeldDirectories
// descriptors of directories; holding one more first closes ("parks") the one held longest. A
// depth-first walk thus parks the levels nearest the top, which it needs again only once it comes
// back up to them. A parked directory reopens on its next use from its full path (an openat per
// PATH_MAX-sized run of whole components) and is gone, as if removed, when what that finds is not
// the same directory (device and inode) any more. A parked listing goes on from the position it
// was parked at; one that cannot be reopened raises IOError rather than end early unnoticed.
class Directory {
public:
    static constexpr int MaxHeldDirectories = 64;

    // Opens the directory at path, of any length; "/" is appended to the kept path if missing.
    explicit Directory(const std::string& path);
    // Opens the directory name inside parent (a link to a directory is followed).
    Directory(Directory& parent, const std::string& name);
    virtual ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The full path, ending in the separator.
    const std::string& path() const { return path_; }
    // False when the directory could not be opened, or has gone since.
    bool IsOpen() const { return state_ != State::Gone; }
    // Looks up one exact name in this directory (no pattern matching). False when there is no
    // entry of that name or it cannot be reached, for whatever reason.
    bool LookUp(const std::string& name, DirEntry& entry);
    // The descriptor, reopened first if it was parked; -1 once the directory is gone.
    int fd();

    // Descriptors of directories this thread holds now, for leak and bound checks.
    static int HeldCount();

protected:
    enum class Use { Lookup, Listing };
    Directory(const std::string& path, Use use);
    Directory(Directory& parent, const std::string& name, Use use);

    // The listing stream (opened at the first call), reopened if parked; null once it cannot be.
    void* Stream();
    void SetGone();
    int lostError_ = 0; // why a parked listing could not be reopened, 0 while it could
    dev_t dev_ = 0;
    ino_t ino_ = 0;

private:
    enum class State { Held, Parked, Gone };
    static int OpenFlags(Use use);
    void Hold(int fd);
    void Park();
    bool Reopen();
    void Unlink();

    std::string path_;
    Use use_;
    State state_ = State::Gone;
    int fd_ = -1;
    void* stream_ = nullptr;     // DIR*, owning fd_ once it exists
    bool listed_ = false;        // the stream was opened once
    long resumeAt_ = 0;          // the stream's position when it was parked
    Directory* older_ = nullptr; // the held directories of this thread, oldest first
    Directory* newer_ = nullptr;
};

// A directory's entries, one at a time, in the order the file system returns them ("." and ".."
// included where it lists them). A directory that cannot be opened yields nothing, and so does
// one that is already being listed further up on this thread: a cycle of links ends there.
class DirListing : public Directory {
public:
    explicit DirListing(const std::string& dir);
    DirListing(Directory& parent, const std::string& name);
    ~DirListing() override;

    // Fills entry with the next entry; false once the listing has no more (or fails to advance).
    bool Next(DirEntry& entry);

private:
    void Enter();                 // ends a cycle, else joins the listings open on this thread
    DirListing* outer_ = nullptr; // the listing open further up on this thread
    bool entered_ = false;
};

// Throws IOError unless path names an existing directory (its contents need not be readable).
void CheckDirectory(const std::string& path);

// A regular file opened for reading only, shared with other programs. Anything that is not a
// regular file (directory, FIFO, socket, device) fails to open, so nothing can block or be read
// forever.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile(); // closes quietly if Close was not called
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens the file name inside dir, relative to its descriptor. False, with the file closed,
    // when it cannot be opened as a regular file.
    bool Open(Directory& dir, const std::string& name);
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to n bytes, fewer only at the end of the file. Throws IOError.
    size_t Read(char* buffer, size_t n);
    // Throws IOError; the file counts as closed either way.
    void Close();

private:
    bool Opened(int fd, std::string path);

    int fd_ = -1;
    std::string path_;
};

// Creates the file, or cuts an existing one to zero length. Throws IOError.
void CreateLogFile(const std::string& name);
// Appends bytes to a file that must exist already: one open, one write, one close. Throws IOError.
void AppendToLogFile(const std::string& name, const std::string& bytes);

// Makes the n-th read or close from now on (1 = the next one) fail with the given errno, for
// tests of what a failing disk does. n = 0 clears the fault. The program itself never sets one.
void SetReadFault(int n, int error);
void SetCloseFault(int n, int error);
