#include "engine/PairJob.h"

PairJob::PairJob(std::shared_ptr<const SharedDirectory> left,
                 std::shared_ptr<const SharedDirectory> right, std::string fileName,
                 uint64_t number)
    : leftPath(left->path() + fileName), rightPath(right->path() + fileName),
      name(std::move(fileName)), order(number), pathHash(std::hash<std::string>{}(leftPath)),
      leftDirIdentity(left->Identity()), rightDirIdentity(right->Identity()),
      leftDir(std::move(left)), rightDir(std::move(right)) {}

void PairJob::Said() {
    {
        // Taken once what changed is stored: a walk between its test and its wait is waiting by
        // the time this is notified.
        std::lock_guard lock(progressMutex_);
    }
    progressChanged_.notify_all();
}

void PairJob::SayFinished() {
    opened.store(true, std::memory_order_release);
    finished.store(true, std::memory_order_release);
    Said();
}
