#pragma once

// Trees with entries that TempTree cannot make: sockets, chains deeper than the kernel's path
// limit, trees owned by another user.

#include "tests/support/RunCase.h"

#include <functional>
#include <string>
#include <sys/types.h>

// The resident memory of this process in KiB.
long ResidentKiB();

// Creates entries with the full power of the kernel's calls, for what TempTree cannot name.
void MakeSocket(const std::string& path);
// A chain of `levels` directories named `name` below root, each holding a file "f" ("x"), with
// `bottom` called on the deepest one's descriptor. Built by descriptor, as its paths may be longer
// than the kernel takes; every time is set to TempTree::DefaultTime.
void MakeDeepChain(const std::string& root, int levels, const std::string& name,
                   const std::function<void(int dirFd)>& bottom);
void MakeFileAt(int dirFd, const std::string& name, const std::string& bytes);
