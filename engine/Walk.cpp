#include "engine/Walk.h"

#include "core/RunState.h"
#include "engine/CompareFiles.h"
#include "engine/ListingLoop.h"
#include "engine/OwnLogs.h"
#include "engine/ReadAhead.h"
#include "engine/RightNames.h"
#include "engine/Unwalked.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "report/Display.h"
#include "report/Logs.h"

#include <optional>
#include <unordered_set>

// The walk goes down level by level without recursion: what each level needs is kept in
// WalkLevels, so that a tree of any depth takes no more of the thread's stack than a flat one.
// No level keeps a full path: the walk keeps the paths where it stands, one string per side and
// one for the relative path, each grown by a name on the way down and cut back on the way up.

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

// How long the walk's three paths are at a level, to cut them back to.
struct PathEnds {
    size_t left = 0, right = 0, rel = 0;
};

// One directory pair being walked, and the pair's own entries in the level above, for its line
// once its walk is done (none at the top).
struct PairLevel {
    PairLevel(const std::string& leftDir, const std::string& rightDir)
        : left(leftDir), right(rightDir), rightName(rightDir) {}
    // The right directory's name is the left one's, or the one a rule paired it with.
    PairLevel(PairLevel& above, const DirEntry& leftEntry, const DirEntry& rightEntry)
        : left(above.left, leftEntry.name), right(above.right, rightEntry.name),
          rightAbove(&above.right), rightName(rightEntry.name), entry(leftEntry),
          partner(rightEntry) {}
    DirListing left;
    Directory right;
    EntryCursor entries{left};
    // Where the right directory is listed from, when it is: the one above, or its path at the top.
    Directory* rightAbove = nullptr;
    std::string rightName;
    DirEntry entry, partner;
    PathEnds ends; // the paths of this pair, ending in the separator
    // The right directory's names, listed once a left name has no partner of exactly its name.
    std::optional<RightNames> rightNames;
    std::unordered_set<std::string> pairedByRule; // right names a rule paired: none is extra

    DirListing ListRight() {
        return rightAbove != nullptr ? DirListing(*rightAbove, rightName) : DirListing(rightName);
    }
    const RightNames& RightNamesListed() {
        if (!rightNames) {
            DirListing listing = ListRight();
            rightNames = RightNames::Listed(listing);
        }
        return *rightNames;
    }
    // Whether the left directory holds name itself: then name is its own entry's partner.
    bool LeftHolds(const std::string& name) {
        DirEntry unused;
        return left.LookUp(name, unused).outcome != LookupOutcome::NoSuchName;
    }
};

class TreeWalk {
public:
    explicit TreeWalk(ReadAhead* ahead) : ahead_(ahead) {}
    void Run(const std::string& leftDir, const std::string& rightDir, const std::string& relPrefix);

private:
    void CompareEntry(PairLevel& level, DirEntry& entry, FileStamp& listed, bool factsLater);
    bool FactsOfNamed(PairLevel& level, DirEntry& entry, FileStamp& listed, ReachedPair& reached);
    void PassOver(ReachedPair& reached, const std::string& leftPath);
    NoPartner SeekPartner(PairLevel& level, const DirEntry& entry, DirEntry& partner,
                          FileStamp& partnerStamp, Lookup& lookup);
    void EnterPair(PairLevel& level, const DirEntry& entry, const DirEntry& partner);
    void ReportExtras(PairLevel& level);
    void LeavePair();
    PathEnds Ends() const { return {left_.size(), right_.size(), rel_.size()}; }
    void CutBackTo(const PathEnds& ends);

    ReadAhead* const ahead_;
    WalkLevels<PairLevel> levels_;
    // The full paths of the pair being walked, each ending in the separator, and its relative
    // path; while an entry is handled, each followed by the entry's name.
    std::string left_, right_, rel_;
};

void TreeWalk::CutBackTo(const PathEnds& ends) {
    left_.resize(ends.left);
    right_.resize(ends.right);
    rel_.resize(ends.rel);
}

void TreeWalk::Run(const std::string& leftDir, const std::string& rightDir,
                   const std::string& relPrefix) {
    ShowDirectories(leftDir, rightDir);
    left_ = WithSeparator(leftDir);
    right_ = WithSeparator(rightDir);
    rel_ = relPrefix;
    levels_.Enter(left_, right_).ends = Ends();
    DirEntry entry;
    FileStamp listed;
    bool factsLater = false;
    while (!levels_.Empty()) {
        PairLevel& level = levels_.Innermost();
        // With readers ahead, a regular file's facts may come from their last look at it.
        if (level.entries.Next(entry, &listed, ahead_ ? &factsLater : nullptr))
            CompareEntry(level, entry, listed, ahead_ && factsLater);
        else
            LeavePair();
    }
}

