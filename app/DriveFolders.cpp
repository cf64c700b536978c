/*
 * Keeps one folder per drive, a later one replacing the earlier, and works out where a list is to
 * move.
 */
#include "app/DriveFolders.h"

#include "platform/fs.h"
#include "platform/path.h"

void DriveFolders::Remember(const std::string& drive, const std::string& folder) {
    last_[drive] = folder;
}

std::optional<std::string> DriveFolders::LastOn(const std::string& drive) const {
    const auto last = last_.find(drive);
    if (last == last_.end())
        return std::nullopt;
    return last->second;
}

DriveFolders& ListedFolders() {
    static DriveFolders folders;
    return folders;
}

std::optional<std::string> ListMoveTarget(const std::string& shown, const std::string& dir) {
    std::string target = NormalizedPath(dir);
    // Compared before the check, so a list already at dir gets none, without an exception, even if
    // that folder can no longer be entered.
    if (target == shown)
        return std::nullopt;
    CheckDirectory(target);
    return target;
}
