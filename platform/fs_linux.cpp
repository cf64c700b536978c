// The file services' Linux calls; the rest of them is POSIX (fs_posix.cpp).

#include "platform/fs.h"
#include "platform/fs_unix.h"

#include <ctime>
#include <fcntl.h>

const int NameOnlyOpen = O_PATH;

// File systems stamp a change with the kernel's coarse clock (or a finer one, never earlier),
// cut down to their own time step.
int64_t StampClockNow() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void WriteOutDirtyPages(int fd) {
    sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}
