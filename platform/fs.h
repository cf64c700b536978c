#pragma once

// File services: directory listing and lookup, read-only files, log files. The same header for
// every system; each system's source keeps its own state behind Native.
// Names and paths are bytes throughout; nothing here assumes an encoding.

#include "core/Entry.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Packs a time (seconds since 1970-01-01 UTC) into the 32-bit date and time format: year-1980 in
// bits 25-31, month 21-24, day 16-20, hour 11-15, minute 5-10, seconds/2 0-4. Local time, with
// the one offset from UTC that FixLocalTimeOffset took; years outside 1980..2107 clamp to the
// nearest end of the range, and inRange, when given, says whether the time was within it.
uint32_t PackLocalTime(int64_t seconds, bool* inRange = nullptr);
// Takes the local zone's offset from UTC as it is now, for every PackLocalTime until the next call
// (the first PackLocalTime takes it if nothing did). A run takes it once at its start, so that all
// its times are packed alike: two times an hour apart across a change of daylight saving time
// never read as one, nor change their order.
void FixLocalTimeOffset();
// A time (seconds since 1970-01-01 UTC) as ISO 8601 in the local zone, with the offset the zone
// has at that time: "2026-06-01T14:30:00+02:00". "" where the system cannot give it.
std::string LocalTimeText(int64_t seconds);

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

// Which file a name or an open file is, and the state it is in: two stamps of one file differ
// once anything about it has changed (its contents, size, times, links, permissions), or once the
// name stands for another file. Times are the system's own, in nanoseconds.
struct FileStamp {
    uint64_t volume = 0; // the device or volume that holds the file
    uint64_t file = 0;   // the file's number on that volume
    uint64_t size = 0;
    int64_t writeTime = 0;  // the last change of the contents
    int64_t changeTime = 0; // the last change of anything about the file
    uint64_t links = 0;
    bool operator==(const FileStamp&) const = default;
};

// The moment from which a stamp can be trusted: every change to a file made after it gives the
// file a change time at or after it.
int64_t StampClockNow();
// True when a file stamped `then`, at a moment at or after `since`, is still exactly as it was:
// `now` is the same stamp, and `then` was older than `since` by more than the file system's time
// step, so that no change made after `since` could have kept the old change time.
bool UnchangedSince(const FileStamp& then, int64_t since, const FileStamp& now);

class SharedDirectory;

// The volume of a directory and its file number there: the same pair, the same directory.
using DirectoryIdentity = std::pair<uint64_t, uint64_t>;

// A directory held open by the system: names inside it are looked up and opened relative to it,
// so that a directory whose full path is longer than the system takes works like any other.
//
// What it keeps stays small however deep a walk goes: a directory opened inside another keeps
// only its own name and its parent (the directories of a walk nest), and its full path is built
// when it is asked for: for what is shown and logged, and to reopen it.
//
// What a thread holds stays bounded too. A thread holds at most MaxHeldDirectories directories
// open; holding one more first closes ("parks") the one held longest. A depth-first walk thus
// parks the levels nearest the top, which it needs again only once it comes back up to them. A
// parked directory reopens when the directory opened inside it closes, through that one's ".."
// (so that a walk coming back up finds it at once, however deep it lies), else on its next use
// by its full path; either way only as the same directory as before: where its path leads to
// another, or to none, it is gone, as if removed. A parked listing goes on from the position it
// was parked at; one that cannot be reopened ends there, failed part-way (DirListing::Error),
// rather than end unnoticed.
class Directory {
public:
    static constexpr int MaxHeldDirectories = 64;

    // Opens the directory at path, of any length; the separator is appended to the kept path if
    // missing.
    explicit Directory(const std::string& path);
    // Opens the directory name inside parent (a link to a directory is followed). The parent must
    // outlive it, as the levels of a walk outlive those below them.
    Directory(Directory& parent, const std::string& name);
    virtual ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The full path, ending in the separator, built from the parents' names.
    std::string path() const;
    // The path from the directory opened by its path down to this one: each name below it
    // followed by the separator ("docs/old/"); "" for that directory itself.
    std::string PathFromTop() const;
    // False when the directory could not be opened, or has gone since.
    bool IsOpen() const;
    // Looks up one exact name in this directory (no pattern matching); fills entry when found,
    // and stamp too when given. A link is looked up as what it leads to, or as itself where that
    // cannot be reached.
    Lookup LookUp(const std::string& name, DirEntry& entry, FileStamp* stamp = nullptr);
    // The stamp of the file that name (links followed) stands for now; false if there is none.
    bool StampOf(const std::string& name, FileStamp& stamp);
    // The directory as any thread may open files in it, for as long as the result is kept; null
    // when it cannot be had (the directory is gone).
    std::shared_ptr<const SharedDirectory> Share();
    // Which directory this is, as it was opened: its volume and its file number there.
    DirectoryIdentity Identity() const;

