#pragma once

// One pair of files read ahead of the walk: made by the planner, begun by one reader (helped by
// others where it is large), taken by the walk. Each group of fields below says who writes it
// and what makes it seen by the others.

#include "engine/FilePair.h"
#include "platform/IOError.h"
#include "platform/fs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct PairJob {
    PairJob(std::shared_ptr<const SharedDirectory> leftDir,
            std::shared_ptr<const SharedDirectory> rightDir, std::string fileName, uint64_t order);

    // Written by the planner before it hands the job on; read by anyone after.
    const std::string leftPath, rightPath;
    const std::string name;
    const uint64_t order;  // the planner's count: lower is nearer the walk
    const size_t pathHash; // of leftPath
    const DirectoryIdentity leftDirIdentity, rightDirIdentity; // the directories it is read in

    // Who has the job: a reader begins it, or the walk takes it back, never both (the first to
    // change it from Queued).
    enum State { Queued, Reading, Dropped };
    std::atomic<int> state{Queued};
    // Set by the walk, or by the end of the run: the reader stops at its next read.
    std::atomic<bool> cancelled{false};

    // What to read, let go once both files are opened, or the job is taken back: by whichever
    // won `state`.
    std::shared_ptr<const SharedDirectory> leftDir, rightDir;

    // Written by the reader that began it, then published by the release store of `opened`:
    // both opens tried, each file's stamp, and the moment before they were taken. A pair that
    // did not open both files, or whose sizes differ, is left to the walk.
    bool readable = false;
    bool looksLast = false;     // the reader will take a last look at the pair (below)
    bool waitsLastLook = false; // and the walk waits for it: its opens were slow
    FileStamp leftStamp, rightStamp;
    int64_t since = 0;
    bool leftFromDevice = true, rightFromDevice = true; // its cached pages were dropped
    std::atomic<bool> opened{false};

    // Written by the reader that began it: `equalBlocks` whole blocks found equal (published by
    // its own release store), then `tail` (a short block, the last empty one, or the one that
    // differed), the failed read there, and the closes (published by the store of `finished`).
    std::atomic<uint64_t> equalBlocks{0};
    std::vector<Pass> tail;
    std::optional<IOError> readError;
    std::optional<IOError> leftCloseError, rightCloseError;
    // A last look at both open files once the reader is done with them (a quick run's pairs and
    // small ones): their stamps, and the entries a listing or lookup of their names would give
    // then. Taken before the closes; `looked` is false where none was, or the system cannot say.
    bool looked = false;
    // A look at the right file alone, where the reader takes no last look at both; the entry and
    // stamp go to the right's fields below.
    bool rightLooked = false;
    FileStamp leftLastStamp, rightLastStamp;
    DirEntry leftLastEntry, rightLastEntry;
    std::atomic<bool> finished{false}; // passes and closes are all known, the files closed

    // The files, opened by the reader that began the job; helpers of a large pair read them too,
    // at their own offsets, while the pair is being read.
    ReadOnlyFile left, right;

    // A large pair read by several readers, all under the pool's lock. Its owner reads chunk
    // after chunk; helpers take chunks after the owner's and check them whole; the owner passes
    // over a chunk found equal and reads itself one found otherwise. Bit i of each mask: chunk
    // ownerChunk + i.
    static constexpr int ChunkWindow = 64;
    uint64_t ownerChunk = 0;
    uint64_t chunkCount = 0; // whole chunks, from the size at open
    uint64_t claimedMask = 0, checkedMask = 0, failedMask = 0;
    int helpers = 0;        // readers at work on chunks of it now
    int helpersAllowed = 0; // as the policy says

    // Says to the walk that something published above has changed.
    void Said();
    // Everything is said: it is opened, read, closed.
    void SayFinished();
    // Waits until ready() holds of what the readers said.
    template <class Ready> void Await(Ready ready) {
        if (ready())
            return;
        std::unique_lock lock(progressMutex_);
        progressChanged_.wait(lock, ready);
    }

private:
    // Notified by Said. A mutex and a condition variable rather than an atomic's wait: the
    // atomic waits of MinGW's C++ library (no futex there) can miss a notification and leave the
    // walk waiting for good.
    std::mutex progressMutex_;
    std::condition_variable progressChanged_;
};

class ReadAhead;

// A left file the walk has reached, before it looks up the right one: what the readers ahead
// have of the pair, if anything.
struct ReachedPair {
    ReadAhead* ahead = nullptr;
    std::shared_ptr<PairJob> job = {}; // begun by a reader; null: the walk reads the pair itself
    // The readers' last look found both files as they were when opened, and the left one as the
    // walk listed it (or the walk has not looked at it): the walk takes the entries from it
    // rather than looking them up.
    bool seen = false;
    bool waited = false;     // for the reader, before the walk had the left file's facts
    bool readerDone = false; // the reader was done with the pair before the walk looked at it
    // The walk's own look at the left file, taken once the reader was done with the pair: all
    // the reader's reads came before it, so the pair unchanged until then is true of that moment.
    std::optional<FileStamp> leftLookedAfter = {};
};
