/*
 * Answers the tests' questions about the system with POSIX and Linux calls; SetZone and KeptZone
 * both change the process-wide TZ variable.
 */
#include "tests/support/System.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

const SystemCodes Codes = {
    .noSuchFile = ENOENT,
    .noSuchFolder = ENOENT,
    .notAFolder = ENOTDIR,
    .fileOnTheWay = ENOTDIR,
    .isAFolder = EISDIR,
    .accessDenied = EACCES,
    .heldOpen = ENXIO,
    .deviceFault = EIO,
    .diskFull = ENOSPC,
};

bool PermissionsStopNothing() {
    return geteuid() == 0;
}

bool SetZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
    return true;
}

KeptZone::KeptZone() {
    // An unset TZ and an empty one are different settings, so set_ keeps them apart for the
    // destructor.
    if (const char* tz = std::getenv("TZ")) {
        set_ = true;
        zone_ = tz;
    }
}

KeptZone::~KeptZone() {
    if (set_)
        setenv("TZ", zone_.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

bool LinksCanBeMade() {
    return true;
}

bool InMemoryFileSystem(const std::string& path) {
    struct statfs fs {};
    return statfs(path.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

bool SystemTakesName(const std::string& name) {
    // An embedded NUL would cut the name short in a system call.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
