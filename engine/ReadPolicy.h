#pragma once

// How the readers of the pool spread over the device: how many read at once, and when a large
// file is read by several of them. Chosen from measurement while the run goes, helped by what the
// system says.

#include "platform/fs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

// Whether the walk, at a pair, had to wait for the readers or read the pair itself.
enum class WalkWaited { No, Yes };

// Finds, while one large pair is read, how many helpers read it fastest: it measures the rate of
// the pair's verified bytes at one level over a stretch, tries the next level, and keeps going
// the way that was faster. Owner of the pair only.
class StreamProbe {
public:
    StreamProbe(int start, int most);
    int Level() const { return level_; }
    // The pair's verified bytes so far at time now (ns); the level to use from now on.
    int Progress(uint64_t bytes, int64_t now);

private:
    int Step(int level) const; // the next level in the direction probed
    void Try(int level, uint64_t bytes, int64_t now);
    bool ProbeNext(double rate, uint64_t bytes, int64_t now);

    const int most_;
    int level_;
    bool settled_ = false;      // the probing has ended: level_ is kept
    int before_ = -1;           // the level measured before the one being measured now
    double beforeRate_ = 0;     // its rate
    int direction_ = +1;        // where the next try goes
    uint64_t stretchBytes_ = 0; // where the stretch being measured began
    int64_t stretchStart_ = -1;
    int stretches_ = 0;  // measured since the last probe, once settled
    bool tried_ = false; // the stretch just measured sent the probe on to the next level
};

class ReadPolicy {
public:
    // Each read asks for this much of each file: the two buffers stay in a core's own cache,
    // where copying from memory is several times faster than to buffers beyond it. The device
    // sees its own reads ahead, as long as the system makes them.
    static constexpr size_t ReadSize = 64 * 1024;
    // A large file is handed out to several readers in chunks of this much.
    static constexpr size_t Chunk = 1024 * 1024;
    // Files larger than this are read as one stream per side, one file at a time, and may be
    // read by several readers when that is measured to help.
    static constexpr uint64_t LargeFile = 4 * Chunk;

    // The bounds from here on were set by reasoning, not by measurements of their own; what was
    // measured (the readers' counts, the large pairs' streams and helpers) is in bench/README.md,
    // "How the work is spread, and what chose it".
    // Pairs planned and not yet reached by the walk. The planner, once stopped by a full window,
    // goes on when half of it has been taken, so that neither wakes the other for every pair.
    static constexpr size_t MaxPlanned = 64;
    static constexpr size_t PlanAgainAt = MaxPlanned / 2;
    // Directories the planner shares with the jobs at most, each one descriptor.
    static constexpr int MaxSharedDirectories = 32;
    // Large pairs opened and waiting for their turn at most, each two descriptors.
    static constexpr size_t MaxParked = 8;
    // Pairs queued for each reader awake before one more is woken: quick pairs do not cost a
    // wake each.
    static constexpr size_t PairsPerAwakeReader = 2;
    // Pairs the planner hands on at once, fewer at the end of a directory.
    static constexpr size_t PlanBatch = 8;
    // A planner that took longer than this since its last pair hands the pair on at once.
    static constexpr int64_t SlowPlanStepNanoseconds = 50'000;
    // How long one reader out of work looks for more before it sleeps.
    static constexpr int64_t LookForWorkNanoseconds = 50'000;
    // A pair that takes one read of each file at most: with every reader allowed at work, the
    // walk reads one that no reader has begun itself, sooner than it would wait for one.
    static constexpr uint64_t SmallPair = ReadSize;
    // Opens of a pair slower than this take a last look at it for the walk: each look the walk
    // makes itself costs as much there (a network mount, a file system in user space), and it
    // makes them one at a time. Faster, the walk looks itself: a look costs it a microsecond,
    // less than waiting for the reader's. Set between the opens of cached files (a few
    // microseconds here) and those of the 1 ms file system of bench/ (over two milliseconds).
    static constexpr int64_t SlowOpensNanoseconds = 100'000;
    // A reader that takes longer than this over one pair, for each read of each file it made,
    // waited for a device: more readers are worth having. Two 64 KiB reads from memory take a
    // few tens of microseconds here; from the disk, each takes about as long as this.
    static constexpr int64_t SlowPairNanoseconds = 200'000;
    // Passes kept after the equal blocks: normally one or two; more only for files that keep
    // changing while they are read, which then count as different.
    static constexpr size_t MaxTail = 16;

