#pragma once

// The entries the run's rules leave out (CompareRules::exclude): neither compared, walked,
// counted nor pre-counted, on either side.

#include "core/RunState.h"
#include "platform/fs.h"

#include <string>

// True when the run's patterns leave out the entry name of dir, a directory or not.
bool IsExcluded(const Directory& dir, const std::string& name, bool directory);

// The same for the entries of one directory, asked one after another: the directory's path from
// the top is built once, when a pattern first needs it.
class DirectoryExclusions {
public:
    explicit DirectoryExclusions(const Directory& dir) : dir_(dir) {}
    bool Excludes(const std::string& name, bool directory) {
        return RunState.Exclusions != nullptr && Matches(name, directory);
    }

private:
    bool Matches(const std::string& name, bool directory);
    const Directory& dir_;
    bool built_ = false;
    std::string path_; // the directory's path from the top, then the entry's name after it
};
