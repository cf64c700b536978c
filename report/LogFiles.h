#pragma once

#include "core/RunState.h"
#include "platform/fs.h"
#include "report/ReportWindow.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The files of a run's two logs, held open from the start of the run until its worker has
// finished. Every line goes through them, never through a name, so that nothing renamed, swapped
// in or typed into a box during the run can send a line elsewhere; and each is locked, so that no
// other run empties it or writes into it meanwhile.
class LogFiles {
public:
    // Opens the file of each log that has one (nullopt: that log has none), with one handle for
    // two names of one file, and locks it; then, once all are open, empties them. A file that
    // holds anything but a log's lines is not emptied. Throws IOError, with no file emptied: what
    // the system refuses, "in use by another run", and "exists and is not a TALVO log; not
    // overwritten".
    LogFiles(const std::optional<std::string>& logName, const std::optional<std::string>& errName);

    // Appends line, with its end, to the file of log, whole or not at all. Throws IOError.
    void Append(LogKind log, const std::string& line);
    // The regular files among them, which a walk passes over.
    std::vector<RunLogFile> RegularFiles() const;

private:
    std::vector<LogFile*> Distinct() const; // each file once

    std::shared_ptr<LogFile> result_; // null for a log without a file
    std::shared_ptr<LogFile> error_;  // the result log's own where both name one file
};

// Whether bytes, the start of a file, are how a log begins: with an error line, or with a result
// line's status column and the "." of its path.
bool BeginsALog(const std::string& bytes);
