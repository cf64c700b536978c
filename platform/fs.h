#pragma once

// File services: directory listing and lookup, read-only files, log files. The same header for
// every system; each system's source keeps its own state behind Native.
// Names and paths are bytes throughout; nothing here assumes an encoding.

#include "core/Entry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Packs a time (seconds since 1970-01-01 UTC) into the 32-bit date and time format: year-1980 in
// bits 25-31, month 21-24, day 16-20, hour 11-15, minute 5-10, seconds/2 0-4. Local time, with
// the one offset from UTC that FixLocalTimeOffset took; years outside 1980..2107 clamp to the
// nearest end of the range.
uint32_t PackLocalTime(int64_t seconds);
// Takes the local zone's offset from UTC as it is now, for every PackLocalTime until the next call
// (the first PackLocalTime takes it if nothing did). A run takes it once at its start, so that all
// its times are packed alike: two times an hour apart across a change of daylight saving time
// never read as one, nor change their order.
void FixLocalTimeOffset();

// How a lookup ended.
enum class LookupOutcome {
    Found,      // the entry's facts are filled in
    NoSuchName, // the directory holds no entry of that name
    Failed,     // the name could not be looked up (a directory that cannot be searched, ...)
};
struct Lookup {
    LookupOutcome outcome;
    int error = 0; // the system's code, for Failed
};

// A directory held open by the system: names inside it are looked up and opened relative to it,
// so that a directory whose full path is longer than the system takes works like any other. Its
// full path is kept for what is shown and logged, and for reopening.
//
// What a thread holds stays bounded however deep a walk goes. A thread holds at most
// MaxHeldDirectories directories open; holding one more first closes ("parks") the one held
// longest. A depth-first walk thus parks the levels nearest the top, which it needs again only
// once it comes back up to them. A parked directory reopens on its next use from its full path
// and is gone, as if removed, when what that finds is not the same directory any more. A parked
// listing goes on from the position it was parked at; one that cannot be reopened raises IOError
// rather than end early unnoticed.
class Directory {
public:
    static constexpr int MaxHeldDirectories = 64;

    // Opens the directory at path, of any length; the separator is appended to the kept path if
    // missing.
    explicit Directory(const std::string& path);
    // Opens the directory name inside parent (a link to a directory is followed).
    Directory(Directory& parent, const std::string& name);
    virtual ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The full path, ending in the separator.
    const std::string& path() const { return path_; }
    // False when the directory could not be opened, or has gone since.
    bool IsOpen() const;
    // Looks up one exact name in this directory (no pattern matching); fills entry when found.
    // A link is looked up as what it leads to, or as itself where that cannot be reached.
    Lookup LookUp(const std::string& name, DirEntry& entry);

    struct Native; // the system's own state of an open directory

protected:
    enum class Use { Lookup, Listing };
    Directory(const std::string& path, Use use);
    Directory(Directory& parent, const std::string& name, Use use);
    Native& native() { return *native_; }
    const Native& native() const { return *native_; }

private:
    friend class ReadOnlyFile; // opens files relative to the directory
    std::string path_;
    std::unique_ptr<Native> native_;
};

// A directory's entries, one at a time, in the order the file system returns them ("." and ".."
// included where it lists them). A directory that cannot be opened yields nothing, and so does
// one that is already being listed further up on this thread: a cycle of links ends there.
class DirListing : public Directory {
public:
    explicit DirListing(const std::string& dir);
    DirListing(Directory& parent, const std::string& name);
    ~DirListing() override;

    // Fills entry with the next entry; false once the listing has no more, or once the system
    // failed to give the next one (Error then says why).
    bool Next(DirEntry& entry);
    // Why the listing yields less than the directory holds: the system's code of the failure to
    // open the directory, or to give its next entry; 0 while neither happened. A cycle that is
    // cut short is no failure.
    int Error() const;

private:
    void Enter();                 // ends a cycle, else joins the listings open on this thread
    DirListing* outer_ = nullptr; // the listing open further up on this thread
    bool entered_ = false;
    int nextError_ = 0; // why the system gave no next entry
    int yielded_ = 0;   // entries given so far, for the fault seam
};

// Throws IOError unless path names an existing directory (its contents need not be readable).
void CheckDirectory(const std::string& path);

// A regular file opened for reading only, shared with other programs. Anything that is not a
// regular file (directory, FIFO, socket, device) fails to open, so nothing can block or be read
// forever.
class ReadOnlyFile {
public:
    ReadOnlyFile();
    ~ReadOnlyFile(); // closes quietly if Close was not called
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens the file name inside dir, relative to it. False, with the file closed, when it cannot
    // be opened as a regular file.
    bool Open(Directory& dir, const std::string& name);
    bool IsOpen() const;

    // Reads up to n bytes, fewer only at the end of the file. Throws IOError.
    size_t Read(char* buffer, size_t n);
    // Throws IOError; the file counts as closed either way.
    void Close();

    struct Native; // the system's own state of an open file

private:
    std::unique_ptr<Native> native_;
    std::string path_; // for the error that names it
};

// Creates the file, or cuts an existing one to zero length. Throws IOError. Never waits: a FIFO
// that no program reads fails at once.
void CreateLogFile(const std::string& name);
// Appends bytes to a file that must exist already: one open, one write, one close. Throws IOError.
void AppendToLogFile(const std::string& name, const std::string& bytes);

// The fault seam, for tests of what a failing disk does; the program itself never sets a fault.
// Makes the n-th read or close from now on (1 = the next one) fail with the given system error
// code; n = 0 clears the fault.
void SetReadFault(int n, int error);
void SetCloseFault(int n, int error);
// Makes the listing of the directory at path (as Directory::path() gives it) fail with error once
// it has given `after` entries; an empty path clears the fault.
void SetListingFault(const std::string& path, int after, int error);
