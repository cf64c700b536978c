#pragma once

#include "core/CompareFlags.h"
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

class ReadAhead;

// Compares the pair and counts it. Both files are opened relative to their directories, so that a
// path of any length works. With ahead, what its readers found for the pair is taken where they
// have read it and it has not changed since; the counting and showing is the same either way.
// Where the contents differ, firstDifferentByte (if given) is set to the offset of the first
// byte that differs.
CompareFlags CompareFiles(const FilePair& pair, ReadAhead* ahead = nullptr,
                          uint64_t* firstDifferentByte = nullptr);

// Where two blocks read from the same place first differ: the index of the first byte that is
// not the same, or the shorter length where one is the start of the other; leftLength when they
// are the same.
uint32_t FirstDifference(const char* left, size_t leftLength, const char* right,
                         size_t rightLength);

// The time bit of a pair of directories, if any and if the run compares directory times. Counts
// nothing.
CompareFlags CompareDirTimes(const DirEntry& left, const DirEntry& right);
