#include "engine/ReadAhead.h"

#include "core/RunState.h"
#include "engine/ListingLoop.h"
#include "engine/OwnLogs.h"
#include "platform/path.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {

constexpr size_t ReadSize = ReadPolicy::ReadSize;
constexpr size_t Chunk = ReadPolicy::Chunk;
static_assert(ReadSize % CompareBlockSize == 0 && Chunk % ReadSize == 0);
// Pairs planned and not yet reached by the walk; the planner, once stopped by a full window, goes
// on when half of it has been taken, so that neither wakes the other for every pair.
constexpr size_t MaxPlanned = 64;
constexpr size_t PlanAgainAt = MaxPlanned / 2;
// Pairs queued for each reader awake before one more is woken.
constexpr size_t PairsPerAwakeReader = 2;
// Passes kept after the equal blocks: normally one or two; more only for files that keep changing
// while they are read, which then count as different.
constexpr size_t MaxTail = 16;

// Says to the walk that something about the job has changed. A mutex and a condition variable
// rather than an atomic's wait: the atomic waits of MinGW's C++ library (no futex there) can miss
// a notification and leave the walk waiting for good.
void Step(PairJob& job) {
    {
        // Taken once what changed is stored: a walk between its test and its wait is waiting by
        // the time this is notified.
        std::lock_guard lock(job.progressMutex);
    }
    job.progressChanged.notify_all();
}

// Waits until ready() holds of what the readers said about the job.
template <class Ready> void Await(PairJob& job, Ready ready) {
    if (ready())
        return;
    std::unique_lock lock(job.progressMutex);
    job.progressChanged.wait(lock, ready);
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the block loop makes of one read of both files at the same place: the passes it would
// make, one block of each file at a time, until a block differs, the files end, or a read fails.
// A read gives fewer bytes than asked for at the end of its file; atEnd says that the read
// reaches the end the size at open gave. True when every block was whole and equal and the files
// go on after it.
struct ChunkPasses {
    uint64_t equalBlocks = 0; // whole equal blocks from the start of the read
    std::vector<Pass>* tail;  // the passes after them, where the loop ends in this read
    bool leftFailed = false, rightFailed = false;
};

bool ComparePasses(const char* left, ReadOnlyFile::ReadOutcome l, const char* right,
                   ReadOnlyFile::ReadOutcome r, size_t asked, bool atEnd, ChunkPasses& out) {
    size_t at = 0;
    for (;;) {
        if (at == asked && !atEnd)
            return true;
        // The left read of this pass, then the right one: a failure inside the block is the
        // failure of this pass. Where a read gave fewer bytes than the block, its file ended.
        const size_t leftHas = l.bytes - at;
        if (l.error != 0 && leftHas < CompareBlockSize) {
            out.leftFailed = true;
            return false;
        }
        const size_t rightHas = r.bytes > at ? r.bytes - at : 0;
        if (r.error != 0 && rightHas < CompareBlockSize) {
            out.rightFailed = true;
            return false;
        }
        const size_t leftLength = std::min(leftHas, CompareBlockSize);
        const size_t rightLength = std::min(rightHas, CompareBlockSize);
        const uint32_t differAt = FirstDifference(left + at, leftLength, right + at, rightLength);
        const bool equal = leftLength == rightLength && differAt == leftLength;
        if (equal && leftLength == CompareBlockSize && out.tail->empty()) {
            ++out.equalBlocks;
        } else {
            if (out.tail->size() == MaxTail) { // still changing: count it as different
                out.tail->push_back({static_cast<uint32_t>(leftLength), false, differAt});
                return false;
            }
            out.tail->push_back({static_cast<uint32_t>(leftLength), equal, differAt});
        }
        if (!equal || leftLength == 0)
            return false;
        at += leftLength;
    }
}

// Whole chunks of both files, read and found equal: what a helper checks.
bool ChunkEqual(PairJob& job, uint64_t chunk, char* leftBuffer, char* rightBuffer) {
    for (uint64_t offset = chunk * Chunk; offset < (chunk + 1) * Chunk; offset += ReadSize) {
        if (job.cancelled)
            return false;
        const ReadOnlyFile::ReadOutcome l = job.left.ReadAt(offset, leftBuffer, ReadSize);
        if (l.error != 0 || l.bytes != ReadSize)
            return false;
        const ReadOnlyFile::ReadOutcome r = job.right.ReadAt(offset, rightBuffer, ReadSize);
        if (r.error != 0 || r.bytes != ReadSize ||
            std::memcmp(leftBuffer, rightBuffer, ReadSize) != 0)
            return false;
    }
    return true;
}

// A read at the start of a file whose size is 0 gives nothing and does not fail.
bool Empty(ReadOnlyFile& file) {
    char byte = 0;
    const ReadOnlyFile::ReadOutcome read = file.ReadAt(0, &byte, 1);
    return read.bytes == 0 && read.error == 0;
}

} // namespace

