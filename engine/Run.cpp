#include "engine/Run.h"

#include "engine/CountTree.h"
#include "engine/RunState.h"
#include "engine/Walk.h"
#include "report/Display.h"
#include "report/Logs.h"
#include "report/ReportWindow.h"

#include <memory>

tthread1::tthread1(WindowThread& windowThread, std::string leftDir, std::string rightDir)
    : TThread(windowThread), leftDir_(std::move(leftDir)), rightDir_(std::move(rightDir)) {}

void tthread1::Execute() {
    if (RunState.CountFirst)
        CountTree(leftDir_);
    ActiveWindow->SetGaugeMaxValue(100);
    ShowCounters();
    CompareTrees(leftDir_, rightDir_, ".");
}

void StartRun(bool quick, bool countFirst, const std::string& leftDir, const std::string& rightDir,
              const std::string& logName, const std::string& errName, WindowThread& windowThread,
              std::function<void(TThread& sender)> threadDone) {
    RunState.StopRequested = false;
    RunState.CountFirst = countFirst;
    RunState.QuickMode = quick;
    for (const CounterField& field : CounterFields)
        RunState.*field.counter = 0;
    ResetLogs(logName, errName);
    auto worker = std::make_unique<tthread1>(windowThread, leftDir, rightDir);
    worker->FreeOnTerminate = true;
    worker->OnTerminate = std::move(threadDone);
    worker->OnFailure = [](const std::string& description) {
        ActiveWindow->ShowError(description);
    };
    worker->Start();
    worker.release(); // running now: it releases itself after its completion
}

void RequestStop() {
    RunState.StopRequested = true;
}
