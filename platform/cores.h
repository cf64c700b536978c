#pragma once

#include <cstdint>

// The cores this process may run on now: those the system lets it use (its affinity, as taskset
// or a container sets it), at least 1.
int CoresAvailable();

// The processor time all threads of this process have used so far, in nanoseconds.
int64_t ProcessCpuNanoseconds();
