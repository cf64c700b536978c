#pragma once

// Small files read and written whole, as a settings file is: never a part of one read, never a
// part of one left behind.

#include <cstddef>
#include <string>

// What reading a small file found.
struct SmallFile {
    enum class Outcome {
        Read,     // bytes hold the whole file
        Missing,  // no file of that name, or its folder is missing
        TooLarge, // more than the bytes asked for at most
        Failed,   // it could not be read; error says why
    };
    Outcome outcome = Outcome::Failed;
    std::string bytes;
    int error = 0; // the system's code, for Failed
};
// Reads the whole regular file at path, of at most `most` bytes. Anything but a regular file (a
// folder, a FIFO) fails, so that nothing can block.
SmallFile ReadSmallFile(const std::string& path, size_t most);

// Replaces the file at path with bytes, whole: a reader sees the old file or the new one, never
// a part, also when the program or the system stops midway (a new file beside it, written out
// to the device, then renamed over it). The folders are made when missing. Where path is a link,
// the file it leads to is replaced and the link stays. Throws IOError.
void ReplaceFileWhole(const std::string& path, const std::string& bytes);
