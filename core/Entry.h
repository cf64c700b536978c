#pragma once

#include <cstdint>
#include <string>

// The attribute bits of a listed entry. Only DirectoryAttribute decides anything.
inline constexpr uint32_t ReadOnlyAttribute = 0x01;
inline constexpr uint32_t HiddenAttribute = 0x02;
inline constexpr uint32_t DirectoryAttribute = 0x10;
inline constexpr uint32_t ArchiveAttribute = 0x20;

// One entry of a directory listing, copied out of it.
struct DirEntry {
    std::string name;      // the entry's own name, as the file system lists it
    uint32_t attr = 0;     // attribute bits; DirectoryAttribute for a directory (links followed)
    uint32_t sizeHigh = 0; // size in bytes, high 32 bits; 0 for a directory
    uint32_t sizeLow = 0;  // size in bytes, low 32 bits
    uint32_t time = 0;     // last-write time, local, packed date and time (two-second steps)
    int64_t utcTime = 0;   // the same time in whole seconds since 1970-01-01 UTC
    bool timePacks = true; // the time falls in the years the packed form holds (1980..2107,
                           // local); outside them `time` is the nearest end of that range
    bool regular = false;  // a regular file (links followed): the only kind a comparison opens
    int factsError = 0;    // the system's code when the facts could not be read: only the name
                           // and the kind are known then, and size and time read 0
};

// The entry's size and time were read, so that it can be compared on them.
inline bool FactsKnown(const DirEntry& e) {
    return e.factsError == 0;
}

inline uint64_t EntrySize(const DirEntry& e) {
    return (static_cast<uint64_t>(e.sizeHigh) << 32) | e.sizeLow;
}

inline bool IsDotOrDotDot(const DirEntry& e) {
    return e.name == "." || e.name == "..";
}

inline bool IsDirectory(const DirEntry& e) {
    return (e.attr & DirectoryAttribute) != 0;
}
