/*
 * Stands in for the program's window and keeps what it is told as lines of text in one event list,
 * often with the latest value in a field as well. RunToEnd drives a whole run against it: it
 * starts the run, turns a loop until the run is over and its worker gone, then gathers
 * completions, new errors and counters. The counters come from the global RunState, and the window
 * is registered in the global ActiveWindow while it lives.
 */
#include "tests/support/RecordingWindow.h"

#include "engine/Run.h"
#include "platform/fs.h"
#include "tests/support/TempTree.h"

#include <chrono>
#include <thread>

RecordingWindow::RecordingWindow(std::string logName, std::string errName)
    : logName_(std::move(logName)), errName_(std::move(errName)) {
    ActiveWindow = this;
}

RecordingWindow::~RecordingWindow() {
    // A window made later may have taken the place; destroying the older one must not unregister
    // it.
    if (ActiveWindow == this)
        ActiveWindow = nullptr;
}

// The lock covers the list alone. onRecord is called after it is released, so the callback can
// itself call events() or clearEvents().
void RecordingWindow::record(std::string event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    if (onRecord)
        onRecord(event);
}

void RecordingWindow::SetCounters(const CounterValues& values, bool status) {
    counters = values;
    ioError = status;
    // With values 3 and 0 and the status set, the event reads "counters 3 0 io"; without
    // withValues it is "counters" whatever they are.
    if (!withValues) {
        record("counters");
        return;
    }
    std::string event = "counters";
    for (int64_t value : values) {
        event += ' ';
        event += std::to_string(value);
    }
    record(event + (status ? " io" : ""));
}

void RecordingWindow::SetCurrentName(const std::string& name) {
    currentName = name;
    record("name " + name);
}

void RecordingWindow::SetGaugeProgress(int percent) {
    gauge = percent;
    record("gauge " + std::to_string(percent));
}

void RecordingWindow::SetGaugeMaxValue(int maxValue) {
    gaugeMax = maxValue;
    record("max " + std::to_string(maxValue));
}

// Directories as a test expects them on any system: "/" between levels.
void RecordingWindow::MoveLists(const std::string& left, const std::string& right) {
    // Returns before the fields are set too, so leftList and rightList keep their old values while
    // lists are not recorded.
    if (!recordLists)
        return;
    leftList = AsWritten(left);
    rightList = AsWritten(right);
    record("lists " + leftList + " " + rightList);
}

void RecordingWindow::MoveLeftList(const std::string& dir) {
    if (!recordLists)
        return;
    leftList = AsWritten(dir);
    record("left " + leftList);
}

// Returns a copy made under the lock, so a name that setLogNames is replacing is not read half
// changed.
std::string RecordingWindow::LogName() const {
    std::lock_guard lock(mutex_);
    return logName_;
}

std::string RecordingWindow::ErrorLogName() const {
    std::lock_guard lock(mutex_);
    return errName_;
}

void RecordingWindow::ShowError(const std::string& description) {
    errors.push_back(description);
    record("error " + description);
}

void RecordingWindow::FileReadFromMemory(const std::string& path) {
    record("memory " + path);
}

void RecordingWindow::LogFilePassedOver(const std::string& path) {
    record("passed " + AsWritten(path));
}

void RecordingWindow::setLogNames(std::string logName, std::string errName) {
    std::lock_guard lock(mutex_);
    logName_ = std::move(logName);
    errName_ = std::move(errName);
}

std::vector<std::string> RecordingWindow::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void RecordingWindow::clearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

RunResult RunToEnd(RecordingWindow& window, const std::string& left, const std::string& right,
                   RunOptions options) {
    WaitForTheStampClock();
    // Declared before runs, so it is destroyed after it and still exists while the owner of the
    // run is torn down.
    CallLoop loop;
    RunOwner runs(loop);
    RunResult outcome;
    // Needs a value before the callback increments it; a run that never starts then reports 0.
    outcome.completions = 0;
    // A window may serve several runs: if it already holds two errors, only those from index 2 on
    // belong to this one.
    size_t errorsBefore = window.errors.size();
    const RunRequest request{
        .mode = options.quick ? CompareMode::Quick : CompareMode::Full,
        .countFirst = options.countFirst,
        .leftDir = left,
        .rightDir = right,
        .logName = window.LogName(),
        .errName = window.ErrorLogName(),
        .rules = options.rules,
        .threads = options.threads,
        .fromDisk = options.fromDisk,
    };
    try {
        runs.StartRun(request, [&](TThread&) { ++*outcome.completions; });
    } catch (const std::exception& e) { // no run: nothing to wait for
        // A refused start becomes an ordinary result, with the exception's text as its only error,
        // so a test can check it like other outcomes.
        outcome.errors.push_back(e.what());
        outcome.counters = NonZeroCounters();
        return outcome;
    }
    loop.RunUntil([&] { return !runs.Active(); });
    // A second completion would come through the loop as well: let what is queued run.
    loop.RunUntil([&] { return !runs.HoldsWorker(); });
    outcome.errors.assign(window.errors.begin() + static_cast<long>(errorsBefore),
                          window.errors.end());
    outcome.counters = NonZeroCounters();
    return outcome;
}

std::string CountersText() {
    std::string text;
    for (const CounterInfo& counter : CounterTable)
        text += std::string(text.empty() ? "" : " ") + counter.name + "=" +
                std::to_string((RunState.*counter.member).value());
    return text;
}

// Like CountersText but without the zeros: values 0 and 3 give only the second pair, and all zeros
// give an empty string.
std::string NonZeroCounters() {
    std::string text;
    for (const CounterInfo& counter : CounterTable) {
        if (int64_t value = RunState.*counter.member; value != 0)
            text +=
                std::string(text.empty() ? "" : " ") + counter.name + "=" + std::to_string(value);
    }
    return text;
}

int TestThreads = 0;

// Returns once the stamp clock is strictly past the system time read on entry; an equal reading
// keeps it waiting, in steps of a millisecond.
void WaitForTheStampClock() {
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    while (StampClockNow() <= now)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
