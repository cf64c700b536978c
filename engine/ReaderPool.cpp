#include "engine/ReaderPool.h"

#include "engine/BriefLock.h"
#include "engine/HelperFailure.h"
#include "engine/SteadyClock.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr size_t ReadSize = ReadPolicy::ReadSize;
constexpr size_t Chunk = ReadPolicy::Chunk;
constexpr size_t PairsPerAwakeReader = ReadPolicy::PairsPerAwakeReader;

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

} // namespace

ReaderPool::ReaderPool(ReadPolicy& policy, const Settings& settings, HelperFailure& failure)
    : policy_(policy), settings_(settings), failure_(failure) {
    if (settings_.fromDisk && !settings_.quick)
        policy_.ReadsFromTheDevice();
}

ReaderPool::~ReaderPool() {
    Stop();
}

void ReaderPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& job : queued_)
            job->cancelled = true;
        for (auto& job : parked_)
            job->cancelled = true;
        for (auto& job : streaming_)
            job->cancelled = true;
        WorkChanged(Wake::All);
        chunkDone_.notify_all();
    }
    // None is started once stopping is set: those there are, are all.
    for (std::thread& reader : threads_)
        if (reader.joinable())
            reader.join();
}

void ReaderPool::Clear() {
    // Parked pairs still hold their files: they close with the jobs.
    queued_.clear();
    parked_.clear();
    streaming_.clear();
}

void ReaderPool::Queue(const std::vector<std::shared_ptr<PairJob>>& jobs) {
    std::unique_lock lock(mutex_, std::defer_lock);
    LockBriefly(lock);
    // As many woken or started as the jobs queued one by one would have.
    size_t woken = 0;
    for (const auto& job : jobs) {
        queued_.push_back(job);
        woken += WakeReaders(queued_.size(), policy_.ReadersAllowed(), woken) ? 1 : 0;
    }
}

bool ReaderPool::TakeBack(PairJob& job) {
    int queued = PairJob::Queued;
    if (!job.state.compare_exchange_strong(queued, PairJob::Dropped))
        return false;
    // No reader will open it: its directories are let go now, for the planner to share others.
    job.cancelled = true;
    job.leftDir.reset();
    job.rightDir.reset();
    return true;
}

void ReaderPool::Drop(PairJob& job) {
    if (!TakeBack(job))
        job.cancelled = true; // its reader stops at its next read
}

bool ReaderPool::AllBusy() {
    std::unique_lock lock(mutex_, std::defer_lock);
    LockBriefly(lock);
    if (busyReaders_ >= policy_.ReadersAllowed())
        return true;
    WakeReaders(queued_.size() + PairsPerAwakeReader * threads_.size(), policy_.ReadersAllowed());
    return false;
}

void ReaderPool::MoreAllowed() {
    std::lock_guard lock(mutex_);
    WakeReaders(queued_.size(), policy_.ReadersAllowed());
}

void ReaderPool::Cancel(PairJob& job) {
    job.cancelled = true;
    std::lock_guard lock(mutex_);
    WorkChanged(Wake::All);
    chunkDone_.notify_all();
}

// Readers awake take what is queued as they go: another is woken, or started while fewer run than
// may, only for more work than they will soon get to, so that quick pairs do not cost a wake each
// and a small tree starts few threads. woken: readers told to wake just before, not yet awake.
// True when it told one more.
bool ReaderPool::WakeReaders(size_t work, int allowed, size_t woken) {
    changes_.fetch_add(1, std::memory_order_relaxed); // a reader looking for work sees it too
    const auto sleeping = static_cast<size_t>(sleeping_);
    const size_t awake = threads_.size() - sleeping + woken;
    if (work <= PairsPerAwakeReader * awake)
        return false;
    if (sleeping > woken) {
        WorkChanged(Wake::One);
        return true;
    }
    if (static_cast<int>(threads_.size()) < std::min(allowed, policy_.Readers()))
        StartReader();
    return false;
}

// The one place a reader starts: under the pool's lock, never once the pool stops.
void ReaderPool::StartReader() {
    if (stopping_)
        return;
    try {
        threads_.emplace_back([this] {
            if (!failure_.Caught([this] { Reader(); }))
                AbandonWaitingPairs();
        });
    } catch (const std::system_error&) {
        // No thread to be had (a limit of the system): those started do the work, and without
        // any the walk reads every pair itself.
    }
}

bool ReaderPool::NoReaders() const {
    std::lock_guard lock(mutex_);
    return threads_.empty();
}

// A reader out of work looks for more a moment before it sleeps: where pairs take a few
// microseconds each, waking it would cost the planner more than the pair.
bool ReaderPool::AwaitQueued(std::unique_lock<std::mutex>& lock) {
    if (looking_ || busyReaders_ >= policy_.ReadersAllowed())
        return false;
    looking_ = true;
    const uint64_t seen = changes_.load(std::memory_order_relaxed);
    lock.unlock();
    const int64_t until = Now() + ReadPolicy::LookForWorkNanoseconds;
    while (changes_.load(std::memory_order_relaxed) == seen && Now() < until)
        std::this_thread::yield();
    LockBriefly(lock);
    looking_ = false;
    // Every change is counted under the lock: one made while it looked is not missed.
    return changes_.load(std::memory_order_relaxed) != seen;
}

