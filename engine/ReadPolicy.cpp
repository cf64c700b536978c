#include "engine/ReadPolicy.h"

#include "platform/cores.h"

#include <algorithm>

namespace {

// A stretch is long enough to measure once it holds this much of each file and this much time.
constexpr uint64_t StretchBytes = 16 << 20;
constexpr int64_t StretchNanoseconds = 10'000'000;
// A level counts as faster only by this much, so that noise does not add threads.
constexpr double Faster = 1.15;
// Once settled, the probe tries again after this many stretches: the cache may have changed.
constexpr int StretchesBetweenProbes = 16;
// The readers' climb: where it starts and the fewest it goes down to, how long a stretch is, what
// a byte weighs against a pair, what counts as faster. From memory a few readers keep up with the
// walk, and each one more only contends for the pool and the same directories (on 15 cores, 8
// readers made a run over 50,000 small cached files half again as long as 3 did); from a device,
// reads in flight are what counts.
constexpr int StartReaders = 8;
constexpr int FewestReaders = 4;
constexpr int ReadersFromMemory = 3;
// Pairs slow one after another that show a device.
constexpr int SlowPairsInARow = 8;
constexpr int StretchPairs = 512;
constexpr int64_t ReadersStretchNanoseconds = 20'000'000;
constexpr double BytesLikeAPair = 65536;
constexpr double ClearlyFaster = 1.10;
// The walk counts as waiting for the readers when it does so for more than one pair in this many,
// and as ahead of them after this many stretches without.
constexpr int BehindShare = 16;
constexpr int AheadStretches = 4;
// A core counts as left over when this much of it was idle.
constexpr double CoreLeftOver = 0.5;

} // namespace

StreamProbe::StreamProbe(int start, int most) : most_(most), level_(std::clamp(start, 0, most)) {}

int StreamProbe::Step(int level) const {
    return direction_ > 0 ? std::max(1, std::min(most_, level * 2)) : level / 2;
}

void StreamProbe::Try(int level, uint64_t bytes, int64_t now) {
    level_ = level;
    stretchBytes_ = bytes;
    stretchStart_ = now;
}

// A stretch measured at rate: true when another level is to be measured next; else, unless it
// tried the next level already, the level to keep is set.
bool StreamProbe::ProbeNext(double rate, uint64_t bytes, int64_t now) {
    if (settled_)
        return ++stretches_ >= StretchesBetweenProbes && most_ > 0;
    if (before_ < 0)
        return most_ > 0;
    // Up is kept when clearly faster; down when not clearly slower, since it frees readers.
    const bool better = direction_ > 0 ? rate > beforeRate_ * Faster : rate * Faster >= beforeRate_;
    if (better && Step(level_) != level_) {
        before_ = level_;
        beforeRate_ = rate;
        Try(Step(level_), bytes, now);
        tried_ = true;
        return false;
    }
    if (!better)
        level_ = before_;
    return false;
}

int StreamProbe::Progress(uint64_t bytes, int64_t now) {
    if (stretchStart_ < 0) {
        Try(level_, bytes, now);
        return level_;
    }
    const uint64_t done = bytes - stretchBytes_;
    const int64_t took = now - stretchStart_;
    if (done < StretchBytes || took < StretchNanoseconds)
        return level_;
    const double rate = static_cast<double>(done) / static_cast<double>(took);
    tried_ = false;
    if (ProbeNext(rate, bytes, now)) {
        settled_ = false;
        before_ = level_;
        beforeRate_ = rate;
        direction_ = level_ < most_ ? +1 : -1;
        Try(Step(level_), bytes, now);
    } else if (!tried_) {
        if (!settled_)
            stretches_ = 0;
        settled_ = true;
        Try(level_, bytes, now);
    }
    return level_;
}

ReadPolicy::ReadPolicy(int threads)
    : ReadPolicy(threads, CoresAvailable(), ProcessCpuNanoseconds) {}

ReadPolicy::ReadPolicy(int threads, int cores, CpuClock cpu) : cpu_(std::move(cpu)), cores_(cores) {
    // Reads in flight are what a device needs to be kept busy, more than cores: 16 reads at once
    // make small files several times faster on disks that call themselves rotational too. Each
    // reader mostly waits, so there may be more of them than cores. Which number is best shows
    // only while the run goes: from memory, a few readers keep up with the walk and more only
    // contend for the same directories; from a device, more reads in flight go faster.
    readers_ = threads > 0 ? threads : std::clamp(cores_ + 1, 16, 32);
    adapts_ = threads <= 0;
    // On few cores, readers compete with the walk for them: the climb starts with fewer, and
    // goes up where the walk waits for reads from the device.
    fewest_ = std::min({readers_, ReadersFromMemory, cores_});
    deviceStart_ = std::min({readers_, StartReaders, std::max(2, cores_)});
    allowed_ = adapts_ ? std::min(deviceStart_, ReadersFromMemory) : readers_;
}

