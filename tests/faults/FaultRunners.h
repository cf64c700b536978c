#pragma once

#include "tests/faults/HostileTrees.h"

#include <functional>
#include <string>
#include <vector>

// A run that could not be made here, for the reason given; a run that failed as description says.
RunResult SkippedRun(std::string reason);
RunResult FailedRun(std::string description);

// In a forked child that has dropped to the unprivileged user `nobody` (65534) after the trees
// have been given to it, so that permissions stop what they would stop for any user. Runs in
// this process when it is not root; says why it skips when no such user can be had.
RunResult RunUnprivileged(RunCase& c, RunOptions options);

// talvo-bench as a subprocess under strace (Linux only: skipped elsewhere), with the read of the
// third block of the left file `name` made to fail with EIO. strace's K (when=K) is found from a
// first traced run without the fault, so that the failing read is a file read and not a library
// load.
RunResult RunBenchWithFailingRead(RunCase& c, const std::string& name);

// Changes, renames or removes a file at once, or, where the system refuses it while another open
// holds the file (Windows, while a reader ahead of the walk still reads it), as soon as that open
// is gone: a test of what the walk then meets, not of when the readers let go.
void WhenFree(const std::function<void()>& act);
