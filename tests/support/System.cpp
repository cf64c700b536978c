/*
 * Builds expected failure texts with the platform's own path and error helpers.
 */
#include "tests/support/System.h"

#include "platform/IOError.h"
#include "platform/path.h"

std::string FailureText(const std::string& path, int code) {
    return FullPath(path) + ": " + SystemErrorText(code);
}
