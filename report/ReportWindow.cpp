/*
 * Holds a run's log files for the window: OpenLogs brings them in, AppendLogLine passes lines to
 * them, and CloseLogs lets them go.
 */
#include "report/ReportWindow.h"

#include "report/LogFiles.h"

ReportWindow* ActiveWindow = nullptr;

ReportWindow::ReportWindow() = default;

ReportWindow::~ReportWindow() = default;

void ReportWindow::OpenLogs(const std::string& logName, const std::string& errName) {
    OpenLogFiles(logName, errName);
}

void ReportWindow::OpenLogFiles(const std::optional<std::string>& logName,
                                const std::optional<std::string>& errName) {
    // The last run's files go first: a run that opens one of them again locks it anew.
    logFiles_.reset();
    // If this throws, logFiles_ stays null: AppendLogLine then writes nothing and HeldLogFiles
    // returns an empty list.
    logFiles_ = std::make_unique<LogFiles>(logName, errName);
}

void ReportWindow::AppendLogLine(LogKind log, const std::string& text) {
    if (logFiles_)
        logFiles_->Append(log, text + "\r\n");
}

void ReportWindow::CloseLogs() {
    logFiles_.reset();
}

std::vector<RunLogFile> ReportWindow::HeldLogFiles() const {
    return logFiles_ ? logFiles_->RegularFiles() : std::vector<RunLogFile>{};
}
