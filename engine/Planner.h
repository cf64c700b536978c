#pragma once

// The planner: one thread that goes through the left tree in the walk's order and names each
// pair of files the walk may compare, as a PairJob, with the two directories shared. It hands
// each job to the readers, and keeps it in its window, in walk order, until the walk reaches it.

#include "engine/PairJob.h"
#include "engine/ReadPolicy.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HelperFailure;
class ReaderPool;
class SharedDirectories;

class Planner {
public:
    Planner(ReaderPool& readers, SharedDirectories& shared, HelperFailure& failure);
    // Stops, if not stopped yet.
    ~Planner();
    Planner(const Planner&) = delete;
    Planner& operator=(const Planner&) = delete;

    // Starts the thread, which plans the pair of trees.
    void Start(const std::string& leftDir, const std::string& rightDir);
    // Cancels what is planned and waits for the thread.
    void Stop();
    // Lets go of every job it holds, once nothing reads them any more.
    void Clear();

    // The walk's, in walk order. The job of the pair at leftPath (and rightPath, if given),
    // taken out of the window, once planned or once the planner has ended; null where none was.
    std::shared_ptr<PairJob> Take(const std::string& leftPath, const std::string& rightPath);
    // The walk has dealt with the left file at leftPath without comparing its contents.
    void PassOver(const std::string& leftPath);
    // Jobs the walk is done with: the planner, which made them, lets them go, so that memory
    // goes back fastest to the thread that took it.
    void Retire(std::vector<std::shared_ptr<PairJob>>& jobs);

private:
    void Plan(const std::string& leftDir, const std::string& rightDir);
    bool Add(const std::shared_ptr<const SharedDirectory>& left,
             const std::shared_ptr<const SharedDirectory>& right, const std::string& name);
    bool Flush();
    void ListThrough(DirListing&& listing);
    bool WindowOpen(std::unique_lock<std::mutex>& lock);
    bool Stopped() const;
    void Ended();
    std::shared_ptr<PairJob> TakeOut(const std::string& leftPath, const std::string& rightPath);
    std::deque<std::shared_ptr<PairJob>>::iterator PassedByWalk(const std::string& leftPath);
    void DropUpTo(std::deque<std::shared_ptr<PairJob>>::iterator end);
    void StartAfresh();

    ReaderPool& readers_;
    SharedDirectories& shared_;
    HelperFailure& failure_;
    std::atomic<bool> stopping_{false};

    // Between the planner and the walk: all under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;             // the walk or the planner waits on the other
    std::deque<std::shared_ptr<PairJob>> window_; // planned, not yet taken, in walk order
    int missesWhileFull_ = 0;     // pairs the walk looked for in vain, the planner waiting for room
    bool leaveDirectory_ = false; // the planner is to go on after the directory it is in
    // The last left paths (hashed) that the walk dealt with and found nothing planned for: a
    // planner that has given up on a directory the walk passed over may come out of it that far
    // behind (several windows), and catches up only if the walk lets go of what it plans meanwhile.
    std::array<size_t, 4 * ReadPolicy::MaxPlanned> passedByWalk_{};
    size_t passedCount_ = 0;
    bool planning_ = true;
    std::vector<std::shared_ptr<PairJob>> retired_; // for the planner to let go
    std::atomic<bool> walkWaits_{false};            // for the planner; read outside the lock too
    bool plannerWaits_ = false;                     // for room in the window

    // The planner's own: jobs made, not yet in the window. They go in together, so that the walk
    // and the readers are not woken for every pair.
    std::vector<std::shared_ptr<PairJob>> batch_;
    uint64_t made_ = 0;
    int64_t lastAdded_ = 0; // steady clock, nanoseconds

    std::thread thread_;
};
