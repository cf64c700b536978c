#pragma once

#include <string>

// Counts the files, bytes and directories of the left tree below dir into TotalFiles,
// TotalBytes and TotalDirs; dir itself is counted when its own counting ends.
void CountTree(const std::string& dir);
