#pragma once

#include "core/Counters.h"
#include "core/RunState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The two logs of a run.
enum class LogKind { Result, Error };

class LogFiles;
struct ResultLine; // report/Logs.h

// What the progress display writes into the window and where the logs' lines go. Any thread may
// call it. A call publishes what it sets and returns without waiting for a paint; the window
// shows the newest state, each call's part of it whole.
class ReportWindow {
public:
    ReportWindow();
    virtual ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    // The thirteen counter boxes, then the status box when ioError ("I/O Error").
    virtual void SetCounters(const CounterValues& values, bool ioError) = 0;
    virtual void SetCurrentName(const std::string& name) = 0;
    virtual void SetGaugeProgress(int percent) = 0;
    virtual void SetGaugeMaxValue(int maxValue) = 0;
    // Moves both directory lists, or the left one only. A list whose directory has gone, or is no
    // directory, stays where it was, and nothing fails.
    virtual void MoveLists(const std::string& left, const std::string& right) = 0;
    virtual void MoveLeftList(const std::string& dir) = 0;

    // Where the logs go. A window leaves these as they are: its logs are the files named at the
    // start of a run, opened then and held until CloseLogs (LogFiles), and each line, given
    // without its end, goes with CR LF into the file of its log, whole or not at all. A window
    // without log files takes the lines itself. Throw IOError.
    virtual void OpenLogs(const std::string& logName, const std::string& errName);
    virtual void AppendLogLine(LogKind log, const std::string& text);
    // Lets the log files go, unlocked and closed: the run's worker has finished.
    void CloseLogs();
    // The log files held that are regular files, which the walks pass over.
    std::vector<RunLogFile> HeldLogFiles() const;

    // Shows a failure's description in the standard error box. Window thread only.
    virtual void ShowError(const std::string& description) = 0;

    // In a run that reads from the device: a file whose bytes came from memory all the same,
    // since what memory held of it could not be dropped. On the worker, in the walk's order.
    // The window, whose runs never ask for it, has nothing to show for it.
    virtual void FileReadFromMemory(const std::string& path) { (void)path; }
    // A log file of the run, at path, that the walk passed over rather than compare it with
    // itself as the run writes it; once for each place the walk met it, pre-count included. On
    // the worker. The window has nothing to show for it.
    virtual void LogFilePassedOver(const std::string& path) { (void)path; }
    // A result line, and an error line naming path, just written, for a window that reports more
    // of each than the log (one JSON object a line). On the worker, in the order of the lines.
    virtual void ResultWritten(const ResultLine& line) { (void)line; }
    virtual void ErrorWritten(const std::string& path) { (void)path; }

protected:
    // Opens and holds the files of the logs that have one (nullopt: none), as OpenLogs does.
    void OpenLogFiles(const std::optional<std::string>& logName,
                      const std::optional<std::string>& errName);

private:
    std::unique_ptr<LogFiles> logFiles_; // set on the window thread while no worker runs
};

// The window that the logs and the display operations reach. Set once at start.
extern ReportWindow* ActiveWindow;
