// How a reader reads one pair: opens both files, then reads them as the block loop would, one
// read of each file at a time, and keeps the passes the loop would make. A large pair is read as
// one stream per side, helped by the other readers where the policy says so.

#include "engine/BlockPass.h"
#include "engine/ReaderPool.h"
#include "engine/SteadyClock.h"

#include <algorithm>

namespace {

constexpr size_t ReadSize = ReadPolicy::ReadSize;
constexpr size_t Chunk = ReadPolicy::Chunk;
static_assert(ReadSize % CompareBlockSize == 0 && Chunk % ReadSize == 0);

// What the block loop makes of one read of both files at the same place: the passes it would
// make, one block of each file at a time, until a block differs, the files end, or a read fails.
// A read gives fewer bytes than asked for at the end of its file; atEnd says that the read
// reaches the end the size at open gave.
struct ReadPasses {
    uint64_t equalBlocks = 0; // whole equal blocks from the start of the read
    std::vector<Pass>* tail;  // the passes after them, where the loop ends in this read
    BlockPass::Failed failed = BlockPass::Failed::Neither;
};

// The bytes a read gave from at on, for the pass there.
BlockRead Given(const char* buffer, const ReadOnlyFile::ReadOutcome& read, size_t at) {
    const size_t has = read.bytes > at ? read.bytes - at : 0;
    return {buffer + at, std::min(has, CompareBlockSize),
            read.error != 0 && has < CompareBlockSize};
}

// True when every block was whole and equal and the files go on after it.
bool ComparePasses(const char* left, const ReadOnlyFile::ReadOutcome& l, const char* right,
                   const ReadOnlyFile::ReadOutcome& r, size_t asked, bool atEnd, ReadPasses& out) {
    for (size_t at = 0;;) {
        if (at == asked && !atEnd)
            return true;
        const BlockPass block = PassOf(Given(left, l, at), Given(right, r, at));
        if (block.failed != BlockPass::Failed::Neither) {
            out.failed = block.failed;
            return false;
        }
        const Pass& pass = block.pass;
        if (pass.equal && pass.leftLength == CompareBlockSize && out.tail->empty()) {
            ++out.equalBlocks;
        } else if (out.tail->size() == ReadPolicy::MaxTail) {
            // Still changing: counted as different.
            out.tail->push_back({pass.leftLength, false, pass.differAt});
            return false;
        } else {
            out.tail->push_back(pass);
        }
        if (block.Last())
            return false;
        at += pass.leftLength;
    }
}

// A read at the start of a file whose size is 0 gives nothing and does not fail.
bool Empty(ReadOnlyFile& file) {
    char byte = 0;
    const ReadOnlyFile::ReadOutcome read = file.ReadAt(0, &byte, 1);
    return read.bytes == 0 && read.error == 0;
}

} // namespace

bool ReaderPool::Open(PairJob& job, int64_t before) {
    job.since = StampClockNow();
    const bool leftOpen = job.left.Open(*job.leftDir, job.name);
    const bool rightOpen = job.right.Open(*job.rightDir, job.name);
    const bool slowOpens = Now() - before > ReadPolicy::SlowOpensNanoseconds;
    job.leftStamp = job.left.Stamp();
    job.rightStamp = job.right.Stamp();
    // A pair whose sizes differ by now, or that did not open, is the walk's to handle: it will
    // look at it anew. So is a pair that says it is empty but is not (the files of procfs and
    // some other file systems say 0 bytes and give more, or fail): the walk reads it to its end.
    job.readable = leftOpen && rightOpen && job.leftStamp.size == job.rightStamp.size &&
                   (job.leftStamp.size != 0 || (Empty(job.left) && Empty(job.right)));
    job.looksLast = job.readable && (slowOpens || settings_.quick) && LooksLast(job);
    job.waitsLastLook = job.looksLast && slowOpens;
    if (job.readable && settings_.fromDisk && !settings_.quick) {
        job.leftFromDevice = job.left.DropCachedPages();
        job.rightFromDevice = job.right.DropCachedPages();
    }
    job.leftDir.reset();
    job.rightDir.reset();
    return job.readable;
}

