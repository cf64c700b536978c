#include "engine/Planner.h"

#include "core/RunState.h"
#include "engine/Excluded.h"
#include "engine/HelperFailure.h"
#include "engine/ListingLoop.h"
#include "engine/OwnLogs.h"
#include "engine/ReadPolicy.h"
#include "engine/ReaderPool.h"
#include "engine/SharedDirectories.h"
#include "engine/SteadyClock.h"
#include "platform/path.h"

#include <algorithm>

namespace {

constexpr size_t MaxPlanned = ReadPolicy::MaxPlanned;
constexpr size_t PlanAgainAt = ReadPolicy::PlanAgainAt;
// A right folder's names listed through at most: the walk may wait for the planner meanwhile, and
// a right folder far larger than its left one would keep it waiting for names it never asks for.
constexpr int MostNamesListedThrough = 10'000;

// One directory pair the planner is in, and what the jobs of its files hold of it.
struct PlanLevel {
    PlanLevel(const std::string& leftDir, const std::string& rightDir)
        : left(leftDir), right(rightDir) {}
    PlanLevel(PlanLevel& above, const std::string& name)
        : left(above.left, name), right(above.right, name) {}
    DirListing left;
    Directory right;
    std::shared_ptr<const SharedDirectory> sharedLeft, sharedRight;
};

// What the listing says of a name, or, where it says nothing, what a lookup finds, as the walk
// does; nullopt where the name is not to be planned.
std::optional<DirListing::Kind> KindToPlan(DirListing& listing, const std::string& name,
                                           DirListing::Kind kind) {
    if (name == "." || name == ".." || IsOwnLog(listing, name))
        return std::nullopt;
    if (kind == DirListing::Kind::Other) {
        DirEntry entry;
        if (listing.LookUp(name, entry).outcome != LookupOutcome::Found)
            return std::nullopt;
        kind = IsDirectory(entry) ? DirListing::Kind::Directory
               : entry.regular    ? DirListing::Kind::File
                                  : DirListing::Kind::Other;
    }
    if (IsExcluded(listing, name, kind == DirListing::Kind::Directory))
        return std::nullopt;
    return kind;
}

} // namespace

Planner::Planner(ReaderPool& readers, SharedDirectories& shared, HelperFailure& failure)
    : readers_(readers), shared_(shared), failure_(failure) {}

Planner::~Planner() {
    Stop();
}

void Planner::Start(const std::string& leftDir, const std::string& rightDir) {
    thread_ = std::thread([this, leftDir, rightDir] {
        // What made planning fail the walk meets itself, and decides about; anything else ends
        // the run.
        failure_.Caught([&] {
            try {
                Plan(leftDir, rightDir);
            } catch (const std::exception&) {
            }
        });
        Ended();
    });
}

void Planner::Stop() {
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        for (auto& job : window_)
            job->cancelled = true;
        changed_.notify_all();
    }
    shared_.Stop();
    if (thread_.joinable())
        thread_.join();
}

void Planner::Clear() {
    batch_.clear();
    window_.clear();
    retired_.clear();
}

bool Planner::Stopped() const {
    return stopping_.load(std::memory_order_relaxed) || StopAsked();
}

void Planner::Ended() {
    std::lock_guard lock(mutex_);
    planning_ = false;
    changed_.notify_all();
}

// The planner takes the walk's view of an entry where the listing alone says enough (a file or
// a directory); anything else it looks up, as the walk does. A pair it names that the walk does
// not compare costs a little reading, never a result. Level by level, as the walk goes.
void Planner::Plan(const std::string& leftDir, const std::string& rightDir) {
    WalkLevels<PlanLevel> levels;
    const PlanLevel& top = levels.Enter(WithSeparator(leftDir), WithSeparator(rightDir));
    if (top.left.IsOpen() && top.right.IsOpen())
        ListThrough(DirListing(WithSeparator(rightDir)));
    std::string name;
    DirListing::Kind listed;
    while (!levels.Empty() && !Stopped()) {
        PlanLevel& level = levels.Innermost();
        if (!level.left.NextName(name, listed)) {
            Flush();
            levels.Leave();
            continue;
        }
        const std::optional<DirListing::Kind> kind = KindToPlan(level.left, name, listed);
        if (kind == DirListing::Kind::Directory) {
            if (!Flush()) {
                levels.Leave();
                continue;
            }
            // What this level shares, its jobs hold: the levels below need room to share theirs.
            level.sharedLeft.reset();
            level.sharedRight.reset();
            const PlanLevel& sub = levels.Enter(level, name);
            if (!sub.left.IsOpen() || !sub.right.IsOpen())
                levels.Leave();
            else
                ListThrough(DirListing(level.right, name));
        } else if (kind == DirListing::Kind::File) {
            if (!level.sharedLeft)
                level.sharedLeft = shared_.Share(level.left);
            if (level.sharedLeft && !level.sharedRight)
                level.sharedRight = shared_.Share(level.right);
            if (!level.sharedLeft || !level.sharedRight ||
                !Add(level.sharedLeft, level.sharedRight, name))
                levels.Leave(); // on with the next entry of the directory above
        }
    }
    Flush();
}

// Lists a right directory through as the planner enters it, and lets the names go: a network
// mount (sshfs) keeps what its listing said of each entry, and then answers the lookups of the
// right names, the readers' and the walk's, from that rather than with a round trip each.
void Planner::ListThrough(DirListing&& listing) {
    std::string name;
    DirListing::Kind kind;
    for (int names = 0; names < MostNamesListedThrough && !Stopped(); ++names)
        if (!listing.NextName(name, kind))
            return;
}

