/*
 * Answers for Windows what tests ask about the system they run on: the error code for each kind of
 * failure, the set-ups that can be had here, and the names a file may take.
 */
#include "tests/support/System.h"

#include "platform/utf16.h"

#include <windows.h>

#include <string_view>

const SystemCodes Codes = {
    .noSuchFile = ERROR_FILE_NOT_FOUND,
    .noSuchFolder = ERROR_PATH_NOT_FOUND,
    .notAFolder = ERROR_DIRECTORY,
    .fileOnTheWay = ERROR_PATH_NOT_FOUND,
    .isAFolder = ERROR_ACCESS_DENIED,
    .accessDenied = ERROR_ACCESS_DENIED,
    .heldOpen = ERROR_SHARING_VIOLATION,
    .deviceFault = ERROR_IO_DEVICE,
    .diskFull = ERROR_DISK_FULL,
};

bool PermissionsStopNothing() {
    return true;
}

bool SetZone(const char*) {
    return false;
}

KeptZone::KeptZone() = default;
KeptZone::~KeptZone() = default;

bool LinksCanBeMade() {
    return false;
}

bool InMemoryFileSystem(const std::string&) {
    return false;
}

bool SystemTakesName(const std::string& name) {
    if (name.empty() || Utf8(Utf16(name)) != name) // not UTF-8: no UTF-16 name says it
        return false;
    // A name of dots alone is refused at any length: "..." fails too, while ".a" passes.
    if (name.find_first_not_of('.') == std::string::npos) // "." and "..": the listing's own
        return false;
    // Read as unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below
    // 0x20.
    for (unsigned char c : name)
        if (c < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}
