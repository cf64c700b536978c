#pragma once

// A pair of files as the walk compares them, and one pass of the block loop over it: what the
// walk's own comparison and the readers ahead of it share, neither knowing the other.

#include "platform/fs.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The length of each read of a file pair, and of each of its two buffers.
inline constexpr size_t CompareBlockSize = 16384;

// One side of a pair: the listed entry, the directory it is opened in, its full path for the
// error log, and, where the walk has it, the stamp of what its name stood for when looked up.
struct PairSide {
    const DirEntry& entry;
    Directory& dir;
    const std::string& path;
    const FileStamp* stamp = nullptr;
};

// A left file and the right entry of the same name.
struct FilePair {
    PairSide left;
    PairSide right;
};

// One pass of the block loop: the bytes read from the left file, and whether the block matched.
struct Pass {
    uint32_t leftLength = 0;
    bool equal = false;
    uint32_t differAt = 0; // where in the block the two first differ, when not equal
};