    struct Native; // the system's own state of an open directory

protected:
    enum class Use { Lookup, Listing };
    Directory(const std::string& path, Use use);
    Directory(Directory& parent, const std::string& name, Use use);
    Native& native() { return *native_; }
    const Native& native() const { return *native_; }

private:
    // The names from the top down to this directory, each followed by the separator, after the
    // top's own path (with its separator) or without it.
    enum class Top { Included, Left };
    std::string NamesFrom(Top top) const;
    friend class ReadOnlyFile;    // opens files relative to the directory
    std::string name_;            // the name inside parent_; for a directory opened by its path,
                                  // that path with its separator
    Directory* parent_ = nullptr; // the directory it was opened in, if any
    std::unique_ptr<Native> native_;
};

// A directory that files are opened in by several threads at once. It holds the directory open
// for as long as it lives, outside the bounded set of any thread: keep only a few at a time.
class SharedDirectory {
public:
    ~SharedDirectory();
    SharedDirectory(const SharedDirectory&) = delete;
    SharedDirectory& operator=(const SharedDirectory&) = delete;

    // The full path, ending in the separator.
    const std::string& path() const { return path_; }
    // The directory's, as Directory::Identity gave it when it was shared.
    const DirectoryIdentity& Identity() const { return identity_; }

    struct Native; // the system's own handle of the directory

private:
    friend class Directory;
    friend class ReadOnlyFile;
    SharedDirectory(std::string path, DirectoryIdentity identity, std::unique_ptr<Native> native);
    std::string path_;
    DirectoryIdentity identity_;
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

    // Fills entry with the next entry, and stamp too when given: from the same look at it where
    // the system's listing looks at each entry (POSIX), else left empty. False once the listing
    // has no more, or once the system failed to give the next one (Error then says why).
    bool Next(DirEntry& entry, FileStamp* stamp = nullptr);
    // What a listing says of an entry without looking at it.
    enum class Kind {
        File,      // a regular file
        Directory, // a directory
        Other,     // anything else, or not said: look it up to know (a link, ...)
    };
    // Like Next, but gives only the next entry's name and its kind as the listing says it,
    // which costs the system far less than the entry's facts.
    bool NextName(std::string& name, Kind& kind);
    // The rest of Next, after NextName: the facts of the entry named entry.name, of the kind the
    // listing said, as Next would give them, and stamp too when given. False where the name has
    // gone since it was listed: Next would have passed over it.
    bool FactsOf(DirEntry& entry, Kind kind, FileStamp* stamp = nullptr);
    // Why the listing yields less than the directory holds: the system's code of the failure to
    // open the directory, or to give its next entry; 0 while neither happened. A directory
    // removed while it was listed, and a parked one that could not be reopened, end failed
    // part-way too: what was left of them was not read. A cycle that is cut short is no failure.
    int Error() const;

private:
    void Enter(); // ends a cycle, else counts among the listings open on this thread
    // The system's own: which directory this is, as its volume and its file number there (the
    // same file is the same directory), and making this listing list nothing.
    std::pair<uint64_t, uint64_t> Id() const;
    void ListNothing();
    std::pair<uint64_t, uint64_t> id_; // as Enter found it
    bool entered_ = false;
    int nextError_ = 0; // why the system gave no next entry
    int yielded_ = 0;   // entries given so far, for the fault seam
};

// Throws IOError unless path names an existing directory (its contents need not be readable).
void CheckDirectory(const std::string& path);

// The whole of a list the user names on the command line (of patterns), a pipe too, as a shell's
// <(...) gives one: at most most bytes, and an IOError (EFBIG, ERROR_FILE_TOO_LARGE) past them.
// Throws IOError.
std::string ReadListFile(const std::string& path, size_t most);
// True when the two paths name one directory (the same file on the same volume), by whatever
// names; false when they do not, or either cannot be looked at.
bool SameDirectory(const std::string& a, const std::string& b);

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
    // The same, from any thread.
    bool Open(const SharedDirectory& dir, const std::string& name);
    bool IsOpen() const;
    // The file's stamp as the open found it.
    const FileStamp& Stamp() const;
    // A look at the open file now: its stamp, and the entry that a lookup of name in its
    // directory would give while the name stands for this file. False where the open file alone
    // cannot say that (Windows: a lookup gives a link's own attributes, the file its target's).
    bool LookNow(const std::string& name, DirEntry& entry, FileStamp& stamp) const;
    // The same of the look the open took, as it was then: no request to the system. False where
    // LookNow is.
    bool LookedAtOpen(const std::string& name, DirEntry& entry, FileStamp& stamp) const;
    // The full path it was opened under.
    const std::string& path() const { return path_; }

    // Reads up to n bytes from where the last read ended, fewer only at the end of the file.
    // Throws IOError.
    size_t Read(char* buffer, size_t n);

    // What a read at an offset gave: bytes read, fewer than asked for only at the end of the file
    // or where it failed; error is the system's code of the failure, 0 if none.
    struct ReadOutcome {
        size_t bytes = 0;
        int error = 0;
    };
    // Reads up to n bytes at offset, without moving where Read goes on; fewer only at the end of
    // the file. Several threads may read one open file at once.
    ReadOutcome ReadAt(uint64_t offset, char* buffer, size_t n);
    // Whether the first n bytes at offset are held in memory now, so that reading them waits for
    // no device; false where the system cannot say.
    bool InMemory(uint64_t offset, size_t n);
    // Writes out changes not yet on the device, then drops the file's pages from memory, so that
    // what is read next comes from the device. False when some could not be dropped (a file
    // system held in memory, pages another program has mapped, ...).
    bool DropCachedPages();

    // Throws IOError; the file counts as closed either way.
    void Close();

    struct Native; // the system's own state of an open file