// Whether the walk may take the pair's facts from the reader: a quick run's pair, or a small
// one, which the walk waits for whole. Others it looks up itself.
bool ReaderPool::LooksLast(const PairJob& job) const {
    return settings_.quick || job.leftStamp.size <= ReadPolicy::SmallPair;
}

// A pair only opened was looked at by its opens a moment before: that look is its last, and
// another would cost a request to each file for nothing. A full run's pair that the walk does not
// wait for gets a look at its right file alone, once read: a walk that finds the reader done
// before it looks at the left file itself needs no lookup of the right one then.
void ReaderPool::LookLast(PairJob& job) {
    job.looked = false;
    job.rightLooked = false;
    if (job.cancelled || !job.readable)
        return;
    if (!job.looksLast)
        job.rightLooked =
            !settings_.quick && job.right.LookNow(job.name, job.rightLastEntry, job.rightLastStamp);
    else if (settings_.quick)
        job.looked = job.left.LookedAtOpen(job.name, job.leftLastEntry, job.leftLastStamp) &&
                     job.right.LookedAtOpen(job.name, job.rightLastEntry, job.rightLastStamp);
    else
        job.looked = job.left.LookNow(job.name, job.leftLastEntry, job.leftLastStamp) &&
                     job.right.LookNow(job.name, job.rightLastEntry, job.rightLastStamp);
}

void ReaderPool::CloseBoth(PairJob& job, Closes closes) {
    try {
        job.left.Close();
    } catch (const IOError& e) {
        if (closes == Closes::Kept)
            job.leftCloseError = e;
    }
    try {
        job.right.Close();
    } catch (const IOError& e) {
        if (closes == Closes::Kept)
            job.rightCloseError = e;
    }
}

// Tells the policy how long a pair kept its reader since began, for each read of each file it
// made: a pair of a few reads from memory takes a few of them no longer than one from a device.
void ReaderPool::TimeTaken(int64_t began, uint64_t bytesRead) {
    const uint64_t reads = std::max<uint64_t>(1, (bytesRead + ReadSize - 1) / ReadSize);
    policy_.PairTook((Now() - began) / static_cast<int64_t>(reads));
}

void ReaderPool::Read(const std::shared_ptr<PairJob>& job, Buffers& buffers) {
    const int64_t began = Now();
    if (!Open(*job, began) || settings_.quick || job->cancelled) {
        LookLast(*job);
        // A pair that did not open is the walk's again: how its closes went does not matter.
        CloseBoth(*job, job->readable ? Closes::Kept : Closes::Quiet);
        TimeTaken(began, 0);
        job->SayFinished();
        return;
    }
    // The walk may begin on the pair at once: it waits for each pass, not the whole file.
    job->opened.store(true, std::memory_order_release);
    job->Said();
    if (job->leftStamp.size > ReadPolicy::LargeFile) {
        TimeTaken(began, 0); // its opens: its streams are measured on their own
        // The pair waits, open, for its turn to read the device.
        std::lock_guard lock(mutex_);
        parked_.push_back(job);
        WorkChanged(Wake::One);
        return;
    }
    Stream(job, buffers, Streaming::Small);
    TimeTaken(began, job->leftStamp.size);
}

void ReaderPool::StartLarge(const std::shared_ptr<PairJob>& job) {
    std::lock_guard lock(mutex_);
    job->chunkCount = job->leftStamp.size / Chunk;
    streaming_.push_back(job);
    for (int i = 0; i < job->helpersAllowed; ++i)
        WakeReaders(MoreThanAwake(), job->helpersAllowed + 1);
}

// Waits until no helper is on the owner's chunk; true when a helper found it whole and equal.
bool ReaderPool::ChunkChecked(PairJob& job) {
    std::unique_lock lock(mutex_);
    chunkDone_.wait(lock, [&] { return !(job.claimedMask & 1) || job.cancelled; });
    job.claimedMask |= 1;
    return job.checkedMask & 1;
}

