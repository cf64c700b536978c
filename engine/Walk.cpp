#include "engine/Walk.h"

#include "core/RunState.h"
#include "engine/CompareFiles.h"
#include "engine/ListingLoop.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "report/Display.h"
#include "report/Logs.h"

namespace {

// A left file without a partner on the right: dealt with, its bytes too.
void CountMissingFile(const DirEntry& entry) {
    RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
    ++RunState.FilesNotFound;
    ++RunState.FilesDone;
    ShowCounters();
}

// A left directory without a directory partner on the right.
void CountMissingDirectory() {
    ++RunState.DirsNotFound;
    ++RunState.DirsDone;
    ShowCounters();
}

// Counts everything inside a left directory that has no partner on the right, not the directory
// itself: each subdirectory before what it holds.
void CountMissingTree(DirListing& listing) {
    ForEachEntry(listing, [&](const DirEntry& entry) {
        if (IsDirectory(entry)) {
            CountMissingDirectory();
            DirListing sub(listing, entry.name);
            CountMissingTree(sub);
        } else {
            CountMissingFile(entry);
        }
    });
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

// One left entry, paired with the right entry of its name: the walk's five cases, in order.
void CompareEntry(DirListing& left, Directory& right, const std::string& relPrefix,
                  const DirEntry& entry) {
    ShowCurrentName(entry.name);
    DirEntry partner;
    const bool found = right.LookUp(entry.name, partner);
    const std::string leftPath = left.path() + entry.name;
    const std::string rightPath = right.path() + entry.name;
    std::string rel = relPrefix + PathSeparator + entry.name;
    CompareFlags flags = 0;
    if (!found && IsDirectory(entry)) {
        {
            DirListing missing(left, entry.name);
            CountMissingTree(missing);
        }
        CountMissingDirectory();
        flags = cfNotFound;
        rel += PathSeparator;
    } else if (!found) {
        CountMissingFile(entry);
        flags = cfNotFound;
    } else if (IsDirectory(entry) && IsDirectory(partner)) {
        WalkPair(
            leftPath, rightPath, rel, [&] { return DirListing(left, entry.name); },
            [&] { return Directory(right, entry.name); });
        flags = CompareDirTimes(entry, partner);
        rel += PathSeparator;
    } else if (IsDirectory(entry)) { // shadowed by a right file: not walked
        CountMissingDirectory();
        flags = cfNotFound;
        rel += PathSeparator;
    } else {
        flags = CompareFiles({{entry, left, leftPath}, {partner, right, rightPath}});
    }
    LogResult(rel, flags);
}

// The entries of one open directory pair, each paired, counted, compared and logged.
void CompareEntries(DirListing& left, Directory& right, const std::string& relPrefix) {
    ForEachEntry(left, [&](const DirEntry& entry) { CompareEntry(left, right, relPrefix, entry); });
}

} // namespace

void CompareTrees(const std::string& leftDir, const std::string& rightDir,
                  const std::string& relPrefix) {
    WalkPair(
        leftDir, rightDir, relPrefix, [&] { return DirListing(WithSeparator(leftDir)); },
        [&] { return Directory(WithSeparator(rightDir)); });
}
