#pragma once

// The readers: threads that open the pairs the planner hands them, nearest the walk first, read
// and compare them block by block, and keep in each job what the block loop would find. A large
// pair is read as one stream per side, one pair at a time; the other readers may check chunks of
// it ahead of its owner. The pool starts its threads as work comes for them, at one place, and
// joins them all when it stops.

#include "engine/PairJob.h"
#include "engine/ReadPolicy.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class HelperFailure;

class ReaderPool {
public:
    struct Settings {
        bool quick = false;    // pairs are opened, not read
        bool fromDisk = false; // each pair's cached pages are dropped before it is read
    };

    ReaderPool(ReadPolicy& policy, const Settings& settings, HelperFailure& failure);
    // Stops, if not stopped yet.
    ~ReaderPool();
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // Cancels every job it holds and waits for its threads.
    void Stop();
    // Lets go of every job it holds, once nothing reads them any more.
    void Clear();

    // Jobs the planner has planned, in walk order, for readers to begin.
    void Queue(const std::vector<std::shared_ptr<PairJob>>& jobs);

    // The walk's. Cancels a job that no reader has begun, so that none will; false if one has.
    static bool TakeBack(PairJob& job);
    // Cancels a job, begun or not.
    static void Drop(PairJob& job);
    // True when every reader allowed is at work; else makes sure one wakes for what is queued.
    bool AllBusy();
    // No reader could be started.
    bool NoReaders() const;
    // The policy allows more readers than before: they are woken for what is queued.
    void MoreAllowed();
    // Stops the reading of a job: a parked one is closed by a reader, and the owner of a large
    // one may be waiting for a helper.
    void Cancel(PairJob& job);

private:
    // Buffers of one reader for each side, made when it first reads.
    struct Buffers {
        std::vector<char> left, right;
    };

    // The threads' side (ReaderPool.cpp).
    bool WakeReaders(size_t work, int allowed, size_t woken = 0);
    bool AwaitQueued(std::unique_lock<std::mutex>& lock);
    enum class Wake { One, All };
    void WorkChanged(Wake wake);
    void StartReader();
    // Work enough to wake one more reader, whatever is queued.
    size_t MoreThanAwake() const { return ReadPolicy::PairsPerAwakeReader * threads_.size() + 1; }
    void Reader();
    bool Work(std::unique_lock<std::mutex>& lock, Buffers& buffers);
    std::vector<std::shared_ptr<PairJob>>::iterator ParkedToStream();
    void StreamParked(std::unique_lock<std::mutex>& lock, Buffers& buffers,
                      std::vector<std::shared_ptr<PairJob>>::iterator parked);
    bool BeginQueued(std::unique_lock<std::mutex>& lock, Buffers& buffers);
    bool HelpLarge(std::unique_lock<std::mutex>& lock, Buffers& buffers);
    std::shared_ptr<PairJob> HelpWanted(uint64_t& chunk);
    void Failed(PairJob& job);
    // A reader itself failed, outside any one pair: the pairs no reader has begun are said to be
    // finished, since the walk may be waiting for one that only that reader would have read.
    void AbandonWaitingPairs();

    // Reading one pair (PairReading.cpp).
    enum class Streaming { Small, Large, Cancelled }; // how a pair is read; Cancelled: not read
    void Read(const std::shared_ptr<PairJob>& job, Buffers& buffers);
    void TimeTaken(int64_t began, uint64_t bytesRead);
    bool Open(PairJob& job, int64_t before); // before: the time the reader began on it
    void Stream(const std::shared_ptr<PairJob>& job, Buffers& buffers, Streaming streaming);
    bool ReadChunk(PairJob& job, Buffers& buffers, uint64_t& offset, bool& blockwise);
    void StartLarge(const std::shared_ptr<PairJob>& job);
    bool ChunkChecked(PairJob& job);
    void ChunkPassed(PairJob& job, uint64_t offset, StreamProbe& probe);
    void EndLarge(const std::shared_ptr<PairJob>& job, const StreamProbe& probe);
    bool LooksLast(const PairJob& job) const;
    void LookLast(PairJob& job);
    enum class Closes { Kept, Quiet }; // whether a failing close is kept for the walk
    static void CloseBoth(PairJob& job, Closes closes);

    ReadPolicy& policy_;
    const Settings settings_;
    HelperFailure& failure_;

    // All under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable workChanged_; // readers wait for work, or for Stop
    std::atomic<uint64_t> changes_{0};    // to work or to Stop, each counted under the lock
    bool looking_ = false;                // one reader out of work looks for more before it sleeps
    std::condition_variable chunkDone_;   // the owner of a large pair waits for a helper
    bool stopping_ = false;
    std::deque<std::shared_ptr<PairJob>> queued_;     // not yet begun by a reader, in walk order
    std::vector<std::shared_ptr<PairJob>> parked_;    // large pairs, open, waiting for their turn
    std::vector<std::shared_ptr<PairJob>> streaming_; // the large pair being read, open to help
    std::vector<uint64_t> streamOrders_; // of the large pairs being read: one, but for a nearer one
    int sleeping_ = 0;                   // readers asleep until there is work
    int busyReaders_ = 0;                // reading a pair not helped by others

    std::vector<std::thread> threads_; // started as work comes, all by StartReader
};
