#pragma once

#include "core/CompareRules.h"
#include "platform/awake.h"
#include "platform/thread.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum class CompareMode {
    Full,  // times, sizes and, for equal sizes, the contents
    Quick, // times and sizes only
};

// What one run compares and where it writes.
struct RunRequest {
    CompareMode mode = CompareMode::Full;
    bool countFirst = false; // count the left tree before comparing
    std::string leftDir;     // full paths of the two top directories
    std::string rightDir;
    std::string logName; // the result log and the error log, emptied at the start
    std::string errName;
    CompareRules rules = {}; // what is not to count as a difference; none by default
    // Threads that read contents ahead of the walk: 0 leaves the number to the engine, 1 reads
    // every pair on the worker itself, as it reaches it. Results are the same whatever the number.
    int threads = 0;
    // Reads each pair from the device rather than from memory: what memory holds of both files
    // is written out if changed and dropped before they are read. A file whose pages cannot be
    // dropped is named to the window (ReportWindow::FileReadFromMemory).
    bool fromDisk = false;
};

// The worker of one run: holds the run's two directories, nothing else.
class tthread1 : public TThread {
public:
    tthread1(WindowThread& windowThread, std::string leftDir, std::string rightDir);

protected:
    void Execute() override;

private:
    const std::string leftDir_;
    const std::string rightDir_;
};

// The one owner of the runs' workers: it starts each, is asked for a stop, releases each once its
// completion has been delivered, and says what ending the window mid-run does. At most one worker
// exists at a time. While a worker exists the system is kept from suspending. Window thread
// only, which lives longer than any of its runs.
class RunOwner {
public:
    explicit RunOwner(WindowThread& windowThread);
    // Ends a run still going as EndRun does.
    ~RunOwner();
    RunOwner(const RunOwner&) = delete;
    RunOwner& operator=(const RunOwner&) = delete;

    // Prepares and starts a run on its own worker and returns at once. threadDone runs on the
    // window thread once the run has ended; a failure that ends the run early is first shown
    // through the active window's error box. The run's logs are held open until its worker has
    // finished. Throws, with no worker started, std::invalid_argument when a directory has no
    // name or both name one folder (before anything changes) and IOError when a log cannot be
    // opened. Only while no run is active.
    void StartRun(const RunRequest& request, std::function<void(TThread& sender)> threadDone);
    // From a successful start until the run's completion has been delivered.
    bool Active() const { return active_; }
    // A worker exists: running, or finished and not yet released.
    bool HoldsWorker() const { return worker_ != nullptr; }

    // The window has gone: the run, if any, is asked to stop and the window thread takes none of
    // its calls from now on, so that the worker winds down within a block without waiting for or
    // touching the window, and no completion is delivered. The worker is waited for up to one
    // second. One still caught in a system call after that (a hung network file system) is not
    // waited for: the process ends at once, with status 0, without running destructors. Every
    // log line is one write, so none is cut.
    void EndWithWindow();
    // As EndWithWindow, but waits for the worker however long it takes.
    void EndRun();

private:
    void StartWorker(const RunRequest& request, std::function<void(TThread& sender)> threadDone);
    // Releases a worker that has delivered its completion, and the logs of its run.
    void Release();
    // Stops the run and the window thread's calls; true once the worker has ended, by the
    // deadline if one is given.
    bool Abandon(std::optional<std::chrono::steady_clock::time_point> deadline);

    WindowThread& windowThread_;
    std::unique_ptr<tthread1> worker_;
    bool active_ = false;
    // From the start of a run until its worker is released, however the run ends.
    std::optional<SleepBlock> awake_;
    // Held by the release calls posted to the window thread, which may outlive this owner.
    std::shared_ptr<RunOwner*> self_ = std::make_shared<RunOwner*>(this);
};

// Asks the active run, if any, to stop; the next start clears the request. Any thread, any time.
void RequestStop();
