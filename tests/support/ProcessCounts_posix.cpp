#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

// What a process holds, as Linux shows it in /proc.

#include <dirent.h>
#include <sstream>
#include <thread>

int OpenDescriptors() {
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d != nullptr && readdir(d) != nullptr)
        ++count;
    if (d != nullptr)
        closedir(d);
    return count - 3; // ".", ".." and the listing's own descriptor
}

namespace {

// A joined thread is still listed until the kernel has finished its exit, a while after the
// join returned on a loaded machine; but it is marked as exiting before the join can return.
bool Exiting(const std::string& task) {
    constexpr unsigned long ExitingFlag = 0x4; // the kernel's PF_EXITING
    const std::string stat = ReadWholeFile("/proc/self/task/" + task + "/stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return true; // gone while it was read
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int i = 0; i < 6; ++i) // state, parent, group, session, terminal, terminal group
        fields >> skipped;
    unsigned long flags = 0;
    fields >> flags;
    return (flags & ExitingFlag) != 0;
}

} // namespace

int ThreadsInProcess() {
    // ThreadSanitizer starts a helper thread of its own with the process's first thread: one
    // thread started and joined here first puts it there before anything is counted.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    // Threads take the name of the one that started them unless they name themselves, as the
    // threads of Qt's pool and of its test watchdog do.
    const std::string name = ReadWholeFile("/proc/self/comm");
    int count = 0;
    DIR* d = opendir("/proc/self/task");
    while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
        if (e->d_name[0] != '.' &&
            ReadWholeFile(std::string("/proc/self/task/") + e->d_name + "/comm") == name &&
            !Exiting(e->d_name))
            ++count;
    }
    if (d != nullptr)
        closedir(d);
    return count;
}
