#pragma once

// Trees with entries that TempTree cannot make: sockets, chains deeper than the system's path
// limit, a volume mounted inside a tree. One source per system.

#include "tests/support/RunCase.h"
#include "tests/support/Unprivileged.h"

#include <functional>
#include <initializer_list>

#include <string>

// The resident memory of this process in KiB.
long ResidentKiB();

// A socket bound to path. Throws on Windows, whose folders hold none.
void MakeSocket(const std::string& path);

// A chain of `levels` directories named `name` below the root of each tree of c, each level
// holding an equal file "f" ("x"), the deepest a pair "bottom" that differs, a file "only-left"
// on the left and a pair "pipe" that cannot be opened (TempTree::fifo's). Built level by level,
// as its paths may be longer than the system takes whole; every time is TempTree::DefaultTime.
void MakeDeepPair(RunCase& c, int levels, const std::string& name);

// A chain of `levels` directories named `name` below the root of tree, each holding a file "f"
// ("x"), every time TempTree::DefaultTime but the root's. Built level by level, however deep.
void MakeDeepChain(TempTree& tree, int levels, const std::string& name);

// Why no volume can be mounted inside a tree here; "" when one can. Gives this process mounts of
// its own first (as root), so that nobody else sees them.
std::string WhyNoVolumeCanBeMounted();
// Mounts a fresh volume (a tmpfs) on the empty directory rel of tree, until UnmountLazily.
void MountVolume(TempTree& tree, const std::string& rel);
// Detaches the volume mounted on path at once, as umount -l does: what is open on it stays open,
// but its path leads to the directory it was mounted on.
void UnmountLazily(const std::string& path);

// What of an entry is made unreadable, for a user without rights over it.
enum class Unreadable {
    File,          // a file that cannot be opened
    WriteOnlyFile, // a file that can be written but not read
    Folder,        // a folder that cannot be listed
    FolderSearch,  // a folder that can be listed but not looked in
};
// Makes the entry rel of tree unreadable so. Windows, whose folders have no mode bits a test can
// set, leaves folders as they are and locks a file.
void MakeUnreadable(TempTree& tree, const std::string& rel, Unreadable what);
// Runs body where what MakeUnreadable did holds: as an unprivileged user on POSIX (the trees
// handed over to it), here on Windows.
UnprivilegedRun RunWhereUnreadable(std::initializer_list<const TempTree*> trees,
                                   const std::function<std::string()>& body);

// Whether the readers ahead of the walk can take a last look at a pair that stands for the
// walk's own looks (not on Windows: see ReadOnlyFile::LookNow).
bool ReadersLookLast();
