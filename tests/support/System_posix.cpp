#include "tests/support/System.h"

#include <cstdlib>
#include <ctime>
#include <unistd.h>

bool PermissionsStopNothing() {
    return geteuid() == 0;
}

bool SetZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
    return true;
}
