#pragma once

// Trees with entries that TempTree cannot make: sockets, chains deeper than the system's path
// limit. One source per system.

#include "tests/support/RunCase.h"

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
