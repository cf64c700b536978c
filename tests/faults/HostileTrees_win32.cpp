#include "tests/faults/HostileTrees.h"

// The hostile trees on Windows: TempTree reaches every entry by its \\?\ path, at any length.

#include <windows.h>

#include <psapi.h>

#include <stdexcept>

long ResidentKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

void MakeSocket(const std::string& path) {
    throw std::runtime_error("socket " + path + ": a Windows folder holds no sockets");
}

void MakeDeepPair(RunCase& c, int levels, const std::string& name) {
    for (TempTree* t : {&c.left, &c.right}) {
        std::string dir;
        for (int level = 0; level < levels; ++level) {
            dir += (dir.empty() ? "" : "/") + name;
            t->dir(dir);
            t->file(dir + "/f", "x");
        }
        t->file(dir + "/bottom", t == &c.left ? "left" : "rite");
        if (t == &c.left)
            t->file(dir + "/only-left", "ol");
        t->fifo(dir + "/pipe");
    }
}
