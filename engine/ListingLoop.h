#pragma once

#include "core/RunState.h"
#include "engine/Excluded.h"
#include "engine/OwnLogs.h"
#include "platform/fs.h"

#include <deque>
#include <utility>

// The entries of a listing but "." and "..", the run's own log files and what the rules leave
// out, one at a time, in the order the listing gives them.
// This is where a walk stops: the stop is tested only when the entry after a handled one is
// asked for, so every listing that is opened has its first entry handled, even with a stop
// already asked for.
class EntryCursor {
public:
    // Whether the entries the rules leave out count as the run's (the walk's) or not (a count
    // before the walk, which must not count them twice).
    enum class Excluded { Counted, NotCounted };

    explicit EntryCursor(DirListing& listing, Excluded excluded = Excluded::Counted)
        : listing_(listing), excluded_(excluded) {}

    // Fills entry with the next entry to handle, and stamp as the listing gives it; false once
    // the listing has no more, or once a stop is asked for. With factsLater, a regular file as
    // the listing names it comes with its name only (*factsLater set): FactsOf gives the rest.
    bool Next(DirEntry& entry, FileStamp* stamp = nullptr, bool* factsLater = nullptr) {
        do {
            if (ended_ || !NextListed(entry, stamp, factsLater) || (!first_ && StopAsked())) {
                ended_ = true;
                return false;
            }
            first_ = false;
        } while (IsDotOrDotDot(entry) || PassedOver(entry));
        return true;
    }
    // The facts of the entry that Next gave without them; false where it has gone since.
    bool FactsOf(DirEntry& entry, FileStamp* stamp) {
        return listing_.FactsOf(entry, DirListing::Kind::File, stamp);
    }

private:
    bool NextListed(DirEntry& entry, FileStamp* stamp, bool* factsLater) {
        if (factsLater == nullptr)
            return listing_.Next(entry, stamp);
        DirListing::Kind kind;
        while (listing_.NextName(entry.name, kind)) {
            *factsLater = kind == DirListing::Kind::File;
            if (*factsLater) { // a regular file, for the rules' and the logs' checks by name
                entry.attr = ArchiveAttribute;
                entry.sizeHigh = entry.sizeLow = 0;
                entry.time = 0;
                entry.utcTime = 0;
                entry.regular = true;
                entry.factsError = 0;
                return true;
            }
            if (listing_.FactsOf(entry, kind, stamp))
                return true;
        }
        return false;
    }

    // The run's own log files are not compared, counted or entered; the window is told. Nor is
    // what the rules leave out.
    bool PassedOver(const DirEntry& entry) {
        if (IsOwnLog(listing_, entry.name)) {
            PassOverOwnLog(listing_.path() + entry.name);
            return true;
        }
        if (!exclusions_.Excludes(entry.name, IsDirectory(entry)))
            return false;
        if (excluded_ == Excluded::Counted)
            ++(IsDirectory(entry) ? RunState.ExcludedDirs : RunState.ExcludedFiles);
        return true;
    }

    DirListing& listing_;
    const Excluded excluded_;
    DirectoryExclusions exclusions_{listing_};
    bool first_ = true; // nothing taken yet: no stop is tested before the first entry
    bool ended_ = false;
};

// The levels of a depth-first walk, the innermost last. They are kept on the heap, not on the
// thread's stack, so that no depth of tree can use the stack up; each level is let go before
// the one above it, which its directories were opened in, however the walk ends.
template <class Level> class WalkLevels {
public:
    WalkLevels() = default;
    ~WalkLevels() {
        while (!levels_.empty())
            levels_.pop_back();
    }
    WalkLevels(const WalkLevels&) = delete;
    WalkLevels& operator=(const WalkLevels&) = delete;

    // Opens a level below the innermost (or the first one); references to the others stay good.
    template <class... Args> Level& Enter(Args&&... args) {
        return levels_.emplace_back(std::forward<Args>(args)...);
    }
    void Leave() { levels_.pop_back(); }
    Level& Innermost() { return levels_.back(); }
    bool Empty() const { return levels_.empty(); }

private:
    std::deque<Level> levels_;
};
