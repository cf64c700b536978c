#include "engine/Walk.h"

#include "core/RunState.h"
#include "engine/CompareFiles.h"
#include "engine/ListingLoop.h"
#include "engine/OwnLogs.h"
#include "engine/ReadAhead.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "report/Display.h"
#include "report/Logs.h"

#include <optional>

namespace {

// The counters changed; the bytes dealt with may have too.
void ShowProgress() {
    ShowCounters();
    UpdateGauge();
}

// An entry that could not be read: its error line, counted among the I/O errors.
void ReportUnread(const std::string& path) {
    LogReadError(ioStatusError, path);
    ++RunState.IOErrors;
}

// A left file that is dealt with without being compared: its listed size counts as done.
void CountFileDone(const DirEntry& entry) {
    RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
    ++RunState.FilesDone;
}

// What the right side holds for everything inside a left directory that is not walked.
enum class Partner {
    Missing, // nothing: each entry is also counted as not found
    Unknown, // the right directory could not be looked in: the entries only count as done
};

// Counts everything inside a left directory that is not walked, not the directory itself: each
// subdirectory before what it holds. Its entries get no lines: the directory's own line stands
// for them.
void CountUnwalkedTree(DirListing& listing, Partner partner) {
    ForEachEntry(listing, [&](const DirEntry& entry) {
        if (IsDirectory(entry)) {
            if (partner == Partner::Missing)
                ++RunState.DirsNotFound;
            ++RunState.DirsDone;
            ShowCounters();
            DirListing sub(listing, entry.name);
            CountUnwalkedTree(sub, partner);
        } else {
            if (partner == Partner::Missing)
                ++RunState.FilesNotFound;
            CountFileDone(entry);
            ShowProgress();
        }
    });
}

// A left directory that is not walked, after its contents.
void CountDirectoryDone(Partner partner) {
    if (partner == Partner::Missing)
        ++RunState.DirsNotFound;
    ++RunState.DirsDone;
    ShowCounters();
}

// A left directory that is not walked, with everything inside it that can be listed.
void CountUnwalkedDirectory(DirListing& parent, const DirEntry& entry, Partner partner) {
    {
        DirListing unwalked(parent, entry.name);
        CountUnwalkedTree(unwalked, partner);
    }
    CountDirectoryDone(partner);
}

void CompareEntries(DirListing& left, Directory& right, const std::string& relPrefix,
                    ReadAhead* ahead);

// One directory pair: the lists move to it, its entries are walked, and it counts as done. A
// left directory that cannot be listed, or whose listing fails part-way, is named in the error
// log; its own line still follows, since its facts are known.
// Each level opens from its parent's descriptors, so neither the depth of the tree nor the
// length of its paths matters; full paths are built only for what is shown and logged.
template <class OpenLeft, class OpenRight>
void WalkPair(const std::string& leftShown, const std::string& rightShown,
              const std::string& relPrefix, ReadAhead* ahead, OpenLeft openLeft,
              OpenRight openRight) {
    ShowDirectories(leftShown, rightShown);
    const std::string left = WithSeparator(leftShown);
    const std::string right = WithSeparator(rightShown);
    bool unread = false;
    {
        DirListing listing = openLeft();
        Directory rightDir = openRight();
        CompareEntries(listing, rightDir, relPrefix, ahead);
        unread = listing.Error() != 0;
    }
    if (unread)
        ReportUnread(left);
    ++RunState.DirsDone;
    ShowCounters();
    ShowDirectories(left, right);
}

// One left entry, paired with the right entry of its name: the walk's cases, in order.
void CompareEntry(DirListing& left, Directory& right, const std::string& relPrefix,
                  ReadAhead* ahead, const DirEntry& entry) {
    ShowCurrentName(entry.name);
    DirEntry partner;
    FileStamp partnerStamp; // what the right name stands for now
    const Lookup lookup = right.LookUp(entry.name, partner, &partnerStamp);
    const bool directory = IsDirectory(entry);
    const std::string ending = directory ? std::string(1, PathSeparator) : std::string();
    const std::string leftPath = left.path() + entry.name;
    const std::string rightPath = right.path() + entry.name;
    const std::string rel = relPrefix + PathSeparator + entry.name; // a pair's, for its entries
    const bool found = lookup.outcome == LookupOutcome::Found;
    // Only a file with a file for a partner and known facts goes to CompareFiles: the readers
    // ahead need not read any other.
    if (ahead && !directory && (!found || !FactsKnown(entry) || IsDirectory(partner)))
        ahead->PassOver(leftPath);
    if (lookup.outcome == LookupOutcome::Found && FactsKnown(entry) && !directory &&
        IsOwnLog(partnerStamp)) { // the run's own log: no line, its left file only counted
        PassOverOwnLog(rightPath);
        if (ahead)
            ahead->PassOver(leftPath);
        CountFileDone(entry);
        ShowProgress();
        return;
    }
    CompareFlags flags = 0;
    if (lookup.outcome == LookupOutcome::Failed) { // the partner may well be there: unknown
        ReportUnread(rightPath + ending);
        if (directory) {
            CountUnwalkedDirectory(left, entry, Partner::Unknown);
        } else {
            CountFileDone(entry);
            ShowProgress();
        }
        flags = cfIOError;
    } else if (lookup.outcome == LookupOutcome::NoSuchName) {
        if (directory) {
            CountUnwalkedDirectory(left, entry, Partner::Missing);
        } else {
            ++RunState.FilesNotFound;
            CountFileDone(entry);
            ShowProgress();
        }
        flags = cfNotFound;
    } else if (!FactsKnown(entry)) { // nothing to compare it on, and not to be entered
        ReportUnread(leftPath + ending);
        if (directory)
            ++RunState.DirsDone;
        else
            CountFileDone(entry); // 0 bytes: its size is unknown
        ShowCounters();
        flags = cfIOError;
    } else if (directory && IsDirectory(partner)) {
        WalkPair(
            leftPath, rightPath, rel, ahead, [&] { return DirListing(left, entry.name); },
            [&] { return Directory(right, entry.name); });
        flags = CompareDirTimes(entry, partner);
    } else if (directory) { // shadowed by a right file: its contents are missing
        CountUnwalkedDirectory(left, entry, Partner::Missing);
        flags = cfNotFound;
    } else if (IsDirectory(partner)) { // a file shadowed by a right directory: no file partner
        ++RunState.FilesNotFound;
        CountFileDone(entry);
        ShowProgress();
        flags = cfNotFound;
    } else {
        flags = CompareFiles({{entry, left, leftPath}, {partner, right, rightPath, &partnerStamp}},
                             ahead);
    }
    LogResult(rel + ending, flags);
}

// The entries of one open directory pair, each paired, counted, compared and logged.
void CompareEntries(DirListing& left, Directory& right, const std::string& relPrefix,
                    ReadAhead* ahead) {
    ForEachEntry(
        left, [&](const DirEntry& entry) { CompareEntry(left, right, relPrefix, ahead, entry); });
}

} // namespace

void CompareTrees(const std::string& leftDir, const std::string& rightDir,
                  const std::string& relPrefix) {
    // Readers ahead of the walk for the length of it; gone, with all their threads, however the
    // walk ends.
    std::optional<ReadAhead> ahead;
    if (RunState.Threads != 1)
        ahead.emplace(leftDir, rightDir,
                      ReadAhead::Settings{.threads = RunState.Threads,
                                          .quick = RunState.QuickMode,
                                          .fromDisk = RunState.FromDisk});
    WalkPair(
        leftDir, rightDir, relPrefix, ahead ? &*ahead : nullptr,
        [&] { return DirListing(WithSeparator(leftDir)); },
        [&] { return Directory(WithSeparator(rightDir)); });
}