PairJob::PairJob(std::shared_ptr<const SharedDirectory> left,
                 std::shared_ptr<const SharedDirectory> right, std::string fileName,
                 uint64_t number)
    : leftDir(std::move(left)), rightDir(std::move(right)), leftPath(leftDir->path() + fileName),
      rightPath(rightDir->path() + fileName), name(std::move(fileName)), order(number),
      pathHash(std::hash<std::string>{}(leftPath)) {}

ReadAhead::ReadAhead(const std::string& leftDir, const std::string& rightDir,
                     const Settings& settings)
    : settings_(settings), policy_(settings.threads) {
    planner_ = std::thread([this, leftDir, rightDir] { Plan(leftDir, rightDir); });
}

ReadAhead::~ReadAhead() {
    stopping_ = true;
    {
        std::lock_guard lock(windowMutex_);
        for (auto& job : window_)
            job->cancelled = true;
        windowChanged_.notify_all();
    }
    {
        std::lock_guard lock(readersMutex_);
        for (auto& job : queued_)
            job->cancelled = true;
        for (auto& job : parked_)
            job->cancelled = true;
        for (auto& job : streaming_)
            job->cancelled = true;
        workChanged_.notify_all();
        chunkDone_.notify_all();
    }
    planner_.join();
    // Readers start readers while they work: each is taken out under the lock and joined, until
    // none is left, and none starts once stopping is set.
    for (;;) {
        std::vector<std::thread> started;
        {
            std::lock_guard lock(readersMutex_);
            started.swap(readers_);
        }
        if (started.empty())
            break;
        for (std::thread& reader : started)
            reader.join();
    }
    // Parked pairs still hold their files: they close with the jobs, and the jobs let go of their
    // directories while what counts them is still there.
    window_.clear();
    queued_.clear();
    parked_.clear();
    streaming_.clear();
    retired_.clear();
    walkRetired_.clear();
}

// --- The planner: the left tree in the walk's order, each file named with its directories ---

bool ReadAhead::PlanningStopped() const {
    return stopping_.load(std::memory_order_relaxed) || StopAsked();
}

namespace {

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

} // namespace

// The planner takes the walk's view of an entry where the listing alone says enough (a file or
// a directory); anything else it looks up, as the walk does. A pair it names that the walk does
// not compare costs a little reading, never a result. Level by level, as the walk goes.
void ReadAhead::Plan(const std::string& leftDir, const std::string& rightDir) {
    try {
        WalkLevels<PlanLevel> levels;
        levels.Enter(WithSeparator(leftDir), WithSeparator(rightDir));
        std::string name;
        DirListing::Kind kind;
        while (!levels.Empty() && !PlanningStopped()) {
            PlanLevel& level = levels.Innermost();
            if (!level.left.NextName(name, kind)) {
                levels.Leave();
                continue;
            }
            if (name == "." || name == ".." || IsOwnLog(level.left, name))
                continue;
            if (kind == DirListing::Kind::Other) {
                DirEntry entry;
                if (level.left.LookUp(name, entry).outcome != LookupOutcome::Found)
                    continue;
                kind = IsDirectory(entry) ? DirListing::Kind::Directory
                       : entry.regular    ? DirListing::Kind::File
                                          : DirListing::Kind::Other;
            }
            if (IsExcluded(level.left, name, kind == DirListing::Kind::Directory))
                continue;
            if (kind == DirListing::Kind::Directory) {
                // What this level shares, its jobs hold: the levels below need room to share
                // theirs.
                level.sharedLeft.reset();
                level.sharedRight.reset();
                const PlanLevel& sub = levels.Enter(level, name);
                if (!sub.left.IsOpen() || !sub.right.IsOpen())
                    levels.Leave();
            } else if (kind == DirListing::Kind::File) {
                if (!level.sharedLeft)
                    level.sharedLeft = Shared(level.left);
                if (level.sharedLeft && !level.sharedRight)
                    level.sharedRight = Shared(level.right);
                if (!level.sharedLeft || !level.sharedRight ||
                    !Add(level.sharedLeft, level.sharedRight, name))
                    levels.Leave(); // on with the next entry of the directory above
            }
        }
    } catch (const std::exception&) {
        // The walk meets whatever made planning fail, and decides about it.
    }
    std::lock_guard lock(windowMutex_);
    planning_ = false;
    windowChanged_.notify_all();
}

