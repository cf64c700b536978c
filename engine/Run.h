#pragma once

#include "platform/thread.h"

#include <functional>
#include <string>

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

// Prepares and starts a run on its own worker and returns at once. threadDone is raised on the
// window thread once the run has ended; a failure that ends the run early is first shown through
// the active window's error box. Throws IOError, with no worker started, when a log cannot be
// created.
void StartRun(bool quick, bool countFirst, const std::string& leftDir, const std::string& rightDir,
              const std::string& logName, const std::string& errName, WindowThread& windowThread,
              std::function<void(TThread& sender)> threadDone);

// Asks the active run, if any, to stop; the next StartRun clears the request.
void RequestStop();
