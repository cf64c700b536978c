#include "tests/support/System.h"

bool PermissionsStopNothing() {
    return true;
}

bool SetZone(const char*) {
    return false;
}
