#pragma once

#include "core/CompareFlags.h"
#include "engine/FilePair.h"
#include "engine/PairJob.h"
#include "platform/fs.h"

#include <cstdint>

// Compares the pair and counts it. Both files are opened relative to their directories, so that a
// path of any length works. With reached, what the readers ahead found for the pair is taken
// where they have read it and it has not changed since; the counting and showing is the same
// either way. Where the contents differ, firstDifferentByte (if given) is set to the offset of
// the first byte that differs.
CompareFlags CompareFiles(const FilePair& pair, ReachedPair* reached = nullptr,
                          uint64_t* firstDifferentByte = nullptr);

// The time bit of a pair of directories, if any and if the run compares directory times. Counts
// nothing.
CompareFlags CompareDirTimes(const DirEntry& left, const DirEntry& right);