// Waits for room in the window for the jobs made, which go in whole, so that it never holds more
// than MaxPlanned; false when the planner is to plan no more here.
bool Planner::WindowOpen(std::unique_lock<std::mutex>& lock) {
    if (window_.size() + batch_.size() > MaxPlanned) {
        plannerWaits_ = true;
        changed_.wait(lock, [this] { return stopping_ || window_.size() <= PlanAgainAt; });
        plannerWaits_ = false;
    }
    if (stopping_)
        return false;
    if (leaveDirectory_) { // the walk does not reach what is planned here
        leaveDirectory_ = false;
        return false;
    }
    return true;
}

bool Planner::Add(const std::shared_ptr<const SharedDirectory>& left,
                  const std::shared_ptr<const SharedDirectory>& right, const std::string& name) {
    batch_.push_back(std::make_shared<PairJob>(left, right, name, made_++));
    // A walk that waits has nothing else to do: it need not wait for the whole batch. Where each
    // pair took the planner long (slow storage), a wake costs nothing beside it, and the readers
    // should have the pair at once.
    const int64_t now = Now();
    const bool slowStep = now - lastAdded_ > ReadPolicy::SlowPlanStepNanoseconds;
    lastAdded_ = now;
    const bool handOn = batch_.size() >= ReadPolicy::PlanBatch || slowStep ||
                        walkWaits_.load(std::memory_order_relaxed);
    return !handOn || Flush();
}

// Puts the jobs made into the window and hands them to the readers; false when the planner is to
// plan no more in the directory it is in. Called before the planner enters or leaves a
// directory, where it may wait to share one, so that no job the walk needs stays here.
bool Planner::Flush() {
    if (batch_.empty())
        return true;
    std::vector<std::shared_ptr<PairJob>> retired; // let go here, outside the lock
    {
        std::unique_lock lock(mutex_);
        retired.swap(retired_);
        if (!WindowOpen(lock)) {
            batch_.clear();
            return false;
        }
        window_.insert(window_.end(), batch_.begin(), batch_.end());
        if (walkWaits_)
            changed_.notify_all();
    }
    readers_.Queue(batch_);
    batch_.clear();
    return true;
}

// --- The walk's side ---

std::shared_ptr<PairJob> Planner::Take(const std::string& leftPath, const std::string& rightPath) {
    std::unique_lock lock(mutex_);
    // Nothing planned, and the planner still going: it is behind the walk, and will get here.
    walkWaits_ = true;
    changed_.wait(lock, [this] { return !window_.empty() || !planning_; });
    walkWaits_ = false;
    return TakeOut(leftPath, rightPath);
}

void Planner::PassOver(const std::string& leftPath) {
    std::lock_guard lock(mutex_);
    if (std::shared_ptr<PairJob> job = TakeOut(leftPath, "")) {
        ReaderPool::Drop(*job);
        retired_.push_back(std::move(job));
    }
}

void Planner::Retire(std::vector<std::shared_ptr<PairJob>>& jobs) {
    std::lock_guard lock(mutex_);
    for (auto& retired : jobs)
        retired_.push_back(std::move(retired));
    jobs.clear();
}

// Just after the last pair of the window the walk has dealt with unplanned; the start if none.
std::deque<std::shared_ptr<PairJob>>::iterator Planner::PassedByWalk(const std::string& leftPath) {
    passedByWalk_[passedCount_++ % passedByWalk_.size()] = std::hash<std::string>{}(leftPath);
    auto passed = std::find_if(window_.rbegin(), window_.rend(), [&](const auto& planned) {
        return std::find(passedByWalk_.begin(), passedByWalk_.end(), planned->pathHash) !=
               passedByWalk_.end();
    });
    return passed.base();
}

void Planner::DropUpTo(std::deque<std::shared_ptr<PairJob>>::iterator end) {
    for (auto gone = window_.begin(); gone != end; ++gone) {
        ReaderPool::Drop(**gone);
        retired_.push_back(std::move(*gone));
    }
}

// The planner saw the tree otherwise (it changed, or it lists a directory the walk does not
// enter): a window that stays full of pairs the walk does not reach would stop it for good. It
// starts afresh, and the planner leaves the directory it is in.
void Planner::StartAfresh() {
    DropUpTo(window_.end());
    window_.clear();
    leaveDirectory_ = true;
}

std::shared_ptr<PairJob> Planner::TakeOut(const std::string& leftPath,
                                          const std::string& rightPath) {
    const size_t before = window_.size();
    auto at = std::find_if(window_.begin(), window_.end(), [&](const auto& planned) {
        return planned->leftPath == leftPath &&
               (rightPath.empty() || planned->rightPath == rightPath);
    });
    // What is let go: pairs planned before the one found, which were not reached as planned
    // (they changed); where none is found, the pairs the walk has dealt with already. Those come
    // where the planner is behind the walk, which goes on without the readers then: letting them
    // go as they come lets the planner, quicker than the walk, catch up.
    auto end = at != window_.end() ? at : PassedByWalk(leftPath);
    DropUpTo(end);
    std::shared_ptr<PairJob> job;
    if (at != window_.end())
        job = std::move(*end++);
    window_.erase(window_.begin(), end);
    // A planner waiting for room, and a walk that finds nothing of the window: it may never.
    if (!job && plannerWaits_ && ++missesWhileFull_ == MaxPlanned)
        StartAfresh();
    if (job || !plannerWaits_)
        missesWhileFull_ = 0;
    if (plannerWaits_ && before > PlanAgainAt && window_.size() <= PlanAgainAt)
        changed_.notify_all();
    return job;
}
