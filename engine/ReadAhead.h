#pragma once

// Reading ahead of the walk. A planner thread goes through the left tree in the walk's order and
// names each pair of files the walk may compare; a pool of readers opens both files of a pair,
// reads and compares them block by block, and keeps what it found: which block first differed,
// where a read failed, how the closes went. The walk stays the one that decides: when it reaches
// a pair, it takes what the pool found, confirms that neither file has changed since, and replays
// it block by block, counting and showing exactly what it would have while reading itself.
// Nothing here writes a log line, changes a counter or shows anything.

#include "engine/CompareFiles.h"
#include "engine/ReadPolicy.h"
#include "platform/IOError.h"
#include "platform/fs.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One pass of the block loop: the bytes read from the left file, and whether the block matched.
struct Pass {
    uint32_t leftLength = 0;
    bool equal = false;
    uint32_t differAt = 0; // where in the block the two first differ, when not equal
};

// One pair read ahead. What the reader finds it writes before it says so, with a release store
// of opened or finished (or of equalBlocks for whole equal blocks), then a Step that notifies
// progressChanged, on which the walk waits.
struct PairJob {
    PairJob(std::shared_ptr<const SharedDirectory> leftDir,
            std::shared_ptr<const SharedDirectory> rightDir, std::string fileName, uint64_t order);

    // What to read; the directories are let go once both files are opened.
    std::shared_ptr<const SharedDirectory> leftDir, rightDir;
    const std::string leftPath, rightPath;
    const std::string name;
    const uint64_t order;  // the planner's count: lower is nearer the walk
    const size_t pathHash; // of leftPath

    enum State { Queued, Reading, Dropped };
    std::atomic<int> state{Queued}; // a reader begins it, or the walk drops it, never both
    std::atomic<bool> cancelled{false};
    // Notified whenever anything below is said.
    std::mutex progressMutex;
    std::condition_variable progressChanged;

    // Found once opened: both opens tried, each file's stamp, and the moment before they were
    // taken. A pair that did not open both files, or whose sizes differ, is left to the walk.
    std::atomic<bool> opened{false};
    bool readable = false;
    FileStamp leftStamp, rightStamp;
    int64_t since = 0;
    bool leftFromDevice = true, rightFromDevice = true;

    // The passes: `equalBlocks` whole blocks found equal, then `tail` (a short block, the last
    // empty one, or the one that differed), then readError if a read failed there.
    std::atomic<uint64_t> equalBlocks{0};
    std::vector<Pass> tail;
    std::optional<IOError> readError;
    std::optional<IOError> leftCloseError, rightCloseError;
    std::atomic<bool> finished{false}; // passes and closes are all known, the files closed

    // A large pair read by several readers. Its owner reads chunk after chunk; helpers take
    // chunks after the owner's and check them whole; the owner passes over a chunk found equal
    // and reads itself one found otherwise. Bit i of each mask: chunk ownerChunk + i. Under the
    // readers' lock.
    static constexpr int ChunkWindow = 64;
    uint64_t ownerChunk = 0;
    uint64_t chunkCount = 0; // whole chunks, from the size at open
    uint64_t claimedMask = 0, checkedMask = 0, failedMask = 0;
    int helpers = 0;        // readers at work on chunks of it now
    int helpersAllowed = 0; // as the policy says
    ReadOnlyFile left, right;
};

class ReadAhead {
public:
    // Directories held open for readers at most, each one descriptor.
    static constexpr int MaxSharedDirectories = 32;
    // Large pairs opened and waiting for their turn at most, each two descriptors.
    static constexpr size_t MaxParked = 8;

    // Descriptors a run's readers ahead hold at most with that many readers: the planner's held
    // directories, the directories shared with readers, and two files for each reader and each
    // parked large pair.
    static constexpr int MostDescriptors(int readers) {
        return Directory::MaxHeldDirectories + MaxSharedDirectories +
               2 * (readers + static_cast<int>(MaxParked));
    }

    struct Settings {
        int threads = 0; // readers; 0: the policy's choice
        bool quick = false;
        bool fromDisk = false;
    };