    // Descriptors a run's readers ahead hold at most with that many readers: the planner's held
    // directories, the directories shared with readers, and two files for each reader and each
    // parked large pair.
    static constexpr int MostDescriptors(int readers) {
        return Directory::MaxHeldDirectories + MaxSharedDirectories +
               2 * (readers + static_cast<int>(MaxParked));
    }

    // The process's processor time so far (ns).
    using CpuClock = std::function<int64_t()>;

    // threads: readers asked for; 0 for the engine's choice.
    explicit ReadPolicy(int threads);
    // The same on that many cores, with the processor time from cpu.
    ReadPolicy(int threads, int cores, CpuClock cpu);

    // Reader threads to start.
    int Readers() const { return readers_; }
    // How many of them may read pairs at once now.
    int ReadersAllowed() const { return allowed_.load(std::memory_order_relaxed); }
    // The walk has dealt with a pair of which bytes were read, and had to wait for the readers
    // or read it itself (waited); now is the time (ns). True when more readers are allowed from
    // now on. Walk thread only.
    bool PairDealtWith(uint64_t bytes, WalkWaited waited, int64_t now);

    // A reader took this long over one pair, from its opens to its closes, for each read of each
    // file (a large pair: its opens alone). Several in a row slower than SlowPairNanoseconds say
    // that the files come from a device (or a network, or a file system in user space), not
    // from memory. Any thread.
    void PairTook(int64_t nanoseconds);
    // Every pair is read from the device (its cached pages dropped first): the climb starts
    // from a device at the walk's first pair.
    void ReadsFromTheDevice();

    // The probe of a large pair that starts now; inMemory says whether its first chunk is held
    // in memory on both sides (then several readers are worth trying at once).
    StreamProbe StartStream(bool inMemory);
    // What the probe of a large pair ended on, for the next one.
    void Streamed(const StreamProbe& probe);

private:
    // The readers allowed after a stretch at rate, from before.
    int NextAllowed(int before, double rate, bool readersBehind);
    bool StartFromDevice(int64_t now);

    CpuClock cpu_;
    int cores_;
    int readers_;
    int fewest_;      // readers the climb does not go below
    int deviceStart_; // readers allowed at once when slow pairs are first met
    // Set by the readers; the walk starts the climb from a device at its next pair.
    std::atomic<int> slowInARow_{0};
    std::atomic<bool> pairsSlow_{false};
    bool fromDevice_ = false;
    std::mutex mutex_;
    int lastLevel_ = -1; // what the last large pair ended on; -1 before the first

    // The readers allowed, measured stretch by stretch: while the walk finds its pairs read, one
    // fewer will do; while it has to wait for them, one more, as long as that made it faster.
    std::atomic<int> allowed_;
    bool adapts_;
    bool steppedUp_ = false; // the last step added readers
    int ceiling_ = 0;        // a number found no faster than the one below, for a while
    int ceilingStretches_ = 0;
    int aheadStretches_ = 0;
    double lastRate_ = 0;
    double units_ = 0; // of the stretch: pairs, and bytes in pairs' worth
    int64_t stretchStart_ = -1;
    int64_t stretchCpu_ = 0; // the process's processor time when the stretch began
    int pairs_ = 0;
    int behind_ = 0; // pairs of the stretch the walk had to wait for
};
