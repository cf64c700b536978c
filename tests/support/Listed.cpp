/*
 * Reads directories straight from readdir, unsorted, so that expected log lines can be put in the
 * order of the listing.
 */
#include "tests/support/Listed.h"

#include <dirent.h>

std::vector<std::string> ListedNamesWithoutDots(const std::string& dir) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives the same empty result as one without entries.
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            if (!IsDot(e->d_name))
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

std::string InListingOrder(const std::string& dir,
                           const std::map<std::string, std::string>& lines) {
    std::string log;
    // The listing leads, not the map, which is sorted: if b is listed before a, b's line comes
    // first.
    for (const std::string& name : ListedNamesWithoutDots(dir))
        if (auto it = lines.find(name); it != lines.end())
            log += it->second;
    return log;
}

std::string FirstListedWithDots(const std::string& dir) {
    std::string name;
    if (DIR* d = opendir(dir.c_str())) {
        if (struct dirent* e = readdir(d))
            name = e->d_name;
        closedir(d);
    }
    return name;
}

bool IsDot(const std::string& name) {
    return name == "." || name == "..";
}
