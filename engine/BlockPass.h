#pragma once

// The rule of the block loop, once for the walk's own reads and for the readers ahead of it: what
// one pass makes of the bytes both files gave at the same offset.

#include "engine/FilePair.h"

#include <cstddef>
#include <cstdint>

// What one file's read gave at the offset of a pass: its bytes from there, at most a block of
// them, and whether the read failed before it gave a whole block.
struct BlockRead {
    const char* bytes = nullptr;
    size_t length = 0;
    bool failed = false;
};

// What the block loop makes of one pass.
struct BlockPass {
    enum class Failed { Neither, Left, Right };
    Failed failed = Failed::Neither; // the read the pair fails with: the left one first
    Pass pass;                       // when neither failed
    // The loop ends with this pass: a read failed, the blocks differ, or both files have ended.
    bool Last() const { return failed != Failed::Neither || !pass.equal || pass.leftLength == 0; }
};

// The pass over a block of each file. Blocks of different lengths mean that a file changed
// after it was listed: they differ where the shorter one ends.
BlockPass PassOf(const BlockRead& left, const BlockRead& right);

// Where two blocks read from the same place first differ: the index of the first byte that is
// not the same, or the shorter length where one is the start of the other; leftLength when they
// are the same.
uint32_t FirstDifference(const char* left, size_t leftLength, const char* right,
                         size_t rightLength);