    ReadAhead(const std::string& leftDir, const std::string& rightDir, const Settings& settings);
    // Cancels what is left and waits for every thread it started.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // What the pool found for the pair, once it is known that neither file has changed since it
    // was read; null when the walk is to compare the pair itself. Walk thread only, in walk order.
    std::shared_ptr<PairJob> Take(const FilePair& pair);
    // The walk has dealt with the left file at leftPath without comparing its contents.
    void PassOver(const std::string& leftPath);
    // The pass at index i of a taken pair, waiting for the readers if need be; nullopt where the
    // passes end in a failed read (job.readError).
    std::optional<Pass> PassAt(PairJob& job, uint64_t i);
    // Stops the reading of a taken pair and waits until its files are closed.
    void Finish(PairJob& job);
    // The walk is done with a taken pair. The planner, which made it, lets it go: memory goes
    // back fastest to the thread that took it.
    void Retire(std::shared_ptr<PairJob> job);

private:
    // The planner.
    void Plan(const std::string& leftDir, const std::string& rightDir);
    std::shared_ptr<const SharedDirectory> Shared(Directory& dir);
    bool Add(const std::shared_ptr<const SharedDirectory>& left,
             const std::shared_ptr<const SharedDirectory>& right, const std::string& name);
    bool PlanningStopped() const;

    // The walk's side.
    std::shared_ptr<PairJob> TakeOut(const std::string& leftPath, const std::string& rightPath);
    // Cancels a job that no reader has begun, so that none will; false if one has.
    static bool TakeBack(PairJob& job);
    // Cancels a job, begun or not.
    static void Drop(PairJob& job);
    void DealtWith(uint64_t bytes, bool behind);
    // True when every reader allowed is at work; else makes sure one wakes for what is queued.
    bool ReadersBusy();
    // No reader could be started.
    bool NoReaders();
    void Cancel(PairJob& job);

    // The readers.
    void WakeReaders(size_t work, int allowed);
    void Reader();
    bool Work(std::unique_lock<std::mutex>& lock, std::vector<char>& leftBuffer,
              std::vector<char>& rightBuffer);
    std::shared_ptr<PairJob> HelpWanted(uint64_t& chunk);
    void Read(const std::shared_ptr<PairJob>& job, std::vector<char>& leftBuffer,
              std::vector<char>& rightBuffer);
    bool Open(PairJob& job);
    void Stream(const std::shared_ptr<PairJob>& job, std::vector<char>& leftBuffer,
                std::vector<char>& rightBuffer, bool large);
    void StartLarge(const std::shared_ptr<PairJob>& job);
    bool ChunkChecked(PairJob& job);
    void ChunkPassed(PairJob& job, uint64_t offset, StreamProbe& probe);
    void EndLarge(const std::shared_ptr<PairJob>& job, const StreamProbe& probe);
    static void CloseBoth(PairJob& job, bool quietly);

    const Settings settings_;
    ReadPolicy policy_;
    std::atomic<bool> stopping_{false};

    // Between the planner and the walk.
    std::mutex windowMutex_;
    std::condition_variable windowChanged_;       // the walk or the planner waits on the other
    std::deque<std::shared_ptr<PairJob>> window_; // planned, not yet taken, in walk order
    uint64_t planned_ = 0;
    int missesWhileFull_ = 0;     // pairs the walk looked for in vain, the window full all along
    bool leaveDirectory_ = false; // the planner is to go on after the directory it is in
    // The last left paths (hashed) that the walk dealt with and found nothing planned for.
    std::array<size_t, 64> passedByWalk_{};
    size_t passedCount_ = 0;
    bool planning_ = true;
    std::vector<std::shared_ptr<PairJob>> retired_;     // for the planner to let go
    std::vector<std::shared_ptr<PairJob>> walkRetired_; // the walk's, handed over in batches
    bool walkWaits_ = false;                            // for the planner
    bool plannerWaits_ = false;                         // for room in the window
    std::atomic<int> sharedDirectories_{0};             // held by jobs, one descriptor each

    // Between the planner and the readers, and among the readers.
    std::mutex readersMutex_;
    std::condition_variable workChanged_;          // readers wait for work
    std::condition_variable chunkDone_;            // the owner of a large pair waits for a helper
    std::deque<std::shared_ptr<PairJob>> queued_;  // not yet begun by a reader, in walk order
    std::vector<std::shared_ptr<PairJob>> parked_; // large pairs, open, waiting for their turn
    std::vector<std::shared_ptr<PairJob>> streaming_; // the large pair being read, open to help
    std::vector<uint64_t> streamOrders_; // of the large pairs being read: one, but for a nearer one
    int sleepingReaders_ = 0;
    int busyReaders_ = 0; // reading a pair not helped by others

    std::thread planner_;
    std::vector<std::thread> readers_; // started as there is work for them; under readersMutex_
};
