#pragma once

#include "engine/CompareFlags.h"
#include "platform/fs.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The length of each read of a file pair, and of each of its two buffers.
inline constexpr size_t CompareBlockSize = 16384;

uint64_t EntrySize(const DirEntry& e);

// Compares a left file with the right entry of the same name and counts the pair. Both files are
// opened relative to their directories' descriptors, so that a path of any length works;
// leftPath and rightPath name them in the error log.
CompareFlags CompareFiles(const DirEntry& left, const DirEntry& right, Directory& leftDir,
                          Directory& rightDir, const std::string& leftPath,
                          const std::string& rightPath);

// The time bit of a pair of directories, if any. Counts nothing.
CompareFlags CompareDirTimes(const DirEntry& left, const DirEntry& right);