// The owner has passed its chunk: the next one is its own, and the policy says how many may help.
void ReaderPool::ChunkPassed(PairJob& job, uint64_t offset, StreamProbe& probe) {
    {
        std::lock_guard lock(mutex_);
        job.ownerChunk += 1;
        job.claimedMask >>= 1;
        job.checkedMask >>= 1;
        job.failedMask >>= 1;
        const int level = probe.Progress(offset, Now());
        for (int i = job.helpersAllowed; i < level; ++i)
            WakeReaders(MoreThanAwake(), level + 1);
        job.helpersAllowed = level;
    }
    job.equalBlocks.store(offset / CompareBlockSize, std::memory_order_release);
    job.Said();
}

void ReaderPool::EndLarge(const std::shared_ptr<PairJob>& job, const StreamProbe& probe) {
    policy_.Streamed(probe);
    std::unique_lock lock(mutex_);
    job->helpersAllowed = 0;
    chunkDone_.wait(lock, [&] { return job->helpers == 0; });
    std::erase(streaming_, job);
}

// Reads one chunk of the pair from offset, as the block loop would, until the loop would end
// (false) or the chunk is done. A failed read may say nothing of the bytes before the failure
// (Windows gives none): from then on the pair is read block by block (blockwise), as the walk
// reads it, so that the failure falls in the walk's block and a difference before it is still
// found first.
bool ReaderPool::ReadChunk(PairJob& job, Buffers& buffers, uint64_t& offset, bool& blockwise) {
    // Both files had this size at open; the walk reads the pair anew if either has changed since
    // it looks, so the reads ask for no more, and the pass that would find the end is known
    // without a read.
    const uint64_t size = job.leftStamp.size;
    const uint64_t chunkEnd = offset + Chunk;
    ReadPasses passes{.tail = &job.tail};
    bool goesOn = true;
    do {
        const size_t asked = static_cast<size_t>(
            std::min<uint64_t>(blockwise ? CompareBlockSize : ReadSize, size - offset));
        ReadOnlyFile::ReadOutcome l, r;
        if (asked > 0) {
            l = job.left.ReadAt(offset, buffers.left.data(), asked);
            r = job.right.ReadAt(offset, buffers.right.data(), asked);
        }
        if ((l.error != 0 || r.error != 0) && asked > CompareBlockSize) {
            blockwise = true;
            continue;
        }
        passes.equalBlocks = 0;
        goesOn = ComparePasses(buffers.left.data(), l, buffers.right.data(), r, asked,
                               offset + asked == size, passes);
        offset += passes.equalBlocks * CompareBlockSize;
        if (passes.failed == BlockPass::Failed::Left)
            job.readError = IOError(l.error, job.left.path());
        else if (passes.failed == BlockPass::Failed::Right)
            job.readError = IOError(r.error, job.right.path());
        job.equalBlocks.store(offset / CompareBlockSize, std::memory_order_release);
        job.Said();
    } while (goesOn && offset < chunkEnd && !job.cancelled);
    return goesOn;
}

// Reads the pair chunk by chunk until the loop would end; a large pair with helpers passes over
// the chunks they found whole and equal. Then closes both files.
void ReaderPool::Stream(const std::shared_ptr<PairJob>& shared, Buffers& buffers,
                        Streaming streaming) {
    PairJob& job = *shared;
    const bool large = streaming == Streaming::Large;
    std::optional<StreamProbe> probe;
    if (large) {
        const bool inMemory = job.left.InMemory(0, Chunk) && job.right.InMemory(0, Chunk);
        probe.emplace(policy_.StartStream(inMemory));
        job.helpersAllowed = probe->Level();
        StartLarge(shared);
    }
    uint64_t offset = 0; // every block before it whole and equal
    bool goesOn = true;
    bool blockwise = false;
    while (goesOn && !job.cancelled) {
        if (large && ChunkChecked(job))
            offset += Chunk;
        else
            goesOn = ReadChunk(job, buffers, offset, blockwise);
        if (large && goesOn)
            ChunkPassed(job, offset, *probe);
    }
    if (large)
        EndLarge(shared, *probe);
    LookLast(job);
    // How each close went is kept even after a failed read: a walk that stops before it reaches
    // the failure closes both files as its own comparison would, and says how that went.
    CloseBoth(job, Closes::Kept);
    job.SayFinished();
}
