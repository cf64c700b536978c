#include "report/Logs.h"

#include "core/RunState.h"
#include "platform/path.h"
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

std::string LogText(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Where the backslash is no separator, a name may hold one: it is escaped too, so that
        // every escaped name reads back to exactly one name. Where it is the separator, an escape
        // would read as one, so DEL, the only control byte a name can hold there, is written as
        // it is (it breaks no line).
        const bool backslashSeparates = PathSeparator == '\\';
        if (c < 0x20 || (!backslashSeparates && (c == 0x7F || c == '\\'))) {
            text += '\\';
            text += static_cast<char>('0' + (c >> 6));
            text += static_cast<char>('0' + ((c >> 3) & 7));
            text += static_cast<char>('0' + (c & 7));
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

void LogResult(const std::string& rel, CompareFlags flags) {
    if (flags == 0)
        return;
    ActiveWindow->AppendLogLine(LogKind::Result, StatusColumn(flags) + LogText(rel));
}

void LogReadError(int32_t code, const std::string& path) {
    RunState.LastIOStatus.store(code, std::memory_order_relaxed);
    ActiveWindow->AppendLogLine(LogKind::Error, "I/O Error reading " + LogText(path));
}
