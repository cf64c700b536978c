#include "engine/CountTree.h"

#include "engine/CompareFiles.h"
#include "engine/RunState.h"
#include "engine/Walk.h"
#include "platform/fs.h"
#include "report/Display.h"

namespace {

// Counts one open directory and, at their places in its listing, its subdirectories, each
// opened from its parent's descriptor. The directory itself counts when its listing is done.
void CountListing(DirListing& listing) {
    ShowLeftDirectory(listing.path());
    DirEntry entry;
    bool more = listing.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry)) {
            if (IsDirectory(entry)) {
                DirListing sub(listing, entry.name);
                CountListing(sub);
            } else {
                RunState.TotalBytes += static_cast<int64_t>(EntrySize(entry));
                ++RunState.TotalFiles;
                ShowCounters();
            }
        }
        more = listing.Next(entry) && !StopAsked();
    }
    ShowLeftDirectory(listing.path());
    ++RunState.TotalDirs;
    ShowCounters();
}

} // namespace

void CountTree(const std::string& dir) {
    DirListing listing(WithSeparator(dir));
    CountListing(listing);
}
