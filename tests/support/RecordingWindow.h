#pragma once

#include "core/Counters.h"
#include "platform/CallLoop.h"
#include "report/ReportWindow.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A window that records what it is asked to show, as one line per call:
// "counters", "name NAME", "gauge P", "max M", "lists LEFT RIGHT", "left DIR", "error TEXT",
// "memory PATH" (a file read from memory in a run that asked for the device), "passed PATH" (a
// log file of the run that the walk passed over). With
// withValues, "counters" is followed by the thirteen values and the I/O status.
class RecordingWindow : public ReportWindow {
public:
    RecordingWindow(std::string logName = {}, std::string errName = {});
    ~RecordingWindow() override; // no longer the active window

    void SetCounters(const CounterValues& values, bool ioError) override;
    void SetCurrentName(const std::string& name) override;
    void SetGaugeProgress(int percent) override;
    void SetGaugeMaxValue(int maxValue) override;
    void MoveLists(const std::string& left, const std::string& right) override;
    void MoveLeftList(const std::string& dir) override;
    void ShowError(const std::string& description) override;
    void FileReadFromMemory(const std::string& path) override;
    void LogFilePassedOver(const std::string& path) override;

    // The log names that a run started through RunToEnd takes, and new ones for the next.
    std::string LogName() const;
    std::string ErrorLogName() const;
    void setLogNames(std::string logName, std::string errName);
    // Called with each event line right after it is recorded, on the thread that made the call
    // (the worker for everything but "error"), so that a test can act at a chosen point of a run.
    std::function<void(const std::string& event)> onRecord;
    std::vector<std::string> events() const;
    void clearEvents();

    bool withValues = false;
    // False: list moves are passed over, neither kept nor recorded (a run over a very deep tree,
    // whose full paths would make them cost the square of its depth).
    bool recordLists = true;

    // The state after the newest call of each kind.
    CounterValues counters{};
    bool ioError = false;
    std::string currentName;
    int gauge = 0;
    int gaugeMax = 0;
    std::string leftList, rightList;
    std::vector<std::string> errors;

private:
    void record(std::string event);

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::string logName_, errName_;
};

// What one run came to, however it was run.
struct RunResult {
    std::optional<int> completions;  // completion notifications delivered, where they can be seen
    std::vector<std::string> errors; // failures shown in the error box (or printed by a program)
    std::string counters;            // NonZeroCounters() after the run
    int exitCode = 0;                // a program's exit code
    std::string skip;                // why the run could not be made here; empty when it ran
};

// The readers ahead of the walk that runs in tests take unless they say otherwise: 0, the
// engine's choice; a test program given --threads=N takes N.
extern int TestThreads;

struct RunOptions {
    bool quick = false;
    bool countFirst = false;
    CompareRules rules = {};
    int threads = TestThreads; // as RunRequest::threads
    bool fromDisk = false;
};

// Starts a run into window's log names and runs the window thread's calls until its completion.
// A start that fails is a result with no completion and the failure as its error.
RunResult RunToEnd(RecordingWindow& window, const std::string& left, const std::string& right,
                   RunOptions options = {});

// The thirteen counters by name, for readable failures: "FilesDone=3 FilesOK=2 ...".
std::string CountersText();
// The counters that are not 0, by name: "FilesDone=3 FilesOK=2". Comparing this whole text
// checks that every other counter is 0 as well.
std::string NonZeroCounters();
// Waits until files made before the call count as unchanged to a run that starts after it: the
// readers ahead of a walk trust what they read only of files changed before the moment they
// began, on the clock the file system stamps changes with.
void WaitForTheStampClock();
// Descriptors (handles on Windows) open in this process now.
int OpenDescriptors();
// Threads of this process now, but those that named themselves (Qt's own).
int ThreadsInProcess();
