/*
 * Builds deep and unreadable trees through TempTree and measures memory for the leak check.
 * Sockets and mounts throw instead, so a row needing them cannot pass unnoticed.
 */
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

// Each level gets a one-byte file f: two levels of "d" make d/f and d/d/f; zero levels make
// nothing.
void MakeDeepChain(TempTree& tree, int levels, const std::string& name) {
    std::string dir;
    for (int level = 0; level < levels; ++level) {
        dir += (dir.empty() ? "" : "/") + name;
        tree.dir(dir);
        tree.file(dir + "/f", "x");
    }
}

void MakeDeepPair(RunCase& c, int levels, const std::string& name) {
    std::string dir;
    for (int level = 0; level < levels; ++level)
        dir += (dir.empty() ? "" : "/") + name;
    for (TempTree* t : {&c.left, &c.right}) {
        MakeDeepChain(*t, levels, name);
        // Both texts have four bytes, so only reading them tells the pair apart.
        t->file(dir + "/bottom", t == &c.left ? "left" : "rite");
        if (t == &c.left)
            t->file(dir + "/only-left", "ol");
        t->fifo(dir + "/pipe");
    }
}

// A non-empty reason makes the fault suite skip its volume rows before building them.
std::string WhyNoVolumeCanBeMounted() {
    return "Windows mounts no volume on a folder here";
}

void MountVolume(TempTree&, const std::string& rel) {
    throw std::runtime_error("mount on " + rel + ": " + WhyNoVolumeCanBeMounted());
}

void UnmountLazily(const std::string& path) {
    throw std::runtime_error("unmount " + path + ": " + WhyNoVolumeCanBeMounted());
}

void MakeUnreadable(TempTree& tree, const std::string& rel, Unreadable what) {
    // The contents are read before unopenable is called, so rel must still be readable here;
    // folder kinds change nothing.
    if (what == Unreadable::File || what == Unreadable::WriteOnlyFile)
        tree.unopenable(rel, tree.read(rel));
}

UnprivilegedRun RunWhereUnreadable(std::initializer_list<const TempTree*>,
                                   const std::function<std::string()>& body) {
    // The body runs in the calling process, so its changes stay visible to the caller.
    return {"", body()};
}

bool ReadersLookLast() {
    // False makes CompareEngines leave out its run with slow opens.
    return false;
}
