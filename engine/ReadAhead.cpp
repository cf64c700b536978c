#include "engine/ReadAhead.h"

#include "engine/SteadyClock.h"

ReadAhead::ReadAhead(const std::string& leftDir, const std::string& rightDir,
                     const Settings& settings)
    : settings_(settings), policy_(settings.threads),
      readers_(policy_, {.quick = settings.quick, .fromDisk = settings.fromDisk}, failure_),
      planner_(readers_, shared_, failure_) {
    planner_.Start(leftDir, rightDir);
}

ReadAhead::~ReadAhead() {
    Stop();
}

// The planner first, which hands work to the readers; then the readers. The jobs go last: they
// let go of their directories while what counts them is still there.
void ReadAhead::Stop() {
    planner_.Stop();
    readers_.Stop();
    readers_.Clear();
    planner_.Clear();
    walkRetired_.clear();
}

void ReadAhead::End() {
    Stop();
    failure_.ThrowIfFailed();
}

// Waits until ready() holds of what the readers said about the job, or one of them failed.
template <class Ready> void ReadAhead::Await(PairJob& job, Ready ready) {
    job.Await([&] { return ready() || failure_.Failed(); });
    failure_.ThrowIfFailed();
}

void ReadAhead::DealtWith(uint64_t bytes, WalkWaited waited) {
    if (policy_.PairDealtWith(bytes, waited, Now()))
        readers_.MoreAllowed();
}

void ReadAhead::PassOver(const std::string& leftPath) {
    DealtWith(0, WalkWaited::No);
    planner_.PassOver(leftPath);
}

void ReadAhead::Retire(std::shared_ptr<PairJob> job) {
    walkRetired_.push_back(std::move(job));
    if (walkRetired_.size() >= ReadPolicy::PlanAgainAt)
        planner_.Retire(walkRetired_);
}

// No reader has begun a planned pair yet. With every reader allowed at work, a pair that takes
// no reading (a small one, or any in quick mode) is dealt with sooner here than waited for; else
// a reader takes it next, since none is older.
ReadAhead::Reached ReadAhead::Decide(const std::shared_ptr<PairJob>& job, uint64_t size) {
    if (!job)
        return Reached::Unplanned;
    if (job->state.load() != PairJob::Queued)
        return Reached::BegunByAReader;
    if ((size <= ReadPolicy::SmallPair || settings_.quick) && readers_.AllBusy() &&
        ReaderPool::TakeBack(*job))
        return Reached::SoonerHere;
    if (job->state.load() == PairJob::Queued && readers_.NoReaders() && ReaderPool::TakeBack(*job))
        return Reached::NoReaders;
    return Reached::BegunByAReader;
}

// Waits until the reader has opened the job's files, and, where it takes a last look at them,
// until it has: whether the walk waited for a pair up to a large one that the readers had not
// finished yet.
WalkWaited ReadAhead::AwaitReader(PairJob& job, uint64_t size) {
    const bool waits = !job.finished.load(std::memory_order_acquire);
    Await(job, [&] { return job.opened.load(std::memory_order_acquire); });
    if (job.waitsLastLook)
        Await(job, [&] { return job.finished.load(std::memory_order_acquire); });
    return waits && size <= ReadPolicy::LargeFile ? WalkWaited::Yes : WalkWaited::No;
}

// The last look, taken once the reader was done with both files, found each as it was when
// opened, with no change since the reader's moment, in the directories the walk is in: the pair
// was as its line will say, and read as it was, at the moment of that look.
bool ReadAhead::SeenUnchanged(const PairJob& job, const Directories& dirs) const {
    return job.finished.load(std::memory_order_acquire) && job.looked &&
           LooksHold(job, job.leftLastStamp, dirs);
}

// The same, and the walk listed the left file as the reader last saw it.
bool ReadAhead::SeenAsListed(const PairJob& job, const FileStamp& listed,
                             const Directories& dirs) const {
    return SeenUnchanged(job, dirs) && job.leftLastStamp == listed;
}

// The reader's look at the right file, taken once it was done with both, found it as it was
// opened, and the walk's look at the left file, taken after that, found the same of it: the pair
// was as its line will say, and read as it was, at the moment of the reader's look.
bool ReadAhead::SeenWithLeftLook(const PairJob& job, const FileStamp& leftLooked,
                                 const Directories& dirs) const {
    return job.finished.load(std::memory_order_acquire) && job.rightLooked &&
           LooksHold(job, leftLooked, dirs);
}

// Of a finished job: read in the directories the walk is in, and the left look and the reader's
// last look at the right file both found their files as the reader opened them.
bool ReadAhead::LooksHold(const PairJob& job, const FileStamp& leftLooked,
                          const Directories& dirs) const {
    return job.leftDirIdentity == dirs.left.Identity() &&
           job.rightDirIdentity == dirs.right.Identity() &&
           UnchangedSince(job.leftStamp, job.since, leftLooked) &&
           UnchangedSince(job.rightStamp, job.since, job.rightLastStamp);
}

