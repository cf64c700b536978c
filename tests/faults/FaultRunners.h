#pragma once

#include "tests/faults/FaultCase.h"

#include <string>
#include <vector>

// What one run of a row came to, however it was run.
struct RunResult {
    int completions = 0;             // completion notifications delivered
    std::vector<std::string> errors; // failures shown (or printed by talvo-bench)
    std::string counters;            // NonZeroCounters() after the run
    int exitCode = 0;                // talvo-bench's exit code
    std::string skip;                // why the row could not run here; empty when it ran
};

// In this process, through the engine.
RunResult RunInProcess(FaultCase& c, RunOptions options);

// In a forked child that has dropped to the unprivileged user `nobody` (65534) after the trees
// have been given to it, so that permissions stop what they would stop for any user. Runs in
// this process when it is not root; says why it skips when no such user can be had.
RunResult RunUnprivileged(FaultCase& c, RunOptions options);

// talvo-bench as a subprocess under strace, with the read of the third block of the left file
// `name` made to fail with EIO. strace's K (when=K) is found from a first traced run without the
// fault, so that the failing read is a file read and not a library load.
RunResult RunBenchWithFailingRead(FaultCase& c, const std::string& name);