private:
    std::unique_ptr<Native> native_;
    std::string path_; // for the error that names it
};

// A log file as a run holds it, from its start to its end: opened once, and every line written
// through that one handle, so that no name changed meanwhile (a link swapped in, a file renamed
// over it) can send a line anywhere else. Created if missing, never cut when opened, and never
// waited for: a FIFO that no program reads fails at once.
//
// In a folder that others may write to (group- or world-writable, as /tmp is), what another user
// may have put under the name is refused: a final link that is neither the user's nor root's, an
// existing file that is not the user's or that has more than one name.
class LogFile {
public:
    // Opens name to be written. Throws IOError: what the system refuses, or "not a safe log (a
    // link or file another user controls)".
    explicit LogFile(const std::string& name);
    ~LogFile(); // unlocks and closes
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::string& name() const { return name_; }
    // The last name of the path it was opened under: its name in its folder.
    const std::string& FinalName() const { return finalName_; }
    // A regular file, which is locked, read back, emptied and cut back. Anything else (a FIFO, a
    // pipe, a terminal, a device) is only ever written to.
    bool IsRegular() const { return regular_; }
    // Which file it is (volume and file), and its size and links as the open found them.
    const FileStamp& Stamp() const { return stamp_; }
    // Whether other holds the same file open.
    bool SameFileAs(const LogFile& other) const;

    // Keeps other runs away from a regular file for as long as it is held, without keeping
    // readers out. Throws IOError, "in use by another run", when another run holds it; a file
    // system that cannot lock is no failure.
    void Lock();
    // Up to n bytes from the start of a regular file; fewer where it is shorter or cannot be read.
    std::string Head(size_t n);
    // Cuts a regular file to zero length; anything else stays as it is. Throws IOError.
    void Empty();
    // Appends bytes whole or not at all: a write that fails part-way is cut back to where it
    // began. Throws IOError with the system's words.
    void Append(const std::string& bytes);

    struct Native; // the system's own handle of the file

private:
    std::string name_;
    std::string finalName_;
    FileStamp stamp_;
    bool regular_ = false;
    std::unique_ptr<Native> native_;
};

// The fault seam, for tests of what a failing disk does; the program itself never sets a fault.
// A fault stays until it is changed, whichever thread reads, however often the file is opened.
// Makes every read of the file at path (the full path it is opened under) that reaches the byte
// at offset fail there with the given system error code, as each system fails a read that meets
// a bad sector: on POSIX the bytes before it are read, then the read fails; on Windows the whole
// read fails, with none of its bytes. A fault at or past the end of the file is never reached, as a
// device fails only where it holds bytes. An empty path clears the fault.
void SetReadFault(const std::string& path, uint64_t offset, int error);
// Makes every close of the file at path fail with error (it is closed all the same); an empty
// path clears the fault.
void SetCloseFault(const std::string& path, int error);
// Makes the listing of the directory at path (as Directory::path() gives it) fail with error once
// it has given `after` entries; an empty path clears the fault.
void SetListingFault(const std::string& path, int after, int error);
// Makes every append to the regular log file at path (the name it was opened under) that
// reaches the byte at offset fail there with error, as a full disk fails a write: the bytes
// before it reach the file, then the write fails. An empty path clears the fault.
void SetWriteFault(const std::string& path, uint64_t offset, int error);
// Makes every read of the file at path throw std::runtime_error(what) rather than read, as a
// failure of the program rather than of the device would (memory run out, a broken invariant),
// on whichever thread reads. An empty path clears it.
void SetReadThrow(const std::string& path, const std::string& what);
// Makes every open of a file for reading (ReadOnlyFile::Open) wait that long first, as on a
// file system where each request is a round trip; 0 clears it.
void SetOpenDelay(std::chrono::microseconds delay);
// Which look at an open file the change below comes before: ReadOnlyFile::LookNow, or the open's
// own, which ReadOnlyFile::LookedAtOpen gives later.
enum class LookAt { Now, Open };
// Runs change, on the thread that looks, just before the first look of that kind at the open
// file at path, as if another program changed the file just then; then clears itself. An empty
// path clears it.
void SetChangeBeforeLook(const std::string& path, std::function<void()> change,
                         LookAt look = LookAt::Now);
