#pragma once

// What the walk counts of left entries it does not walk or compare.

#include "platform/fs.h"

// What the right side holds for everything inside a left directory that is not walked.
enum class RightSide {
    Missing, // nothing: each entry is also counted as not found
    Unknown, // the right directory could not be looked in: the entries only count as done
};

// A left directory that is not walked, with everything inside it that can be listed: each
// subdirectory before what it holds, the directory itself after its contents. Its entries get
// no lines: the directory's own line stands for them.
void CountUnwalkedDirectory(DirListing& parent, const DirEntry& directory, RightSide partner);

// A left file that is dealt with without being compared: its listed size counts as done.
void CountFileDone(const DirEntry& entry);
