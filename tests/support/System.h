#pragma once

// What the tests ask of the system they run on, where POSIX and Windows differ.

#include <string>

// True where permissions stop no listing or open (root on POSIX; Windows, whose permissions are
// not mode bits), so that a row about an unreadable folder cannot be made.
bool PermissionsStopNothing();

// Makes this process's local time zone tz (a POSIX TZ value). False where the zone cannot be set
// for one process (Windows takes its zone from the system).
bool SetZone(const char* tz);

// Gives the process back the time zone it had when this was made, whatever was set meanwhile.
class KeptZone {
public:
    KeptZone();
    ~KeptZone();
    KeptZone(const KeptZone&) = delete;
    KeptZone& operator=(const KeptZone&) = delete;

private:
    bool set_ = false;
    std::string zone_;
};

// True where TempTree makes symbolic links: POSIX. Not under Wine, which makes none (and Windows
// lists a link as itself, not as what it leads to, which is what the rows about links describe).
bool LinksCanBeMade();

// True where path is on a file system held in memory (tmpfs), whose pages cannot be dropped:
// nothing there is read from the device.
bool InMemoryFileSystem(const std::string& path);

// True where a folder can hold an entry of this name: on POSIX any name without "/"; on Windows
// only UTF-8 without control characters and without any of \ / : * ? " < > |, and not "." or
// "..", which a listing gives but no lookup finds.
bool SystemTakesName(const std::string& name);

// The system's codes for the failures the tests bring about: errno values on POSIX, Windows' own
// error codes there.
struct SystemCodes {
    int noSuchFile;   // a name that is not there (ENOENT; ERROR_FILE_NOT_FOUND)
    int noSuchFolder; // a folder on the way that is not there (ENOENT; ERROR_PATH_NOT_FOUND)
    int notAFolder;   // a file where a directory is asked for (ENOTDIR; ERROR_DIRECTORY)
    int fileOnTheWay; // a file named as a folder on the way: "file/" (ENOTDIR;
                      // ERROR_PATH_NOT_FOUND)
    int isAFolder;    // a directory opened to be written (EISDIR; ERROR_ACCESS_DENIED)
    int accessDenied; // what permissions refuse (EACCES; ERROR_ACCESS_DENIED)
    int heldOpen;     // TempTree::fifo's entry opened to be written: a FIFO that no program
                      // reads (ENXIO), a file held without sharing (ERROR_SHARING_VIOLATION)
    int deviceFault;  // a read, close or listing that the disk fails (EIO; ERROR_IO_DEVICE)
    int diskFull;     // (ENOSPC; ERROR_DISK_FULL)
};
extern const SystemCodes Codes;

// What the user reads of a failure of path: its full path, then the system's words for code.
std::string FailureText(const std::string& path, int code);
