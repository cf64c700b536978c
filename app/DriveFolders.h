#pragma once

// The last folder any directory list showed on each drive: where a list goes when it is moved to
// that drive, as the process keeps a current directory per drive. A drive is named as the
// front-end names it (a volume's root, a drive letter); folders are full paths. The lists live
// on the window thread only, and so does this.

#include <map>
#include <optional>
#include <string>

class DriveFolders {
public:
    void Remember(const std::string& drive, const std::string& folder);
    // The last folder remembered on drive; none before a list has shown one there.
    std::optional<std::string> LastOn(const std::string& drive) const;

private:
    std::map<std::string, std::string> last_;
};

// The one memory that every directory list of the window shares.
DriveFolders& ListedFolders();

// Where a list that shows `shown` goes when moved to dir ("." and ".." taken by name, a relative
// one from the current directory): dir as a full path; none when that is `shown`. Throws IOError
// when dir cannot be entered.
std::optional<std::string> ListMoveTarget(const std::string& shown, const std::string& dir);