std::shared_ptr<const SharedDirectory> ReadAhead::Shared(Directory& dir) {
    // The last job of a directory lets it go on any thread, at any time: the planner looks again
    // now and then rather than count on being woken.
    while (sharedDirectories_.load() >= MaxSharedDirectories && !PlanningStopped())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::shared_ptr<const SharedDirectory> shared = dir.Share();
    if (!shared)
        return nullptr;
    ++sharedDirectories_;
    const SharedDirectory* raw = shared.get();
    return std::shared_ptr<const SharedDirectory>(
        raw, [this, held = std::move(shared)](const SharedDirectory*) mutable {
            held.reset();
            --sharedDirectories_;
        });
}

bool ReadAhead::Add(const std::shared_ptr<const SharedDirectory>& left,
                    const std::shared_ptr<const SharedDirectory>& right, const std::string& name) {
    auto job = std::make_shared<PairJob>(left, right, name, planned_);
    std::vector<std::shared_ptr<PairJob>> retired; // let go here, outside the lock
    {
        std::unique_lock lock(windowMutex_);
        retired.swap(retired_);
        if (window_.size() >= MaxPlanned) {
            plannerWaits_ = true;
            windowChanged_.wait(lock,
                                [this] { return stopping_ || window_.size() <= PlanAgainAt; });
            plannerWaits_ = false;
        }
        if (stopping_)
            return false;
        if (leaveDirectory_) { // the walk does not reach what is planned here
            leaveDirectory_ = false;
            return false;
        }
        ++planned_;
        window_.push_back(job);
        if (walkWaits_)
            windowChanged_.notify_all();
    }
    std::lock_guard lock(readersMutex_);
    queued_.push_back(std::move(job));
    WakeReaders(queued_.size(), policy_.ReadersAllowed());
    return true;
}

// --- The walk's side ---

bool ReadAhead::TakeBack(PairJob& job) {
    int queued = PairJob::Queued;
    if (!job.state.compare_exchange_strong(queued, PairJob::Dropped))
        return false;
    // No reader will open it: its directories are let go now, for the planner to share others.
    job.cancelled = true;
    job.leftDir.reset();
    job.rightDir.reset();
    return true;
}

void ReadAhead::Drop(PairJob& job) {
    if (!TakeBack(job))
        job.cancelled = true; // its reader stops at its next read
}

std::shared_ptr<PairJob> ReadAhead::TakeOut(const std::string& leftPath,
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
    auto end = at;
    if (at == window_.end()) {
        passedByWalk_[passedCount_++ % passedByWalk_.size()] = std::hash<std::string>{}(leftPath);
        auto passed = std::find_if(window_.rbegin(), window_.rend(), [&](const auto& planned) {
            return std::find(passedByWalk_.begin(), passedByWalk_.end(), planned->pathHash) !=
                   passedByWalk_.end();
        });
        end = passed.base(); // just after the last one dealt with; the start if none
    }
    for (auto gone = window_.begin(); gone != end; ++gone) {
        Drop(**gone);
        retired_.push_back(std::move(*gone));
    }
    std::shared_ptr<PairJob> job;
    if (at != window_.end())
        job = std::move(*end++);
    window_.erase(window_.begin(), end);
    if (!job && window_.size() == MaxPlanned && ++missesWhileFull_ == MaxPlanned) {
        // The planner saw the tree otherwise (it changed, or it lists a directory the walk does
        // not enter): a window that stays full of pairs the walk does not reach would stop it
        // for good. It starts afresh, and the planner leaves the directory it is in.
        for (auto& planned : window_) {
            Drop(*planned);
            retired_.push_back(std::move(planned));
        }
        window_.clear();
        leaveDirectory_ = true;
    }
    if (job || window_.size() < MaxPlanned)
        missesWhileFull_ = 0;
    if (plannerWaits_ && before > PlanAgainAt && window_.size() <= PlanAgainAt)
        windowChanged_.notify_all();
    return job;
}

