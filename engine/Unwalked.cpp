/*
 * Counts a left directory and everything listed below it as done, and also as not found when the
 * right side has nothing there. An explicit stack of levels replaces recursion: the loop always
 * reads on in the innermost listing, enters a subdirectory as soon as it meets one, and leaves a
 * level when its entries run out.
 */
#include "engine/Unwalked.h"

#include "core/RunState.h"
#include "engine/ListingLoop.h"
#include "report/Display.h"

namespace {

// A directory inside a left directory that is not walked, as it is counted.
struct UnwalkedLevel {
    UnwalkedLevel(Directory& parent, const std::string& name) : listing(parent, name) {}
    DirListing listing;
    // Reads from listing, which must stay declared before it so that it is constructed first.
    EntryCursor entries{listing};
};

} // namespace

void CountUnwalkedDirectory(DirListing& parent, const DirEntry& directory, RightSide partner) {
    {
        WalkLevels<UnwalkedLevel> levels;
        levels.Enter(parent, directory.name);
        DirEntry entry;
        while (!levels.Empty()) {
            UnwalkedLevel& level = levels.Innermost();
            if (!level.entries.Next(entry)) {
                levels.Leave();
            } else if (IsDirectory(entry)) {
                if (partner == RightSide::Missing)
                    ++RunState.DirsNotFound;
                ++RunState.DirsDone;
                ShowCounters();
                levels.Enter(level.listing, entry.name);
            } else {
                if (partner == RightSide::Missing)
                    ++RunState.FilesNotFound;
                CountFileDone(entry);
                ShowCounters();
                UpdateGauge();
            }
        }
    }
    // The top directory never appears as an entry in the loop, so it is counted here, once its
    // levels are gone.
    if (partner == RightSide::Missing)
        ++RunState.DirsNotFound;
    ++RunState.DirsDone;
    ShowCounters();
}

void CountFileDone(const DirEntry& entry) {
    RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
    ++RunState.FilesDone;
}
