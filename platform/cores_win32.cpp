/*
 * Counts the bits of the process's affinity mask, and adds up its kernel and user time.
 */
#include "platform/cores.h"

#include <windows.h>

#include <bit>
#include <thread>

int CoresAvailable() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
    // The mask is 0 where the process has threads in several processor groups.
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? static_cast<int>(all) : 1;
}

int64_t ProcessCpuNanoseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& t) {
        return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) |
                                    t.dwLowDateTime);
    };
    // A FILETIME tick is 100 ns: 2 kernel and 3 user ticks give 500.
    return (ticks(kernel) + ticks(user)) * 100;
}
