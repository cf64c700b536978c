/*
 * Turns what a run finds into log lines and sends them through ActiveWindow, while RunState keeps
 * the counts. ResetLogs must come first and ReleaseLogs last. In between, LogResult and
 * LogReadError write a line before counting it, so one whose write throws is neither counted nor
 * announced to the window.
 */
#include "report/Logs.h"

#include "core/RunState.h"
#include "report/ReportWindow.h"

void ResetLogs(const std::string& logName, const std::string& errName) {
    // Cleared before opening, so that a throw from OpenLogs leaves no file of the last run in the
    // list.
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
    // Later marks overwrite earlier ones, so the order matters: cfLeftSmaller with cfLeftNewer
    // gives "< N  ", differing contents replace the size mark, and "IOerr" replaces the whole
    // column before cfExtra puts '+' first.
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
    if (flags & cfExtra)
        column[0] = '+';
    return column;
}

namespace {

// Why the line was written, from the bits and the two sides' times.
LineReason ReasonOf(CompareFlags flags, const ResultDetail& detail) {
    LineFacts facts{.flags = flags, .extra = (flags & cfExtra) != 0, .noPartner = detail.noPartner};
    if (detail.left != nullptr && detail.right != nullptr) {
        facts.leftUtc = detail.left->utcTime;
        facts.rightUtc = detail.right->utcTime;
    }
    // Every written line has its bits, so it has a reason.
    return ReasonFor(facts, RunState.Rules.time).value_or(LineReason{Reason::Time});
}

} // namespace

void LogResult(const std::string& rel, CompareFlags flags, const ResultDetail& detail) {
    if (flags == 0)
        return;
    const LineReason reason = ReasonOf(flags, detail);
    ActiveWindow->AppendLogLine(LogKind::Result, StatusColumn(flags) + LogText(rel));
    ++RunState.ResultLines;
    RunState.Reasons.Add(reason);
    ActiveWindow->ResultWritten({rel, flags, reason, detail});
}

void LogReadError(int32_t code, const std::string& path) {
    // Stored before the append, so the status stands even when the error log cannot be written.
    RunState.LastIOStatus.store(code, std::memory_order_relaxed);
    ActiveWindow->AppendLogLine(LogKind::Error, "I/O Error reading " + LogText(path));
    ++RunState.ErrorLines;
    ActiveWindow->ErrorWritten(path);
}
