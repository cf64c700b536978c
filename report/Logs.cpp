#include "report/Logs.h"

#include "core/RunState.h"
#include "report/ReportWindow.h"

void ResetLogs(const std::string& logName, const std::string& errName) {
    RunState.LogFiles.clear();
    ActiveWindow->OpenLogs(logName, errName);
    RunState.LogFiles = ActiveWindow->HeldLogFiles();
}

void ReleaseLogs() {
    RunState.LogFiles.clear();
    if (ActiveWindow)
        ActiveWindow->CloseLogs();
}

std::string StatusColumn(CompareFlags flags) {
    std::string column(5, ' ');
    if (flags & cfNotFound)
        column[0] = '!';
    if (flags & cfLeftSmaller)
        column[0] = '<';
    if (flags & cfLeftLarger)
        column[0] = '>';
    if (flags & cfLeftNewer)
        column[2] = 'N';
    if (flags & cfLeftOlder)
        column[2] = 'O';
    if (flags & cfContentDiffers) {
        column[0] = '<';
        column[1] = '>';
    }
    if (flags & cfIOError)
        column = "IOerr";
    return column;
}

void LogResult(const std::string& rel, CompareFlags flags) {
    if (flags == 0)
        return;
    ActiveWindow->AppendLogLine(LogKind::Result, StatusColumn(flags) + LogText(rel));
    ++RunState.ResultLines;
}

void LogReadError(int32_t code, const std::string& path) {
    RunState.LastIOStatus.store(code, std::memory_order_relaxed);
    ActiveWindow->AppendLogLine(LogKind::Error, "I/O Error reading " + LogText(path));
    ++RunState.ErrorLines;
}
