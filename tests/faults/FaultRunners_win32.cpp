/*
 * Reports the run as skipped, without touching the trees.
 */
#include "tests/faults/FaultRunners.h"

RunResult RunBenchWithFailingRead(RunCase&, const std::string&) {
    return SkippedRun("strace, which fails the read, traces Linux processes only");
}