bool ReadAhead::ReadersBusy() {
    std::lock_guard lock(readersMutex_);
    if (busyReaders_ >= policy_.ReadersAllowed())
        return true;
    WakeReaders(queued_.size() + PairsPerAwakeReader * readers_.size(), policy_.ReadersAllowed());
    return false;
}

void ReadAhead::DealtWith(uint64_t bytes, bool behind) {
    if (policy_.PairDealtWith(bytes, behind, Now())) {
        std::lock_guard lock(readersMutex_);
        WakeReaders(queued_.size(), policy_.ReadersAllowed());
    }
}

void ReadAhead::PassOver(const std::string& leftPath) {
    DealtWith(0, false);
    std::lock_guard lock(windowMutex_);
    if (std::shared_ptr<PairJob> job = TakeOut(leftPath, "")) {
        Drop(*job);
        retired_.push_back(std::move(job));
    }
}

void ReadAhead::Retire(std::shared_ptr<PairJob> job) {
    walkRetired_.push_back(std::move(job));
    if (walkRetired_.size() < PlanAgainAt)
        return;
    std::lock_guard lock(windowMutex_);
    for (auto& retired : walkRetired_)
        retired_.push_back(std::move(retired));
    walkRetired_.clear();
}

std::shared_ptr<PairJob> ReadAhead::Take(const FilePair& pair) {
    const uint64_t size = EntrySize(pair.left.entry);
    std::shared_ptr<PairJob> job;
    {
        std::unique_lock lock(windowMutex_);
        // Nothing planned, and the planner still going: it is behind the walk, and will get
        // here.
        walkWaits_ = true;
        windowChanged_.wait(lock, [this] { return !window_.empty() || !planning_; });
        walkWaits_ = false;
        job = TakeOut(pair.left.path, pair.right.path);
    }
    if (!job) {
        DealtWith(size, false);
        return nullptr;
    }
    // No reader has begun it. With every reader allowed at work, a pair that takes no reading (a
    // small one, or any in quick mode) is dealt with sooner here than waited for; else a reader
    // takes it next, since none is older.
    if (job->state.load() == PairJob::Queued && (size <= ReadSize || settings_.quick) &&
        ReadersBusy() && TakeBack(*job)) {
        DealtWith(size, true);
        return nullptr;
    }
    if (job->state.load() == PairJob::Queued && NoReaders() && TakeBack(*job)) {
        DealtWith(size, false);
        return nullptr;
    }
    // Behind the readers: a small pair they have not finished reading yet.
    const bool waits = !job->finished.load(std::memory_order_acquire);
    Await(*job, [&] { return job->opened.load(std::memory_order_acquire); });
    DealtWith(size, waits && size <= ReadPolicy::LargeFile);
    // Neither file may have changed since the reader took its stamps; else the walk reads the
    // pair itself, as it stands now.
    FileStamp leftNow;
    if (!job->readable || pair.right.stamp == nullptr ||
        !pair.left.dir.StampOf(pair.left.entry.name, leftNow) ||
        !UnchangedSince(job->leftStamp, job->since, leftNow) ||
        !UnchangedSince(job->rightStamp, job->since, *pair.right.stamp)) {
        // The reader's last read is waited for, so that it cannot bring back pages the walk
        // drops before it reads the pair itself.
        Finish(*job);
        return nullptr;
    }
    return job;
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

void ReadAhead::Cancel(PairJob& job) {
    job.cancelled = true;
    // A parked pair is closed by a reader; the owner of a large one may wait for a helper.
    std::lock_guard lock(readersMutex_);
    workChanged_.notify_all();
    chunkDone_.notify_all();
}

void ReadAhead::Finish(PairJob& job) {
    if (job.finished.load(std::memory_order_acquire))
        return;
    Cancel(job);
    Await(job, [&] { return job.finished.load(std::memory_order_acquire); });
}

// --- The readers ---

// Readers awake take what is queued as they go: another is woken, or started while fewer run than
// may, only for more work than they will soon get to, so that quick pairs do not cost a wake each
// and a small tree starts few threads.
void ReadAhead::WakeReaders(size_t work, int allowed) {
    const size_t awake = readers_.size() - static_cast<size_t>(sleepingReaders_);
    if (work <= PairsPerAwakeReader * awake)
        return;
    if (sleepingReaders_ > 0)
        workChanged_.notify_one();
    else if (static_cast<int>(readers_.size()) < std::min(allowed, policy_.Readers()) &&
             !stopping_) {
        try {
            readers_.emplace_back([this] { Reader(); });
        } catch (const std::system_error&) {
            // No thread to be had (a limit of the system): those started do the work, and
            // without any the walk reads every pair itself.
        }
    }
}

bool ReadAhead::NoReaders() {
    std::lock_guard lock(readersMutex_);
    return readers_.empty();
}

void ReadAhead::Reader() {
    std::vector<char> leftBuffer(ReadSize), rightBuffer(ReadSize);
    std::unique_lock lock(readersMutex_);
    while (!stopping_) {
        if (Work(lock, leftBuffer, rightBuffer))
            continue;
        ++sleepingReaders_;
        workChanged_.wait(lock);
        --sleepingReaders_;
    }
}

// Does one piece of work, if there is any; false when there is none. In this order: a large pair
// no longer wanted closes; the large pair nearest the walk reads the device once it is free; the
// pair nearest the walk that nobody has begun; a chunk of the large pair being read.
bool ReadAhead::Work(std::unique_lock<std::mutex>& lock, std::vector<char>& leftBuffer,
                     std::vector<char>& rightBuffer) {
    auto parked = std::find_if(parked_.begin(), parked_.end(),
                               [](auto& job) { return job->cancelled.load(); });
    const bool cancelled = parked != parked_.end();
    if (!cancelled) {
        // One large pair at a time reads the device, the one nearest the walk. A nearer one
        // parked after a farther one began (its opens took longer) starts at once: the walk
        // waits for it, not for the farther one to end.
        parked = std::min_element(parked_.begin(), parked_.end(),
                                  [](auto& a, auto& b) { return a->order < b->order; });
        if (parked != parked_.end() && !streamOrders_.empty() &&
            (*parked)->order > *std::min_element(streamOrders_.begin(), streamOrders_.end()))
            parked = parked_.end();
    }
    if (parked != parked_.end()) {
        std::shared_ptr<PairJob> job = *parked;
        parked_.erase(parked);
        if (!cancelled)
            streamOrders_.push_back(job->order);
        lock.unlock();
        Stream(job, leftBuffer, rightBuffer, !cancelled); // a cancelled one ends at once
        lock.lock();
        if (!cancelled) {
            std::erase(streamOrders_, job->order);
            workChanged_.notify_one();
        }
        return true;
    }
    if (parked_.size() < MaxParked && busyReaders_ < policy_.ReadersAllowed()) {
        while (!queued_.empty()) {
            std::shared_ptr<PairJob> job = std::move(queued_.front());
            queued_.pop_front();
            int queued = PairJob::Queued;
            if (!job->state.compare_exchange_strong(queued, PairJob::Reading))
                continue; // dropped by the walk
            ++busyReaders_;
            lock.unlock();
            Read(job, leftBuffer, rightBuffer);
            lock.lock();
            --busyReaders_;
            return true;
        }
    }
    uint64_t chunk = 0;
    if (std::shared_ptr<PairJob> large = HelpWanted(chunk)) {
        lock.unlock();
        const bool equal = ChunkEqual(*large, chunk, leftBuffer.data(), rightBuffer.data());
        lock.lock();
        // The owner of a cancelled pair does not wait for its helpers: it may have passed the
        // chunk, whose bit is gone with it.
        if (chunk >= large->ownerChunk) {
            const uint64_t bit = uint64_t(1) << (chunk - large->ownerChunk);
            large->claimedMask &= ~bit;
            (equal ? large->checkedMask : large->failedMask) |= bit;
        }
        --large->helpers;
        chunkDone_.notify_all();
        return true;
    }
    return false;
}

std::shared_ptr<PairJob> ReadAhead::HelpWanted(uint64_t& chunk) {
    for (const std::shared_ptr<PairJob>& job : streaming_) {
        if (job->cancelled || job->helpers >= job->helpersAllowed)
            continue;
        // The first chunk after the owner's that nobody has taken: bit 0 is the owner's own.
        const uint64_t taken = job->claimedMask | job->checkedMask | job->failedMask | 1;
        for (int i = 1; i < PairJob::ChunkWindow && job->ownerChunk + i < job->chunkCount; ++i) {
            if ((taken >> i) & 1)
                continue;
            job->claimedMask |= uint64_t(1) << i;
            ++job->helpers;
            chunk = job->ownerChunk + i;
            return job;
        }
    }
    return nullptr;
}

bool ReadAhead::Open(PairJob& job) {
    job.since = StampClockNow();
    const bool leftOpen = job.left.Open(*job.leftDir, job.name);
    const bool rightOpen = job.right.Open(*job.rightDir, job.name);
    job.leftStamp = job.left.Stamp();
    job.rightStamp = job.right.Stamp();
    // A pair whose sizes differ by now, or that did not open, is the walk's to handle: it will
    // look at it anew. So is a pair that says it is empty but is not (the files of procfs and
    // some other file systems say 0 bytes and give more, or fail): the walk reads it to its end.
    job.readable = leftOpen && rightOpen && job.leftStamp.size == job.rightStamp.size &&
                   (job.leftStamp.size != 0 || (Empty(job.left) && Empty(job.right)));
    if (job.readable && settings_.fromDisk && !settings_.quick) {
        job.leftFromDevice = job.left.DropCachedPages();
        job.rightFromDevice = job.right.DropCachedPages();
    }
    job.leftDir.reset();
    job.rightDir.reset();
    return job.readable;
}

void ReadAhead::CloseBoth(PairJob& job, bool quietly) {
    try {
        job.left.Close();
    } catch (const IOError& e) {
        if (!quietly)
            job.leftCloseError = e;
    }
    try {
        job.right.Close();
    } catch (const IOError& e) {
        if (!quietly)
            job.rightCloseError = e;
    }
}

// Everything about the job is said: it is opened, read, closed.
void Finished(PairJob& job) {
    job.opened.store(true, std::memory_order_release);
    job.finished.store(true, std::memory_order_release);
    Step(job);
}

void ReadAhead::Read(const std::shared_ptr<PairJob>& job, std::vector<char>& leftBuffer,
                     std::vector<char>& rightBuffer) {
    if (!Open(*job) || settings_.quick || job->cancelled) {
        // A pair that did not open is the walk's again: how its closes went does not matter.
        CloseBoth(*job, !job->readable);
        Finished(*job);
        return;
    }
    if (job->leftStamp.size > ReadPolicy::LargeFile) {
        // The walk may begin on a large pair while it is read; the pair waits, open, for its turn
        // to read the device.
        job->opened.store(true, std::memory_order_release);
        Step(*job);
        std::lock_guard lock(readersMutex_);
        parked_.push_back(job);
        workChanged_.notify_one();
        return;
    }
    // The walk may begin on the pair at once: it waits for each pass, not the whole file.
    job->opened.store(true, std::memory_order_release);
    Step(*job);
    Stream(job, leftBuffer, rightBuffer, false);
}

void ReadAhead::StartLarge(const std::shared_ptr<PairJob>& job) {
    std::lock_guard lock(readersMutex_);
    job->chunkCount = job->leftStamp.size / Chunk;
    streaming_.push_back(job);
    for (int i = 0; i < job->helpersAllowed; ++i)
        WakeReaders(PairsPerAwakeReader * readers_.size() + 1, job->helpersAllowed + 1);
}

// Waits until no helper is on the owner's chunk; true when a helper found it whole and equal.
bool ReadAhead::ChunkChecked(PairJob& job) {
    std::unique_lock lock(readersMutex_);
    chunkDone_.wait(lock, [&] { return !(job.claimedMask & 1) || job.cancelled; });
    job.claimedMask |= 1;
    return job.checkedMask & 1;
}

// The owner has passed its chunk: the next one is its own, and the policy says how many may help.
void ReadAhead::ChunkPassed(PairJob& job, uint64_t offset, StreamProbe& probe) {
    {
        std::lock_guard lock(readersMutex_);
        job.ownerChunk += 1;
        job.claimedMask >>= 1;
        job.checkedMask >>= 1;
        job.failedMask >>= 1;
        const int level = probe.Progress(offset, Now());
        for (int i = job.helpersAllowed; i < level; ++i)
            WakeReaders(PairsPerAwakeReader * readers_.size() + 1, level + 1);
        job.helpersAllowed = level;
    }
    job.equalBlocks.store(offset / CompareBlockSize, std::memory_order_release);
    Step(job);
}

void ReadAhead::EndLarge(const std::shared_ptr<PairJob>& job, const StreamProbe& probe) {
    policy_.Streamed(probe);
    std::unique_lock lock(readersMutex_);
    job->helpersAllowed = 0;
    chunkDone_.wait(lock, [&] { return job->helpers == 0; });
    std::erase(streaming_, job);
}

// Reads the pair as the block loop would, one chunk of each file at a time, until the loop would
// end; a large pair with helpers passes over the chunks they found whole and equal. Then closes
// both files.
void ReadAhead::Stream(const std::shared_ptr<PairJob>& shared, std::vector<char>& leftBuffer,
                       std::vector<char>& rightBuffer, bool large) {
    PairJob& job = *shared;
    std::optional<StreamProbe> probe;
    if (large) {
        const bool inMemory = job.left.InMemory(0, Chunk) && job.right.InMemory(0, Chunk);
        probe.emplace(policy_.StartStream(inMemory));
        job.helpersAllowed = probe->Level();
        StartLarge(shared);
    }
    // Both files had this size at open; the walk reads the pair anew if either has changed since
    // it looks, so the reads ask for no more, and the pass that would find the end is known
    // without a read.
    const uint64_t size = job.leftStamp.size;
    uint64_t offset = 0; // every block before it whole and equal
    ChunkPasses passes{.tail = &job.tail};
    bool goesOn = true;
    // A failed read may say nothing of the bytes before the failure (Windows gives none): from
    // then on the pair is read block by block, as the walk reads it, so that the failure falls
    // in the walk's block and a difference before it is still found first.
    bool blockwise = false;
    while (goesOn && !job.cancelled) {
        if (large && ChunkChecked(job)) {
            offset += Chunk;
        } else {
            const uint64_t chunkEnd = offset + Chunk;
            do {
                const size_t asked = static_cast<size_t>(
                    std::min<uint64_t>(blockwise ? CompareBlockSize : ReadSize, size - offset));
                const bool atEnd = offset + asked == size;
                ReadOnlyFile::ReadOutcome l, r;
                if (asked > 0) {
                    l = job.left.ReadAt(offset, leftBuffer.data(), asked);
                    r = job.right.ReadAt(offset, rightBuffer.data(), asked);
                }
                if ((l.error != 0 || r.error != 0) && asked > CompareBlockSize) {
                    blockwise = true;
                    continue;
                }
                passes.equalBlocks = 0;
                goesOn = ComparePasses(leftBuffer.data(), l, rightBuffer.data(), r, asked, atEnd,
                                       passes);
                offset += passes.equalBlocks * CompareBlockSize;
                if (!goesOn) {
                    if (passes.leftFailed)
                        job.readError = IOError(l.error, job.left.path());
                    else if (passes.rightFailed)
                        job.readError = IOError(r.error, job.right.path());
                }
                job.equalBlocks.store(offset / CompareBlockSize, std::memory_order_release);
                Step(job);
            } while (goesOn && offset < chunkEnd && !job.cancelled);
        }
        if (large && goesOn)
            ChunkPassed(job, offset, *probe);
    }
    if (large)
        EndLarge(shared, *probe);
    // How each close went is kept even after a failed read: a walk that stops before it reaches
    // the failure closes both files as its own comparison would, and says how that went.
    CloseBoth(job, false);
    Finished(job);
}
