/*
 * Recognises the run's logs in two steps, by name and then by file identity, both against
 * RunState.LogFiles, and tells the window of those passed over.
 */
#include "engine/OwnLogs.h"

#include "core/RunState.h"
#include "report/ReportWindow.h"

namespace {

// ASCII letters alike in either case: a file system that ignores case lists a log under any.
bool SameNameAnyCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool IsOwnLog(Directory& dir, const std::string& name) {
    for (const RunLogFile& log : RunState.LogFiles) {
        FileStamp stamp;
        // The stamp is tested against every log, so a name matching one log but linked to another
        // still counts; a failed lookup tries the next.
        if (SameNameAnyCase(name, log.name) && dir.StampOf(name, stamp) && IsOwnLog(stamp))
            return true;
    }
    return false;
}

bool IsOwnLog(const FileStamp& stamp) {
    for (const RunLogFile& log : RunState.LogFiles)
        if (stamp.volume == log.volume && stamp.file == log.file)
            return true;
    return false;
}

void PassOverOwnLog(const std::string& path) {
    ActiveWindow->LogFilePassedOver(path);
}