// Pairs in a row, not one: a pair read from memory may take as long now and then, when its
// reader is kept from its core.
void ReadPolicy::PairTook(int64_t nanoseconds) {
    if (pairsSlow_.load(std::memory_order_relaxed))
        return;
    if (nanoseconds <= SlowPairNanoseconds) {
        // Read before written: readers that all find their pairs fast share the line unchanged.
        if (slowInARow_.load(std::memory_order_relaxed) != 0)
            slowInARow_.store(0, std::memory_order_relaxed);
        return;
    }
    if (slowInARow_.fetch_add(1, std::memory_order_relaxed) + 1 >= SlowPairsInARow)
        pairsSlow_.store(true, std::memory_order_relaxed);
}

void ReadPolicy::ReadsFromTheDevice() {
    pairsSlow_.store(true, std::memory_order_relaxed);
}

// Slow pairs, for the first time: the climb starts again where a device needs it to, and goes no
// lower than a device needs.
bool ReadPolicy::StartFromDevice(int64_t now) {
    fromDevice_ = true;
    fewest_ = std::min({readers_, FewestReaders, cores_});
    const int before = allowed_.load();
    allowed_.store(std::max(before, deviceStart_));
    steppedUp_ = false;
    ceilingStretches_ = 0;
    aheadStretches_ = 0;
    units_ = 0;
    pairs_ = 0;
    behind_ = 0;
    stretchStart_ = now;
    stretchCpu_ = cpu_();
    return allowed_.load() > before;
}

namespace {

// The numbers of readers the climb steps through.
constexpr int Rungs[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

int NextRung(int now, int direction, int most) {
    if (direction > 0) {
        for (int rung : Rungs)
            if (rung > now)
                return std::min(rung, most);
        return most;
    }
    int below = 1;
    for (int rung : Rungs)
        if (rung < now)
            below = rung;
    return below;
}

} // namespace

bool ReadPolicy::PairDealtWith(uint64_t bytes, WalkWaited waited, int64_t now) {
    if (!adapts_)
        return false;
    if (!fromDevice_ && pairsSlow_.load(std::memory_order_relaxed))
        return StartFromDevice(now);
    units_ += 1 + static_cast<double>(bytes) / BytesLikeAPair;
    ++pairs_;
    behind_ += waited == WalkWaited::Yes ? 1 : 0;
    if (stretchStart_ < 0) {
        stretchStart_ = now;
        stretchCpu_ = cpu_();
        return false;
    }
    if (pairs_ < StretchPairs || now - stretchStart_ < ReadersStretchNanoseconds)
        return false;
    const double rate = units_ / static_cast<double>(now - stretchStart_);
    // Readers behind the walk are helped by more of them only while cores are left over: with
    // every core busy they wait for the cores, not for the device.
    const int64_t cpu = cpu_();
    const double coresBusy =
        static_cast<double>(cpu - stretchCpu_) / static_cast<double>(now - stretchStart_);
    stretchCpu_ = cpu;
    const bool readersBehind = behind_ * BehindShare > pairs_ && coresBusy + CoreLeftOver <= cores_;
    const int before = allowed_.load();
    const int next = NextAllowed(before, rate, readersBehind);
    if (ceilingStretches_ > 0)
        --ceilingStretches_;
    steppedUp_ = next > before;
    lastRate_ = rate;
    units_ = 0;
    pairs_ = 0;
    behind_ = 0;
    stretchStart_ = now;
    allowed_.store(next);
    return steppedUp_;
}

int ReadPolicy::NextAllowed(int before, double rate, bool readersBehind) {
    if (steppedUp_ && rate < lastRate_ * ClearlyFaster) {
        // More readers did not make the walk faster: the device, or the cores, give no more.
        ceiling_ = before;
        ceilingStretches_ = StretchesBetweenProbes;
        return NextRung(before, -1, readers_);
    }
    if (readersBehind) {
        aheadStretches_ = 0;
        const int next = NextRung(before, +1, readers_);
        return ceilingStretches_ > 0 && next >= ceiling_ ? before : next;
    }
    if (++aheadStretches_ >= AheadStretches) {
        // The walk finds its pairs read: fewer readers would do as well.
        aheadStretches_ = 0;
        return std::max(NextRung(before, -1, readers_), fewest_);
    }
    return before;
}

StreamProbe ReadPolicy::StartStream(bool inMemory) {
    std::lock_guard lock(mutex_);
    const int most = readers_ - 1;
    // Held in memory, the bytes come as fast as cores can compare them: start with all of them.
    // Else start where the last large pair ended, or with one stream per side.
    const int start = inMemory ? most : lastLevel_ >= 0 ? lastLevel_ : 0;
    return StreamProbe(start, most);
}

void ReadPolicy::Streamed(const StreamProbe& probe) {
    std::lock_guard lock(mutex_);
    lastLevel_ = probe.Level();
}