// Under the pool's lock.
void ReaderPool::WorkChanged(Wake wake) {
    changes_.fetch_add(1, std::memory_order_relaxed);
    if (wake == Wake::One)
        workChanged_.notify_one();
    else
        workChanged_.notify_all();
}

// Reads until the pool stops, sleeping while there is no work for it.
void ReaderPool::Reader() {
    Buffers buffers{std::vector<char>(ReadSize), std::vector<char>(ReadSize)};
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (Work(lock, buffers))
            continue;
        if (AwaitQueued(lock))
            continue;
        ++sleeping_;
        workChanged_.wait(lock);
        --sleeping_;
    }
}

// Does one piece of work, if there is any; false when there is none. In this order: a large pair
// no longer wanted closes; the large pair nearest the walk reads the device once it is free; the
// pair nearest the walk that nobody has begun; a chunk of the large pair being read.
bool ReaderPool::Work(std::unique_lock<std::mutex>& lock, Buffers& buffers) {
    auto parked = ParkedToStream();
    if (parked != parked_.end()) {
        StreamParked(lock, buffers, parked);
        return true;
    }
    return BeginQueued(lock, buffers) || HelpLarge(lock, buffers);
}

// A cancelled parked pair first, to be closed; else the one nearest the walk, once no nearer one
// is being read. A nearer one parked after a farther one began (its opens took longer) starts at
// once: the walk waits for it, not for the farther one to end.
std::vector<std::shared_ptr<PairJob>>::iterator ReaderPool::ParkedToStream() {
    auto parked = std::find_if(parked_.begin(), parked_.end(),
                               [](auto& job) { return job->cancelled.load(); });
    if (parked != parked_.end())
        return parked;
    parked = std::min_element(parked_.begin(), parked_.end(),
                              [](auto& a, auto& b) { return a->order < b->order; });
    if (parked != parked_.end() && !streamOrders_.empty() &&
        (*parked)->order > *std::min_element(streamOrders_.begin(), streamOrders_.end()))
        return parked_.end();
    return parked;
}

void ReaderPool::StreamParked(std::unique_lock<std::mutex>& lock, Buffers& buffers,
                              std::vector<std::shared_ptr<PairJob>>::iterator parked) {
    std::shared_ptr<PairJob> job = *parked;
    const Streaming streaming = job->cancelled ? Streaming::Cancelled : Streaming::Large;
    if (streaming == Streaming::Large) // before the erase: if it throws, the pair stays parked
        streamOrders_.push_back(job->order);
    parked_.erase(parked);
    lock.unlock();
    if (!failure_.Caught([&] { Stream(job, buffers, streaming); }))
        Failed(*job);
    lock.lock();
    if (streaming == Streaming::Large) {
        std::erase(streamOrders_, job->order);
        WorkChanged(Wake::One);
    }
}

bool ReaderPool::BeginQueued(std::unique_lock<std::mutex>& lock, Buffers& buffers) {
    if (parked_.size() >= ReadPolicy::MaxParked || busyReaders_ >= policy_.ReadersAllowed())
        return false;
    while (!queued_.empty()) {
        std::shared_ptr<PairJob> job = std::move(queued_.front());
        queued_.pop_front();
        int queued = PairJob::Queued;
        if (!job->state.compare_exchange_strong(queued, PairJob::Reading))
            continue; // taken back by the walk
        ++busyReaders_;
        lock.unlock();
        if (!failure_.Caught([&] { Read(job, buffers); }))
            Failed(*job);
        LockBriefly(lock);
        --busyReaders_;
        return true;
    }
    return false;
}

bool ReaderPool::HelpLarge(std::unique_lock<std::mutex>& lock, Buffers& buffers) {
    uint64_t chunk = 0;
    std::shared_ptr<PairJob> large = HelpWanted(chunk);
    if (!large)
        return false;
    lock.unlock();
    bool equal = false;
    failure_.Caught(
        [&] { equal = ChunkEqual(*large, chunk, buffers.left.data(), buffers.right.data()); });
    lock.lock();
    // The owner of a cancelled pair does not wait for its helpers: it may have passed the chunk,
    // whose bit is gone with it.
    if (chunk >= large->ownerChunk) {
        const uint64_t bit = uint64_t(1) << (chunk - large->ownerChunk);
        large->claimedMask &= ~bit;
        (equal ? large->checkedMask : large->failedMask) |= bit;
    }
    --large->helpers;
    chunkDone_.notify_all();
    return true;
}

std::shared_ptr<PairJob> ReaderPool::HelpWanted(uint64_t& chunk) {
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

// A reader met what it could not deal with while at the job: the run ends with it. The walk,
// which may wait for the job, is told that nothing more will be said of it.
void ReaderPool::Failed(PairJob& job) {
    job.cancelled = true;
    job.SayFinished();
}

void ReaderPool::AbandonWaitingPairs() {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<PairJob>& job : queued_)
        Failed(*job);
    for (const std::shared_ptr<PairJob>& job : parked_)
        Failed(*job);
}
