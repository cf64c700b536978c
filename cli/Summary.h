#pragma once

// What talvo-check says at the end of a run: the summary for people, the JSON for scripts.

#include "core/Counters.h"
#include "core/ReasonSummary.h"
#include "engine/Run.h"
#include "report/Logs.h"

#include <string>
#include <vector>

// How a run ended.
enum class Outcome {
    Completed, // the walk went through to its end
    Stopped,   // Ctrl-C, SIGTERM, SIGHUP or a closed standard output stopped it
    Failed,    // a failure ended it early
};

// What a run came to, as its end reports it.
struct RunEnd {
    Outcome outcome = Outcome::Completed;
    std::string stoppedBy; // what stopped it ("Ctrl-C", "SIGTERM", "SIGHUP"); empty otherwise
    std::string failure;   // the failure's description, for a failed run
    RunRequest request;    // with the full paths of the two trees
    CounterValues counters{};
    long long resultLines = 0;
    long long errorLines = 0;
    // With RunRequest::fromDisk: the files read from memory all the same, and the first of them.
    long long readFromMemory = 0;
    std::string firstReadFromMemory;
    // The run's own log files that the walk passed over, by their full paths.
    std::vector<std::string> skippedLogs;
    // What the rules left out, and what they found only on the right.
    long long excludedFiles = 0, excludedDirs = 0;
    long long filesExtra = 0, dirsExtra = 0;
    ReasonCounts reasons; // the result lines by reason
    double seconds = 0;
    int exitStatus = 0; // the status the program ends with
};

// The thirteen counters with their captions, what the rules left out and found only on the
// right, a line for each log file of the run that the walk passed over, a sentence for each
// reason that many lines share, then a line that says how the run ended.
std::string SummaryText(const RunEnd& end);

// One JSON object on one line: "format" (this is format 1), "outcome", "left", "right", "mode",
// "countFirst", "ignoreDirTimes", "jobs" (null for the engine's choice), "fromDisk", "seconds",
// "resultLines", "errorLines", "readFromMemory" (null unless from the disk), "exitStatus",
// "failure" (null unless the run failed), "counters", named as the counter table names them, and
// "skippedLogs", the log files passed over; "counters" also holds "ExcludedFiles",
// "ExcludedDirs", "FilesExtra" and "DirsExtra"; "reasons", the result lines by reason; "advice",
// the summary's sentences; "rules", the rules of the run.
std::string JsonText(const RunEnd& end);
// The same members after "type":"summary", the last object of --json-lines.
std::string JsonSummaryLine(const RunEnd& end);

// One object of --json-lines for a result line: "type":"result", "path" (as the log writes it),
// "status", "reason", "left" and "right" ({"size","time"}: the size null for a folder, the time
// ISO 8601 with its offset; null for a side that has none), "timeDifference" (seconds, left
// minus right) and "firstDifferentByte", null where unknown.
std::string JsonResultLine(const ResultLine& line);
// For an error line: "type":"error", "path", the full path of what could not be read.
std::string JsonErrorLine(const std::string& path);

// text as a JSON string, quotes included. Bytes that are not UTF-8 become U+FFFD; the C0 and C1
// controls and DEL are written as \u escapes, so that the object can go to a terminal too.
std::string JsonString(const std::string& text);
