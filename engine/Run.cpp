#include "engine/Run.h"

#include "core/Counters.h"
#include "core/RunState.h"
#include "engine/CountTree.h"
#include "engine/Walk.h"
#include "platform/fs.h"
#include "platform/names.h"
#include "report/Display.h"
#include "report/Logs.h"
#include "report/ReportWindow.h"

#include <cstdlib>
#include <stdexcept>

tthread1::tthread1(WindowThread& windowThread, std::string leftDir, std::string rightDir)
    : TThread(windowThread), leftDir_(std::move(leftDir)), rightDir_(std::move(rightDir)) {}

void tthread1::Execute() {
    FixLocalTimeOffset(); // every time of this run is packed with the offset of its start
    if (RunState.CountFirst)
        CountTree(leftDir_);
    ActiveWindow->SetGaugeMaxValue(100);
    ShowCounters();
    CompareTrees(leftDir_, rightDir_, ".");
}

namespace {

// The rules' patterns read once for the run; null when there are none. Throws RuleError for a
// pattern that cannot be read.
std::shared_ptr<const ExcludePatterns> Exclusions(const CompareRules& rules) {
    if (rules.exclude.empty())
        return nullptr;
    auto patterns = std::make_shared<ExcludePatterns>(SystemNameRules);
    for (const std::string& pattern : rules.exclude)
        patterns->Add(pattern);
    return patterns;
}

} // namespace

RunOwner::RunOwner(WindowThread& windowThread) : windowThread_(windowThread) {}

RunOwner::~RunOwner() {
    EndRun();
}

void RunOwner::EndRun() {
    Abandon(std::nullopt);
}

void RunOwner::StartRun(const RunRequest& request,
                        std::function<void(TThread& sender)> threadDone) {
    // An empty name would be taken as the root of the file system.
    if (request.leftDir.empty())
        throw std::invalid_argument("The directory to compare has no name");
    if (request.rightDir.empty())
        throw std::invalid_argument("The directory to compare with has no name");
    // A folder compared with itself would pass for its own copy.
    if (SameDirectory(request.leftDir, request.rightDir))
        throw std::invalid_argument(request.rightDir + ": the two trees are the same folder");
    std::shared_ptr<const ExcludePatterns> exclusions = Exclusions(request.rules); // may throw
    RunState.StopRequested = false;
    RunState.CountFirst = request.countFirst;
    RunState.Threads = request.threads;
    RunState.FromDisk = request.fromDisk;
    RunState.QuickMode = request.mode == CompareMode::Quick;
    RunState.Rules = request.rules;
    RunState.Exclusions = std::move(exclusions);
    for (const CounterInfo& counter : CounterTable)
        RunState.*counter.member = 0;
    RunState.PairsReadAhead = 0;
    RunState.PairsSeenAhead = 0;
    RunState.ResultLines = 0;
    RunState.ErrorLines = 0;
    RunState.ExcludedFiles = 0;
    RunState.ExcludedDirs = 0;
    RunState.FilesExtra = 0;
    RunState.DirsExtra = 0;
    RunState.Reasons = {};
    // The last run's worker has delivered its completion; its release may still be queued, and
    // with it that of its logs, which this run may open again.
    Release();
    ResetLogs(request.logName, request.errName);
    awake_.emplace();
    try {
        StartWorker(request, std::move(threadDone));
    } catch (...) { // no thread to be had: the logs are not kept from another run
        worker_.reset();
        awake_.reset();
        ReleaseLogs();
        throw;
    }
    active_ = true;
}

void RunOwner::StartWorker(const RunRequest& request,
                           std::function<void(TThread& sender)> threadDone) {
    worker_ = std::make_unique<tthread1>(windowThread_, request.leftDir, request.rightDir);
    worker_->OnFailure = [](const std::string& description) {
        ActiveWindow->ShowError(description);
    };
    worker_->OnTerminate = [this, done = std::move(threadDone)](TThread& sender) {
        active_ = false;
        done(sender);
        // The worker is still waiting for this call to return: it is released afterwards.
        windowThread_.Post([self = std::weak_ptr(self_)] {
            if (auto owner = self.lock())
                (*owner)->Release();
        });
    };
    worker_->Start();
}

void RunOwner::Release() {
    if (!worker_ || active_)
        return;
    worker_.reset(); // its thread is past its last call: the join is at once
    awake_.reset();
    ReleaseLogs();
}

bool RunOwner::Abandon(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!worker_)
        return true;
    RequestStop();
    windowThread_.Close();
    if (!deadline)
        worker_->WaitUntilFinished();
    else if (!worker_->WaitUntilFinished(*deadline))
        return false;
    worker_.reset();
    active_ = false;
    awake_.reset();
    ReleaseLogs();
    return true;
}

void RunOwner::EndWithWindow() {
    using namespace std::chrono_literals;
    if (!Abandon(std::chrono::steady_clock::now() + 1s))
        std::_Exit(0);
}

void RequestStop() {
    RunState.StopRequested = true;
}
