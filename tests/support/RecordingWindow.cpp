#include "tests/support/RecordingWindow.h"

#include "engine/Run.h"

#include <dirent.h>

RecordingWindow::RecordingWindow(std::string logName, std::string errName)
    : logName_(std::move(logName)), errName_(std::move(errName)) {
    ActiveWindow = this;
}

RecordingWindow::~RecordingWindow() {
    if (ActiveWindow == this)
        ActiveWindow = nullptr;
}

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
    record("counters");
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

void RecordingWindow::MoveLists(const std::string& left, const std::string& right) {
    leftList = left;
    rightList = right;
    record("lists " + left + " " + right);
}

void RecordingWindow::MoveLeftList(const std::string& dir) {
    leftList = dir;
    record("left " + dir);
}

std::string RecordingWindow::LogName() {
    std::lock_guard lock(mutex_);
    return logName_;
}

std::string RecordingWindow::ErrorLogName() {
    std::lock_guard lock(mutex_);
    return errName_;
}

void RecordingWindow::ShowError(const std::string& description) {
    errors.push_back(description);
    record("error " + description);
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

RunOutcome RunToEnd(RecordingWindow& window, const std::string& left, const std::string& right,
                    RunOptions options) {
    CallLoop loop;
    RunOutcome outcome;
    bool done = false;
    size_t errorsBefore = window.errors.size();
    StartRun(options.quick, options.countFirst, left, right, window.LogName(),
             window.ErrorLogName(), loop, [&](TThread&) {
                 ++outcome.completions;
                 done = true;
             });
    loop.RunUntil([&] { return done; });
    // The worker releases itself through one more posted call; let it run so that nothing of
    // this run outlives the loop.
    loop.RunUntil([] { return TThread::LiveCount() == 0; });
    outcome.errors.assign(window.errors.begin() + static_cast<long>(errorsBefore),
                          window.errors.end());
    return outcome;
}

std::string CountersText() {
    std::string text;
    for (const CounterField& field : CounterFields)
        text += std::string(text.empty() ? "" : " ") + field.name + "=" +
                std::to_string((RunState.*field.counter).value());
    return text;
}

std::string NonZeroCounters() {
    std::string text;
    for (const CounterField& field : CounterFields) {
        if (int64_t value = RunState.*field.counter; value != 0)
            text += std::string(text.empty() ? "" : " ") + field.name + "=" + std::to_string(value);
    }
    return text;
}

int OpenDescriptors() {
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    while (d != nullptr && readdir(d) != nullptr)
        ++count;
    if (d != nullptr)
        closedir(d);
    return count - 3; // ".", ".." and the listing's own descriptor
}
