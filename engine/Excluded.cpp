#include "engine/Excluded.h"

#include "core/RunState.h"

bool IsExcluded(const Directory& dir, const std::string& name, bool directory) {
    const ExcludePatterns* patterns = RunState.Exclusions.get();
    if (patterns == nullptr)
        return false;
    const EntryType type = directory ? EntryType::Directory : EntryType::File;
    // The path from the top is built only where a pattern asks for it: most match names.
    if (!patterns->NeedsPaths())
        return patterns->Excludes(name, name, type);
    return patterns->Excludes(dir.PathFromTop() + name, name, type);
}
