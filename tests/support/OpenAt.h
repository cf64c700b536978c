#pragma once

#include "platform/fs.h"

#include <string>

// Opens a file by its full path, as the walk does: relative to its directory.
inline bool OpenAt(ReadOnlyFile& file, const std::string& path) {
    size_t cut = path.rfind('/');
    Directory dir(path.substr(0, cut + 1));
    return file.Open(dir, path.substr(cut + 1));
}
