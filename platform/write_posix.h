#pragma once

// What the POSIX sources share for writing: all of a text in as many writes as the system takes.

#include <cerrno>
#include <string>
#include <unistd.h>

// Writes all of bytes to fd, again after a signal or a short write. 0 once written, else the
// errno of the write that failed.
inline int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno != EINTR)
            return errno;
        if (put > 0)
            done += static_cast<size_t>(put);
    }
    return 0;
}
