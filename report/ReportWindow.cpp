#include "report/ReportWindow.h"

#include "platform/fs.h"

ReportWindow* ActiveWindow = nullptr;

void ReportWindow::EmptyLog(LogKind, const std::string& name) {
    CreateLogFile(name);
}

void ReportWindow::AppendLogLine(LogKind log, const std::string& text) {
    AppendToLogFile(log == LogKind::Result ? LogName() : ErrorLogName(), text + "\r\n");
}
