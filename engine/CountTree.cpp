#include "engine/CountTree.h"

#include "core/RunState.h"
#include "engine/ListingLoop.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "report/Display.h"

namespace {

// Counts one open directory and, at their places in its listing, its subdirectories, each
// opened from its parent's descriptor. The directory itself counts when its listing is done.
void CountListing(DirListing& listing) {
    ShowLeftDirectory(listing.path());
    ForEachEntry(listing, [&](const DirEntry& entry) {
        if (IsDirectory(entry) && FactsKnown(entry)) {
            DirListing sub(listing, entry.name);
            CountListing(sub);
        } else if (IsDirectory(entry)) { // cannot be entered: counts as the walk counts it
            ++RunState.TotalDirs;
            ShowCounters();
        } else {
            RunState.TotalBytes += static_cast<int64_t>(EntrySize(entry));
            ++RunState.TotalFiles;
            ShowCounters();
        }
    });
    ShowLeftDirectory(listing.path());
    ++RunState.TotalDirs;
    ShowCounters();
}

} // namespace

void CountTree(const std::string& dir) {
    DirListing listing(WithSeparator(dir));
    CountListing(listing);
}
