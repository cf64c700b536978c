#pragma once

#include <string>

// Counts the files, bytes and directories of the left tree below dir into TotalFiles,
// TotalBytes and TotalDirs, as the walk lists them: what cannot be listed adds nothing, an entry
// whose facts cannot be read adds one (and no bytes). dir itself is counted when its own counting
// ends. Writes no line.
void CountTree(const std::string& dir);
