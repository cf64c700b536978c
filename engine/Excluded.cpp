#include "engine/Excluded.h"

#include "core/RunState.h"

bool IsExcluded(const Directory& dir, const std::string& name, bool directory) {
    return DirectoryExclusions(dir).Excludes(name, directory);
}

bool DirectoryExclusions::Matches(const std::string& name, bool directory) {
    const ExcludePatterns* patterns = RunState.Exclusions.get();
    const EntryType type = directory ? EntryType::Directory : EntryType::File;
    // The path from the top is built only where a pattern asks for it: most match names.
    if (!patterns->NeedsPaths())
        return patterns->Excludes(name, name, type);
    if (!built_) {
        path_ = dir_.PathFromTop();
        built_ = true;
    }
    const size_t prefix = path_.size();
    path_ += name;
    const bool excluded = patterns->Excludes(path_, name, type);
    path_.resize(prefix);
    return excluded;
}
