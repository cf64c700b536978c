/*
 * Counts the cores the scheduler lets this process use, and reads its processor-time clock.
 */
#include "platform/cores.h"

#include <ctime>
#include <sched.h>
#include <thread>

int CoresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // Reached, for one, where the kernel's mask is wider than cpu_set_t.
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? static_cast<int>(all) : 1;
}

int64_t ProcessCpuNanoseconds() {
    struct timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return int64_t(used.tv_sec) * 1000000000 + used.tv_nsec;
}
