#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

// What a process holds, as Linux shows it in /proc.

#include <dirent.h>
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
            ReadWholeFile(std::string("/proc/self/task/") + e->d_name + "/comm") == name)
            ++count;
    }
    if (d != nullptr)
        closedir(d);
    return count;
}
