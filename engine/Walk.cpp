#include "engine/Walk.h"

#include "engine/CompareFiles.h"
#include "engine/RunState.h"
#include "platform/fs.h"
#include "report/Display.h"
#include "report/Logs.h"

std::string WithSeparator(const std::string& path) {
    if (!path.empty() && path.back() == '/')
        return path;
    return path + '/';
}

namespace {

// Counts everything inside a left directory that has no partner on the right, not the directory
// itself.
void CountMissingTree(DirListing& listing) {
    DirEntry entry;
    bool more = listing.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry)) {
            if (IsDirectory(entry)) {
                ++RunState.DirsNotFound;
                ++RunState.DirsDone;
                ShowCounters();
                DirListing sub(listing, entry.name);
                CountMissingTree(sub);
            } else {
                RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
                ++RunState.FilesNotFound;
                ++RunState.FilesDone;
                ShowCounters();
            }
        }
        more = listing.Next(entry) && !StopAsked();
    }
}

void CompareEntries(DirListing& left, Directory& right, const std::string& relPrefix);

// One directory pair: the lists move to it, its entries are walked, and it counts as done.
// Each level opens from its parent's descriptors, so neither the depth of the tree nor the
// length of its paths matters; full paths are built only for what is shown and logged.
template <class OpenLeft, class OpenRight>
void WalkPair(const std::string& leftShown, const std::string& rightShown,
              const std::string& relPrefix, OpenLeft openLeft, OpenRight openRight) {
    ShowDirectories(leftShown, rightShown);
    const std::string left = WithSeparator(leftShown);
    const std::string right = WithSeparator(rightShown);
    {
        DirListing listing = openLeft();
        Directory rightDir = openRight();
        CompareEntries(listing, rightDir, relPrefix);
    }
    ++RunState.DirsDone;
    ShowCounters();
    ShowDirectories(left, right);
}

// The entries of one open directory pair, each paired, counted, compared and logged.
void CompareEntries(DirListing& left, Directory& right, const std::string& relPrefix) {
    DirEntry entry;
    DirEntry partner;
    // The stop is tested only after an entry has been handled, so that every listing that is
    // opened has its first entry handled.
    bool more = left.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry)) {
            ShowCurrentName(entry.name);
            const bool found = right.LookUp(entry.name, partner);
            const std::string leftPath = left.path() + entry.name;
            std::string rel = relPrefix + '/' + entry.name;
            CompareFlags flags = 0;
            if (!found && IsDirectory(entry)) {
                {
                    DirListing missing(left, entry.name);
                    CountMissingTree(missing);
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
                WalkPair(
                    leftPath, right.path() + entry.name, rel,
                    [&] { return DirListing(left, entry.name); },
                    [&] { return Directory(right, entry.name); });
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
                    CompareFiles(entry, partner, left, right, leftPath, right.path() + entry.name);
            }
            LogResult(rel, flags);
        }
        more = left.Next(entry) && !StopAsked();
    }
}

} // namespace

void CompareTrees(const std::string& leftDir, const std::string& rightDir,
                  const std::string& relPrefix) {
    WalkPair(
        leftDir, rightDir, relPrefix, [&] { return DirListing(WithSeparator(leftDir)); },
        [&] { return Directory(WithSeparator(rightDir)); });
}
