// What the file services do alike on every system: the trust in a file's stamp, the fault seam's
// bookkeeping, and the listings open on a thread, which end a cycle.

#include "platform/fs.h"

#include "platform/FaultSeam.h"
#include "platform/path.h"

#include <atomic>
#include <mutex>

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
PathFault closeFault;
PathFault listingFault; // its offset: the entries given before the listing fails
PathFault writeFault;

} // namespace

bool UnchangedSince(const FileStamp& then, int64_t since, const FileStamp& now) {
    return then == now && then.changeTime + TimeStepOf(then.changeTime) <= since;
}

int ReadFaultOf(const std::string& path, uint64_t& offset) {
    return readFault.For(path, offset);
}

int CloseFaultOf(const std::string& path) {
    uint64_t unused = 0;
    return closeFault.For(path, unused);
}

int ListingFaultOf(const std::string& path, int yielded) {
    uint64_t after = 0;
    const int fault = listingFault.For(path, after);
    return static_cast<uint64_t>(yielded) >= after ? fault : 0;
}

int WriteFaultOf(const std::string& path, uint64_t& offset) {
    return writeFault.For(path, offset);
}

void SetReadFault(const std::string& path, uint64_t offset, int error) {
    readFault.Set(path, offset, error);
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

namespace {

thread_local DirListing* innermostListing = nullptr;

} // namespace

void DirListing::Enter() {
    if (!IsOpen())
        return;
    for (DirListing* l = innermostListing; l != nullptr; l = l->outer_) {
        if (SameDirectoryAs(*l)) { // a cycle, through a link or a junction: list nothing
            ListNothing();
            return;
        }
    }
    outer_ = innermostListing;
    innermostListing = this;
    entered_ = true;
}

DirListing::~DirListing() {
    if (entered_)
        innermostListing = outer_;
}
