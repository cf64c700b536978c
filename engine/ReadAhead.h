#pragma once

// Reading ahead of the walk. A planner thread goes through the left tree in the walk's order and
// names each pair of files the walk may compare; a pool of readers opens both files of a pair,
// reads and compares them block by block, and keeps what it found: which block first differed,
// where a read failed, how the closes went. The walk stays the one that decides: when it reaches
// a pair, it takes what the pool found, confirms that neither file has changed since, and replays
// it block by block, counting and showing exactly what it would have while reading itself.
// Nothing here writes a log line, changes a counter or shows anything.
//
// A pair goes one way: planned (Planner), queued, read (ReaderPool), taken (the walk), retired
// (back to the planner, which lets it go).

#include "engine/FilePair.h"
#include "engine/HelperFailure.h"
#include "engine/PairJob.h"
#include "engine/Planner.h"
#include "engine/ReadPolicy.h"
#include "engine/ReaderPool.h"
#include "engine/SharedDirectories.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ReadAhead {
public:
    // Descriptors a run's readers ahead hold at most with that many readers.
    static constexpr int MostDescriptors(int readers) {
        return ReadPolicy::MostDescriptors(readers);
    }

    struct Settings {
        int threads = 0; // readers; 0: the policy's choice
        bool quick = false;
        bool fromDisk = false;
    };

    // Starts the planner; the readers start as it hands them work.
    ReadAhead(const std::string& leftDir, const std::string& rightDir, const Settings& settings);
    // Cancels what is left and waits for every thread it started.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The walk has reached the regular left file at leftPath, listed as left with the stamp
    // listed, and is to look for its partner at rightPath: what the pool has of the pair, taken
    // out of the planner's window. Waits for the readers' last look where they take one, else
    // for the opens. Walk thread only, in walk order. Throws what a thread of the readers met, if
    // one did.
    // The walk's two directories of a pair: the readers' last look stands for the walk's only
    // where they read the pair in these very directories.
    struct Directories {
        const Directory& left;
        const Directory& right;
    };
    ReachedPair Reach(const std::string& leftPath, const std::string& rightPath,
                      const DirEntry& left, const FileStamp& listed, const Directories& dirs);
    // The same, for a regular file that the walk has only the name of: where the readers' last
    // look at the pair stands for the walk's own (seen), the walk takes the left entry from it
    // too; else the walk looks at the file, then hands the result to ReachListed.
    ReachedPair ReachNamed(const std::string& leftPath, const std::string& rightPath,
                           const Directories& dirs);
    // listed must come from a look the walk took after ReachNamed returned: where the reader
    // was done by then, that look confirms the pair (ReachedPair::leftLookedAfter).
    ReachedPair ReachListed(ReachedPair named, const DirEntry& left, const FileStamp& listed,
                            const Directories& dirs);
    // What the pool found for a reached pair, once it is known that neither file has changed
    // since it was read; null when the walk is to compare the pair itself.
    std::shared_ptr<PairJob> Take(const FilePair& pair, ReachedPair reached);
    // The walk has dealt with the left file at leftPath without comparing its contents.
    void PassOver(const std::string& leftPath);
    // The same, for a file it has reached.
    void PassOver(ReachedPair reached);
    // The pass at index i of a taken pair, waiting for the readers if need be; nullopt where the
    // passes end in a failed read (job.readError).
    std::optional<Pass> PassAt(PairJob& job, uint64_t i);
    // Stops the reading of a taken pair and waits until its files are closed.
    void Finish(PairJob& job);
    // The walk is done with a taken pair.
    void Retire(std::shared_ptr<PairJob> job);
    // The walk is done: stops every thread, and throws what one of them met, if one did.
    void End();

private:
    // What the walk does at a pair it has reached.
    enum class Reached {
        Unplanned,      // the planner named no such pair: the walk reads it
        SoonerHere,     // no reader has begun it and all are at work: the walk reads it
        NoReaders,      // none could be started: the walk reads it
        BegunByAReader, // the walk takes what the reader finds, if the files are unchanged
    };
    Reached Decide(const std::shared_ptr<PairJob>& job, uint64_t size);
    WalkWaited AwaitReader(PairJob& job, uint64_t size);
    bool SeenAsListed(const PairJob& job, const FileStamp& listed, const Directories& dirs) const;
    bool SeenUnchanged(const PairJob& job, const Directories& dirs) const;
    bool SeenWithLeftLook(const PairJob& job, const FileStamp& leftLooked,
                          const Directories& dirs) const;
    bool LooksHold(const PairJob& job, const FileStamp& leftLooked, const Directories& dirs) const;
    ReachedPair Confirm(std::shared_ptr<PairJob> job, const DirEntry& left, const FileStamp& listed,
                        const Directories& dirs, bool waitedBefore);
    std::shared_ptr<PairJob> IfUnchanged(std::shared_ptr<PairJob> job, const FilePair& pair,
                                         const std::optional<FileStamp>& leftLooked);
    void DealtWith(uint64_t bytes, WalkWaited waited);
    template <class Ready> void Await(PairJob& job, Ready ready);
    void Stop();

    const Settings settings_;
    HelperFailure failure_;
    ReadPolicy policy_;
    SharedDirectories shared_; // outlives the jobs, which let their directories go to it
    ReaderPool readers_;
    Planner planner_;
    std::vector<std::shared_ptr<PairJob>> walkRetired_; // handed to the planner in batches
};
