// What the file services do alike on every system: the trust in a file's stamp, the fault seam's
// bookkeeping, a directory's full path, and the listings open on a thread, which end a cycle.

#include "platform/fs.h"

#include "platform/FaultSeam.h"
#include "platform/path.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>

namespace {

// The time step of the file system that gave a change time, as far as the time shows it: the
// largest power of ten that divides its part of a second, two seconds for a whole even second
// (FAT). Guessing a step too long only makes a file read once more.
int64_t TimeStepOf(int64_t changeTime) {
    const int64_t fraction = ((changeTime % 1000000000) + 1000000000) % 1000000000;
    if (fraction == 0)
        return 2000000000;
    int64_t step = 1;
    while (step < 100000000 && fraction % (step * 10) == 0)
        step *= 10;
    return step;
}

// Paths as the seam compares them: "/" and the system's separator alike, since a test names a
// file with "/" where the system may list it with its own.
bool SamePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == PathSeparator ? '/' : a[i];
        const char y = b[i] == PathSeparator ? '/' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// A fault that names a file or directory: which one, where, with what error. Set by a test
// between runs; `set` makes the check one relaxed load when there is none.
struct PathFault {
    std::atomic<bool> set{false};
    std::mutex mutex;
    std::string path;
    uint64_t offset = 0;
    int error = 0;

    void Set(const std::string& at, uint64_t where, int code) {
        std::lock_guard lock(mutex);
        path = at;
        offset = where;
        error = code;
        set.store(!at.empty());
    }
    int For(const std::string& at, uint64_t& where) {
        if (!set.load(std::memory_order_relaxed))
            return 0;
        std::lock_guard lock(mutex);
        where = offset;
        return SamePath(at, path) ? error : 0;
    }
};

PathFault readFault;
// What every read of a file throws, rather than fail as the device does: where, and what.
struct ThrownFault {
    std::atomic<bool> set{false};
    std::mutex mutex;
    std::string path, what;
} readThrow;
// What changes a file just before its last look, once.
struct LookChange {
    std::atomic<bool> set{false};
    std::mutex mutex;
    std::string path;
    std::function<void()> change;
    LookAt look = LookAt::Now;
} lookChange;
PathFault closeFault;
PathFault listingFault; // its offset: the entries given before the listing fails
PathFault writeFault;

} // namespace

bool UnchangedSince(const FileStamp& then, int64_t since, const FileStamp& now) {
    return then == now && then.changeTime + TimeStepOf(then.changeTime) <= since;
}

int ReadFaultOf(const std::string& path, uint64_t& offset) {
    if (readThrow.set.load(std::memory_order_relaxed)) {
        std::lock_guard lock(readThrow.mutex);
        if (SamePath(path, readThrow.path))
            throw std::runtime_error(readThrow.what);
    }
    return readFault.For(path, offset);
}

int CloseFaultOf(const std::string& path) {
    uint64_t unused = 0;
    return closeFault.For(path, unused);
}

int ListingFaultOf(const Directory& dir, int yielded) {
    if (!listingFault.set.load(std::memory_order_relaxed))
        return 0; // the path is built only where a fault may name it
    uint64_t after = 0;
    const int fault = listingFault.For(dir.path(), after);
    return static_cast<uint64_t>(yielded) >= after ? fault : 0;
}

int WriteFaultOf(const std::string& path, uint64_t& offset) {
    return writeFault.For(path, offset);
}

void SetReadFault(const std::string& path, uint64_t offset, int error) {
    readFault.Set(path, offset, error);
}

void SetReadThrow(const std::string& path, const std::string& what) {
    std::lock_guard lock(readThrow.mutex);
    readThrow.path = path;
    readThrow.what = what;
    readThrow.set.store(!path.empty());
}

std::atomic<int64_t> openDelayMicroseconds{0};

void SetOpenDelay(std::chrono::microseconds delay) {
    openDelayMicroseconds.store(delay.count());
}

void DelayOpen() {
    if (const int64_t delay = openDelayMicroseconds.load(std::memory_order_relaxed); delay > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
}

void SetChangeBeforeLook(const std::string& path, std::function<void()> change, LookAt look) {
    std::lock_guard lock(lookChange.mutex);
    lookChange.path = path;
    lookChange.change = std::move(change);
    lookChange.look = look;
    lookChange.set.store(!path.empty());
}

bool LookChangeSet() {
    return lookChange.set.load(std::memory_order_relaxed);
}

void ChangeBeforeLook(const std::string& path, LookAt look) {
    if (!LookChangeSet())
        return;
    std::function<void()> change;
    {
        std::lock_guard lock(lookChange.mutex);
        if (!lookChange.set.load() || lookChange.look != look || !SamePath(path, lookChange.path))
            return;
        change = std::move(lookChange.change);
        lookChange.set.store(false);
    }
    change();
}

void SetCloseFault(const std::string& path, int error) {
    closeFault.Set(path, 0, error);
}

void SetListingFault(const std::string& path, int after, int error) {
    listingFault.Set(path, static_cast<uint64_t>(after), error);
}

void SetWriteFault(const std::string& path, uint64_t offset, int error) {
    writeFault.Set(path, offset, error);
}

std::string Directory::NamesFrom(Top top) const {
    // The top (opened by its path) keeps that path with its separator; every other directory
    // its name, which its separator follows.
    const auto counted = [top](const Directory* d) {
        return d->parent_ != nullptr || top == Top::Included;
    };
    size_t length = 0;
    for (const Directory* d = this; d != nullptr && counted(d); d = d->parent_)
        length += d->name_.size() + (d->parent_ != nullptr ? 1 : 0);
    std::string path(length, PathSeparator);
    for (const Directory* d = this; d != nullptr && counted(d); d = d->parent_) {
        if (d->parent_ != nullptr)
            --length; // its separator
        length -= d->name_.size();
        path.replace(length, d->name_.size(), d->name_);
    }
    return path;
}

std::string Directory::path() const {
    return NamesFrom(Top::Included);
}

std::string Directory::PathFromTop() const {
    return NamesFrom(Top::Left);
}

namespace {

struct IdHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& id) const {
        return std::hash<uint64_t>{}(id.first * 0x9E3779B97F4A7C15u ^ id.second);
    }
};
using Listed = std::unordered_set<std::pair<uint64_t, uint64_t>, IdHash>;

// The directories listed on this thread now: a listing of one of them is a cycle. Looked up at
// once however deep the walk; made with the first listing and gone with the last, so that no
// thread's exit has it to destroy.
thread_local Listed* listedHere = nullptr;

} // namespace

void DirListing::Enter() {
    if (!IsOpen())
        return;
    id_ = Id();
    if (listedHere == nullptr)
        listedHere = new Listed();
    if (!listedHere->insert(id_).second) { // a cycle, through a link or a junction: list nothing
        ListNothing();
        return;
    }
    entered_ = true;
}

DirListing::~DirListing() {
    if (!entered_)
        return;
    listedHere->erase(id_);
    if (listedHere->empty()) {
        delete listedHere;
        listedHere = nullptr;
    }
}
