#pragma once

// What the POSIX file services take from one Unix beyond POSIX: fs_linux.cpp gives Linux's. A
// port to another Unix writes these for its system and picks that source in CMake.

// The open flag for a descriptor that only names a file or directory: it can be looked in,
// stamped and compared, and needs no read permission on what it names (Linux's O_PATH).
extern const int NameOnlyOpen;

// Writes the file's dirty pages out and waits for them, so that its cached pages can then be
// dropped.
void WriteOutDirtyPages(int fd);
