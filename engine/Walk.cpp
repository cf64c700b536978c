#include "engine/Walk.h"

#include "engine/CompareFiles.h"
#include "engine/RunState.h"
#include "platform/fs.h"
#include "report/Display.h"
#include "report/Logs.h"

namespace {

bool IsDotOrDotDot(const std::string& name) {
    return name == "." || name == "..";
}

bool StopRequested() {
    return RunState.StopRequested.load(std::memory_order_relaxed);
}

} // namespace

std::string WithSeparator(const std::string& path) {
    if (!path.empty() && path.back() == '/')
        return path;
    return path + '/';
}

namespace {

void CountMissingEntries(DirListing& listing);

// After a directory pair's listing is closed.
void FinishPair(const std::string& left, const std::string& right) {
    ++RunState.DirsDone;
    ShowCounters();
    ShowDirectories(left, right);
}

// The entries of one open directory pair, each paired, counted, compared and logged. Each level
// goes on from its parent's descriptors, so neither the depth nor the length of the paths
// matters; the full paths are built only for what is shown and logged.
void CompareEntries(DirListing& listing, Directory& rightDir, const std::string& left,
                    const std::string& right, const std::string& relPrefix) {
    DirEntry entry;
    DirEntry partner;
    // The stop is tested only after an entry has been handled, so that every listing that is
    // opened has its first entry handled.
    bool more = listing.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry.name)) {
            ShowCurrentName(entry.name);
            const bool found = rightDir.LookUp(entry.name, partner);
            const std::string leftPath = left + entry.name;
            std::string rel = relPrefix + '/' + entry.name;
            CompareFlags flags = 0;
            if (!found && IsDirectory(entry)) {
                {
                    DirListing missing(listing, entry.name);
                    CountMissingEntries(missing);
                }
                ++RunState.DirsNotFound;
                ++RunState.DirsDone;
                ShowCounters();
                flags = cfNotFound;
                rel += '/';
            } else if (!found) {
                RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
                ++RunState.FilesNotFound;
                ++RunState.FilesDone;
                ShowCounters();
                flags = cfNotFound;
            } else if (IsDirectory(entry) && IsDirectory(partner)) {
                const std::string rightPath = right + entry.name;
                ShowDirectories(leftPath, rightPath);
                {
                    DirListing subListing(listing, entry.name);
                    Directory subRight(rightDir, entry.name);
                    CompareEntries(subListing, subRight, WithSeparator(leftPath),
                                   WithSeparator(rightPath), rel);
                }
                FinishPair(WithSeparator(leftPath), WithSeparator(rightPath));
                flags = CompareDirTimes(entry, partner);
                rel += '/';
            } else if (IsDirectory(entry)) { // shadowed by a right file: not walked
                ++RunState.DirsNotFound;
                ++RunState.DirsDone;
                ShowCounters();
                flags = cfNotFound;
                rel += '/';
            } else {
                flags =
                    CompareFiles(entry, partner, listing, rightDir, leftPath, right + entry.name);
            }
            LogResult(rel, flags);
        }
        more = listing.Next(entry) && !StopRequested();
    }
}

void CountMissingEntries(DirListing& listing) {
    DirEntry entry;
    bool more = listing.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry.name)) {
            if (IsDirectory(entry)) {
                ++RunState.DirsNotFound;
                ++RunState.DirsDone;
                ShowCounters();
                DirListing sub(listing, entry.name);
                CountMissingEntries(sub);
            } else {
                RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
                ++RunState.FilesNotFound;
                ++RunState.FilesDone;
                ShowCounters();
            }
        }
        more = listing.Next(entry) && !StopRequested();
    }
}

} // namespace

void CompareTrees(const std::string& leftDir, const std::string& rightDir,
                  const std::string& relPrefix) {
    ShowDirectories(leftDir, rightDir);
    const std::string left = WithSeparator(leftDir);
    const std::string right = WithSeparator(rightDir);
    {
        DirListing listing(left);
        Directory rightDirectory(right);
        CompareEntries(listing, rightDirectory, left, right, relPrefix);
    }
    FinishPair(left, right);
}

void CountMissingTree(const std::string& dir) {
    DirListing listing(WithSeparator(dir));
    CountMissingEntries(listing);
}
