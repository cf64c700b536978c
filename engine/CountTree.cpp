#include "engine/CountTree.h"

#include "core/RunState.h"
#include "engine/ListingLoop.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "report/Display.h"

namespace {

// One directory being counted, opened from the one above it (or by its path at the top), and
// how long the path of the one above is.
struct CountLevel {
    explicit CountLevel(const std::string& dir) : listing(dir) {}
    CountLevel(CountLevel& above, const std::string& name, size_t aboveEnd)
        : listing(above.listing, name), above(aboveEnd) {}
    DirListing listing;
    EntryCursor entries{listing, EntryCursor::Excluded::NotCounted};
    size_t above = 0;
};

} // namespace

// Each directory is shown when its counting begins and again when it ends, and counts when its
// listing is done; its subdirectories are counted at their places in its listing. Level by
// level, without recursion, so that no depth of tree can use up the thread's stack.
void CountTree(const std::string& dir) {
    std::string path = WithSeparator(dir); // of the directory being counted
    WalkLevels<CountLevel> levels;
    levels.Enter(path);
    ShowLeftDirectory(path);
    DirEntry entry;
    while (!levels.Empty()) {
        CountLevel& level = levels.Innermost();
        if (!level.entries.Next(entry)) {
            const size_t above = level.above;
            levels.Leave();
            ShowLeftDirectory(path);
            ++RunState.TotalDirs;
            ShowCounters();
            path.resize(above);
        } else if (IsDirectory(entry) && FactsKnown(entry)) {
            const size_t above = path.size();
            (path += entry.name) += PathSeparator;
            levels.Enter(level, entry.name, above);
            ShowLeftDirectory(path);
        } else if (IsDirectory(entry)) { // cannot be entered: counts as the walk counts it
            ++RunState.TotalDirs;
            ShowCounters();
        } else {
            RunState.TotalBytes += static_cast<int64_t>(EntrySize(entry));
            ++RunState.TotalFiles;
            ShowCounters();
        }
    }
}