// A pair of directories: the lists move to it, and its entries are walked from the next turn
// of the loop on.
void TreeWalk::EnterPair(PairLevel& level, const DirEntry& entry, const DirEntry& partner) {
    ShowDirectories(left_, right_);
    left_ += PathSeparator;
    right_ += PathSeparator;
    levels_.Enter(level, entry, partner).ends = Ends();
}

// With the rules' extra entries: each entry of the right directory that the left one does not
// hold (by the file system's own lookup, and no rule paired it), after the pair's own entries.
// A folder's contents are not listed. A right directory that cannot be listed is named.
void TreeWalk::ReportExtras(PairLevel& level) {
    if (StopAsked())
        return;
    DirListing listing = level.ListRight();
    EntryCursor entries(listing, EntryCursor::Excluded::NotCounted); // counted on the left
    DirEntry extra;
    while (entries.Next(extra)) {
        if (level.pairedByRule.contains(extra.name) || level.LeftHolds(extra.name))
            continue;
        const bool directory = IsDirectory(extra);
        ++(directory ? RunState.DirsExtra : RunState.FilesExtra);
        ShowCounters();
        ((rel_ += PathSeparator) += extra.name) += directory ? std::string(1, PathSeparator) : "";
        LogResult(rel_, cfExtra, {.right = &extra});
        CutBackTo(level.ends);
    }
    if (listing.Error() != 0)
        ReportUnread(right_);
}

// The pair's entries are done: it counts as done and the lists move to it once more, then the
// level above writes the pair's own line. A left directory that cannot be listed, or whose
// listing fails part-way (also where it went while the walk was below it), is named in the
// error log; its own line still follows, since its facts are known.
void TreeWalk::LeavePair() {
    PairLevel& done = levels_.Innermost();
    if (RunState.Rules.extra)
        ReportExtras(done);
    const bool unread = done.left.Error() != 0;
    const DirEntry entry = std::move(done.entry), partner = std::move(done.partner);
    levels_.Leave(); // closes the pair's listing and right directory
    if (unread)
        ReportUnread(left_);
    ++RunState.DirsDone;
    ShowCounters();
    ShowDirectories(left_, right_);
    if (levels_.Empty())
        return; // the top pair has no line of its own
    rel_ += PathSeparator;
    LogResult(rel_, CompareDirTimes(entry, partner), {.left = &entry, .right = &partner});
    CutBackTo(levels_.Innermost().ends);
}

// A left entry with no right entry of exactly its name: the right entry a rule pairs it with
// (partner, partnerStamp and lookup become that one's), else what the right directory holds
// instead, for its line's reason.
NoPartner TreeWalk::SeekPartner(PairLevel& level, const DirEntry& entry, DirEntry& partner,
                                FileStamp& partnerStamp, Lookup& lookup) {
    const RightNames& names = level.RightNamesListed();
    const TakenOnTheLeft taken = [&level](const std::string& name) {
        return level.LeftHolds(name);
    };
    if (std::optional<std::string> paired = RulePartner(names, entry.name, RunState.Rules, taken)) {
        const Lookup other = level.right.LookUp(*paired, partner, &partnerStamp);
        if (other.outcome == LookupOutcome::Found &&
            !IsExcluded(level.right, *paired, IsDirectory(partner))) {
            lookup = other;
            level.pairedByRule.insert(*paired);
            return NoPartner::Absent;
        }
    }
    return WhyNoPartner(names, entry.name, taken);
}

// The readers ahead need not read the left file at leftPath: the walk does not compare it.
void TreeWalk::PassOver(ReachedPair& reached, const std::string& leftPath) {
    if (reached.ahead != nullptr)
        reached.ahead->PassOver(std::move(reached));
    else if (ahead_)
        ahead_->PassOver(leftPath);
}

// A regular file the listing gave only the name of: its facts, from the readers' last look at
// the pair where that stands for the walk's own, else from a look of the walk's. False where
// it has gone since it was listed, as a listing that looks at each entry would have passed
// over it.
bool TreeWalk::FactsOfNamed(PairLevel& level, DirEntry& entry, FileStamp& listed,
                            ReachedPair& reached) {
    const ReadAhead::Directories dirs{level.left, level.right};
    reached = ahead_->ReachNamed(left_, right_, dirs);
    if (reached.seen) {
        entry = reached.job->leftLastEntry;
        return true;
    }
    if (!level.entries.FactsOf(entry, &listed))
        return false;
    if (entry.regular && FactsKnown(entry))
        reached = ahead_->ReachListed(std::move(reached), entry, listed, dirs);
    else
        PassOver(reached, left_); // no longer a regular file: the readers need not read it
    return true;
}

