#include "engine/CountTree.h"

#include "engine/CompareFiles.h"
#include "engine/RunState.h"
#include "engine/Walk.h"
#include "platform/fs.h"
#include "report/Display.h"

void CountTree(const std::string& dir) {
    const std::string path = WithSeparator(dir);
    {
        DirListing listing(path);
        ShowLeftDirectory(path);
        DirEntry entry;
        bool more = listing.Next(entry);
        while (more) {
            if (entry.name != "." && entry.name != "..") {
                if (IsDirectory(entry)) {
                    CountTree(path + entry.name);
                } else {
                    RunState.TotalBytes += static_cast<int64_t>(EntrySize(entry));
                    ++RunState.TotalFiles;
                    ShowCounters();
                }
            }
            more = listing.Next(entry) && !RunState.StopRequested.load(std::memory_order_relaxed);
        }
    }
    ShowLeftDirectory(path);
    ++RunState.TotalDirs;
    ShowCounters();
}
