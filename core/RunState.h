#pragma once

#include "core/CompareRules.h"
#include "core/ExcludePatterns.h"
#include "core/ReasonSummary.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A counter that the worker alone writes while the display reads it from the window thread:
// one whole word each way, relaxed, so that a read never sees half a write.
class Counter {
public:
    int64_t value() const { return v_.load(std::memory_order_relaxed); }
    operator int64_t() const { return value(); }
    Counter& operator=(int64_t x) {
        v_.store(x, std::memory_order_relaxed);
        return *this;
    }
    // A single writer needs no read-modify-write instruction.
    Counter& operator+=(int64_t x) { return *this = value() + x; }
    Counter& operator++() { return *this += 1; }

private:
    std::atomic<int64_t> v_{0};
};

// A log file of the run, which the walks pass over: the name it has in its folder, and which file
// it is.
struct RunLogFile {
    std::string name;
    uint64_t volume = 0;
    uint64_t file = 0;
};

// The state of the comparison runs: one record for the whole process.
struct TRunState {
    Counter TotalFiles; // files of the left tree, counted by the pre-count
    Counter TotalBytes; // sum of the sizes of those files
    Counter TotalDirs;  // directories of the left tree, the top one included (pre-count)
    Counter FilesDone;  // left files dealt with: compared, without partner, in a missing directory
    Counter BytesDone;  // bytes dealt with: compared, or of files without partner
    Counter DirsDone;   // directories dealt with: walked, missing, or shadowed by a right file
    Counter FilesOK;    // file pairs without any difference
    Counter FilesDifferent; // file pairs whose contents differ
    Counter FilesDiffAttr;  // file pairs whose size or last-write time differ
    Counter FilesNotFound;  // left files without a partner, in missing directories too
    Counter DirsNotFound;   // left directories without a directory partner, nested ones included
    Counter IOErrors;       // file pairs of which a file cannot be opened
    Counter BytesCompared;  // bytes compared (in quick mode: the sizes of equal-sized pairs)
    std::atomic<int32_t> LastIOStatus{0}; // code of the last error-log line; never reset
    bool QuickMode = false;               // sizes and times only; fixed before the worker starts
    bool CountFirst = false;              // pre-count the left tree; fixed before the worker starts
    CompareRules Rules;                   // what is not to count as a difference; fixed likewise
    // The patterns of Rules.exclude, read once; null when there are none. Fixed likewise.
    std::shared_ptr<const ExcludePatterns> Exclusions;
    int Threads = 0;       // readers ahead of the walk: 0 the engine's choice, 1 none; fixed so too
    bool FromDisk = false; // read contents from the device, not from memory; fixed so too
    std::vector<RunLogFile> LogFiles; // the run's logs that are regular files; fixed so too
    Counter PairsReadAhead; // pairs whose contents readers ahead of the walk read; not shown
    Counter PairsSeenAhead; // of those, pairs the walk did not look up itself; not shown
    Counter ResultLines;    // lines written to the result log in this run; not shown
    Counter ErrorLines;     // lines written to the error log in this run; not shown
    Counter ExcludedFiles;  // files the rules left out, on either side; not shown
    Counter ExcludedDirs;   // folders the rules left out (what they hold is not counted); not shown
    Counter FilesExtra;     // files only on the right, with the rules' extra entries; not shown
    Counter DirsExtra;      // folders only on the right, likewise; not shown
    ReasonCounts Reasons;   // the run's result lines by reason; the worker's, read after the run
    std::atomic<bool> StopRequested{false}; // set by STOP, read by the walks and the block loop
};

extern TRunState RunState;

// True once STOP has been pressed during this run.
inline bool StopAsked() {
    return RunState.StopRequested.load(std::memory_order_relaxed);
}

// The status code of a file that cannot be opened.
inline constexpr int32_t ioStatusError = 32;