// One left entry, paired with the right entry of its name: the walk's cases, in order.
void TreeWalk::CompareEntry(PairLevel& level, DirEntry& entry, FileStamp& listed, bool factsLater) {
    left_ += entry.name;
    right_ += entry.name;
    // A regular left file: what the readers ahead have of the pair, before the right file is
    // looked up, since their last look at it may say what the lookup would. All of it before the
    // name is shown, as a listing that looks at each entry has its facts by then.
    ReachedPair reached;
    if (factsLater) {
        if (!FactsOfNamed(level, entry, listed, reached)) {
            PassOver(reached, left_);
            CutBackTo(level.ends);
            return;
        }
    } else if (ahead_ && !IsDirectory(entry) && entry.regular && FactsKnown(entry)) {
        reached = ahead_->Reach(left_, right_, entry, listed, {level.left, level.right});
    }
    ShowCurrentName(entry.name);
    const bool directory = IsDirectory(entry);
    DirEntry partner;
    FileStamp partnerStamp; // what the right name stands for now
    Lookup lookup{LookupOutcome::Found};
    NoPartner noPartner = NoPartner::Absent;
    if (reached.seen) {
        ++RunState.PairsSeenAhead;
        partner = reached.job->rightLastEntry;
        partnerStamp = reached.job->rightLastStamp;
    } else {
        lookup = level.right.LookUp(entry.name, partner, &partnerStamp);
        // A right entry the rules leave out is none: a left entry of another kind has no partner.
        if (lookup.outcome == LookupOutcome::Found && IsDirectory(partner) != directory &&
            IsExcluded(level.right, entry.name, IsDirectory(partner)))
            lookup = {LookupOutcome::NoSuchName};
        if (lookup.outcome == LookupOutcome::NoSuchName)
            noPartner = SeekPartner(level, entry, partner, partnerStamp, lookup);
    }
    const bool found = lookup.outcome == LookupOutcome::Found;
    // The right name is the left one's, or the one a rule paired it with.
    if (found && partner.name != entry.name) {
        right_.resize(level.ends.right);
        right_ += partner.name;
    }
    const std::string ending = directory ? std::string(1, PathSeparator) : std::string();
    (rel_ += PathSeparator) += entry.name; // a pair's, for its entries
    const std::string& leftPath = left_;
    const std::string& rightPath = right_;
    // Only a file with a file for a partner and known facts goes to CompareFiles: the readers
    // ahead need not read any other.
    if (!directory && (!found || !FactsKnown(entry) || IsDirectory(partner)))
        PassOver(reached, leftPath);
    if (found && FactsKnown(entry) && !directory &&
        IsOwnLog(partnerStamp)) { // the run's own log: no line, its left file only counted
        PassOverOwnLog(rightPath);
        PassOver(reached, leftPath);
        CountFileDone(entry);
        ShowProgress();
        CutBackTo(level.ends);
        return;
    }
    CompareFlags flags = 0;
    ResultDetail detail{.left = &entry, .right = &partner};
    if (lookup.outcome == LookupOutcome::Failed) { // the partner may well be there: unknown
        ReportUnread(rightPath + ending);
        if (directory) {
            CountUnwalkedDirectory(level.left, entry, RightSide::Unknown);
        } else {
            CountFileDone(entry);
            ShowProgress();
        }
        flags = cfIOError;
    } else if (lookup.outcome == LookupOutcome::NoSuchName) {
        if (directory) {
            CountUnwalkedDirectory(level.left, entry, RightSide::Missing);
        } else {
            ++RunState.FilesNotFound;
            CountFileDone(entry);
            ShowProgress();
        }
        flags = cfNotFound;
        detail = {.left = &entry, .noPartner = noPartner};
    } else if (!FactsKnown(entry)) { // nothing to compare it on, and not to be entered
        ReportUnread(leftPath + ending);
        if (directory)
            ++RunState.DirsDone;
        else
            CountFileDone(entry); // 0 bytes: its size is unknown
        ShowCounters();
        flags = cfIOError;
    } else if (directory && IsDirectory(partner)) {
        // Its line follows its walk: LeavePair.
        return EnterPair(level, entry, partner);
    } else if (directory) { // shadowed by a right file: its contents are missing
        CountUnwalkedDirectory(level.left, entry, RightSide::Missing);
        flags = cfNotFound;
    } else if (IsDirectory(partner)) { // a file shadowed by a right directory: no file partner
        ++RunState.FilesNotFound;
        CountFileDone(entry);
        ShowProgress();
        flags = cfNotFound;
    } else {
        uint64_t firstDifferent = 0;
        flags = CompareFiles(
            {{entry, level.left, leftPath}, {partner, level.right, rightPath, &partnerStamp}},
            reached.ahead != nullptr ? &reached : nullptr, &firstDifferent);
        if (flags & cfContentDiffers)
            detail.firstDifferentByte = firstDifferent;
    }
    if (lookup.outcome == LookupOutcome::Failed)
        detail.right = nullptr;
    rel_ += ending;
    LogResult(rel_, flags, detail);
    CutBackTo(level.ends);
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
    TreeWalk(ahead ? &*ahead : nullptr).Run(leftDir, rightDir, relPrefix);
    if (ahead)
        ahead->End(); // what one of its threads met ends the run
}
