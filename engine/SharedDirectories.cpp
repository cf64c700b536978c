/*
 * Limits how many shared directories exist at once: Share takes a place before it shares, and the
 * returned pointer's deleter gives the place back through LetGo.
 */
#include "engine/SharedDirectories.h"

#include "engine/ReadPolicy.h"

std::shared_ptr<const SharedDirectory> SharedDirectories::Share(Directory& dir) {
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return stopped_ || held_ < ReadPolicy::MaxSharedDirectories; });
        if (stopped_)
            return nullptr;
        ++held_;
    }
    std::shared_ptr<const SharedDirectory> shared = dir.Share();
    if (!shared) {
        LetGo();
        return nullptr;
    }
    const SharedDirectory* raw = shared.get();
    // The deleter lets go of the directory before it frees the place. It uses this object, which
    // must therefore outlive every pointer handed out.
    return std::shared_ptr<const SharedDirectory>(
        raw, [this, held = std::move(shared)](const SharedDirectory*) mutable {
            held.reset();
            LetGo();
        });
}

void SharedDirectories::LetGo() {
    {
        std::lock_guard lock(mutex_);
        --held_;
    }
    room_.notify_one();
}

void SharedDirectories::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    room_.notify_all();
}