// The job, if neither file has changed since the reader took its stamps, as the walk's looks
// show: the left file's look leftLooked where the walk took it once the reader was done, else one
// now. Else the walk reads the pair itself, as it stands now, once the reader's last read is
// done, so that it cannot bring back pages the walk drops before it reads the pair.
std::shared_ptr<PairJob> ReadAhead::IfUnchanged(std::shared_ptr<PairJob> job, const FilePair& pair,
                                                const std::optional<FileStamp>& leftLooked) {
    FileStamp leftNow = leftLooked.value_or(FileStamp{});
    if (job->readable && pair.right.stamp != nullptr &&
        (leftLooked || pair.left.dir.StampOf(pair.left.entry.name, leftNow)) &&
        UnchangedSince(job->leftStamp, job->since, leftNow) &&
        UnchangedSince(job->rightStamp, job->since, *pair.right.stamp))
        return job;
    Finish(*job);
    return nullptr;
}

ReachedPair ReadAhead::Reach(const std::string& leftPath, const std::string& rightPath,
                             const DirEntry& left, const FileStamp& listed,
                             const Directories& dirs) {
    failure_.ThrowIfFailed();
    return Confirm(planner_.Take(leftPath, rightPath), left, listed, dirs, false);
}

// A pair a reader has begun is waited for as far as its last look, where it takes one; a pair
// no reader has begun is left for ReachListed to decide on, once the walk knows its size.
ReachedPair ReadAhead::ReachNamed(const std::string& leftPath, const std::string& rightPath,
                                  const Directories& dirs) {
    failure_.ThrowIfFailed();
    std::shared_ptr<PairJob> job = planner_.Take(leftPath, rightPath);
    if (!job || job->state.load() == PairJob::Queued)
        return {.ahead = this, .job = std::move(job)};
    const bool waits = !job->finished.load(std::memory_order_acquire);
    Await(*job, [&] { return job->opened.load(std::memory_order_acquire); });
    const uint64_t size = job->leftStamp.size;
    if (job->waitsLastLook)
        Await(*job, [&] { return job->finished.load(std::memory_order_acquire); });
    if (!SeenUnchanged(*job, dirs)) {
        const bool done = job->finished.load(std::memory_order_acquire);
        return {.ahead = this, .job = std::move(job), .waited = waits, .readerDone = done};
    }
    DealtWith(size, waits && size <= ReadPolicy::LargeFile ? WalkWaited::Yes : WalkWaited::No);
    return {.ahead = this, .job = std::move(job), .seen = true};
}

ReachedPair ReadAhead::ReachListed(ReachedPair named, const DirEntry& left, const FileStamp& listed,
                                   const Directories& dirs) {
    ReachedPair reached = Confirm(std::move(named.job), left, listed, dirs, named.waited);
    // A listing that gives no stamp (Windows': its find data) leaves the look to Take.
    if (named.readerDone && listed != FileStamp{}) {
        reached.leftLookedAfter = listed;
        reached.seen =
            reached.seen || (reached.job && SeenWithLeftLook(*reached.job, listed, dirs));
    }
    return reached;
}

ReachedPair ReadAhead::Confirm(std::shared_ptr<PairJob> job, const DirEntry& left,
                               const FileStamp& listed, const Directories& dirs,
                               bool waitedBefore) {
    const uint64_t size = EntrySize(left);
    const Reached reached = Decide(job, size);
    const bool begun = reached == Reached::BegunByAReader;
    WalkWaited waited = begun                            ? AwaitReader(*job, size)
                        : reached == Reached::SoonerHere ? WalkWaited::Yes
                                                         : WalkWaited::No;
    if (waitedBefore && size <= ReadPolicy::LargeFile)
        waited = WalkWaited::Yes;
    DealtWith(size, waited);
    if (!begun)
        return {.ahead = this};
    const bool seen = SeenAsListed(*job, listed, dirs);
    return {.ahead = this, .job = std::move(job), .seen = seen};
}

std::shared_ptr<PairJob> ReadAhead::Take(const FilePair& pair, ReachedPair reached) {
    failure_.ThrowIfFailed();
    std::shared_ptr<PairJob> job = std::move(reached.job);
    if (!job)
        return nullptr;
    if (job->rightPath != pair.right.path) { // a rule paired the left file with another name
        Finish(*job);
        return nullptr;
    }
    return reached.seen ? job : IfUnchanged(std::move(job), pair, reached.leftLookedAfter);
}

void ReadAhead::PassOver(ReachedPair reached) {
    if (reached.job) {
        ReaderPool::Drop(*reached.job);
        Retire(std::move(reached.job));
    }
}

std::optional<Pass> ReadAhead::PassAt(PairJob& job, uint64_t i) {
    Await(job, [&] {
        return i < job.equalBlocks.load(std::memory_order_acquire) ||
               job.finished.load(std::memory_order_acquire);
    });
    const uint64_t equal = job.equalBlocks.load(std::memory_order_acquire);
    if (i < equal)
        return Pass{static_cast<uint32_t>(CompareBlockSize), true};
    if (i - equal < job.tail.size())
        return job.tail[i - equal];
    return std::nullopt; // job.readError says why
}

void ReadAhead::Finish(PairJob& job) {
    if (job.finished.load(std::memory_order_acquire)) {
        failure_.ThrowIfFailed(); // a failed reader marks its pair finished without its closes
        return;
    }
    readers_.Cancel(job);
    Await(job, [&] { return job.finished.load(std::memory_order_acquire); });
}
