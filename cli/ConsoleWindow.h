#pragma once

#include "cli/ConsoleOutput.h"
#include "cli/Progress.h"
#include "report/ReportWindow.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// The window of a run that has none. It keeps what the display calls publish, for the progress
// line; it sends each log's lines to the file named for it or, where none is, to a standard
// stream (result lines to standard output, error lines to standard error, ended by LF) or, with
// the streams taken by a JSON report, nowhere; and it counts them, and keeps the log files that
// the walk passed over.
class ConsoleWindow : public ReportWindow {
public:
    // Where the lines of a log go when no file is named for it.
    enum class Unnamed { ToStreams, Nowhere };
    // Whether each line written also goes to standard output as one JSON object.
    enum class Objects { None, PerLine };

    // logName, errName: the files of the two logs; "" where none is named. Becomes the window
    // that the logs and the display reach, until it is destroyed.
    ConsoleWindow(ConsoleOutput& console, std::string logName, std::string errName, Unnamed unnamed,
                  Objects objects = Objects::None);
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    void SetCounters(const CounterValues& values, bool ioError) override;
    void SetCurrentName(const std::string& name) override;
    void SetGaugeProgress(int) override {}
    // The worker sets the gauge's range once the pre-count, if any, is done: the walk begins.
    void SetGaugeMaxValue(int maxValue) override;
    void MoveLists(const std::string&, const std::string&) override {}
    // Only the pre-count moves the left list alone: the directory it counts.
    void MoveLeftList(const std::string& dir) override;
    void OpenLogs(const std::string& logName, const std::string& errName) override;
    void AppendLogLine(LogKind log, const std::string& text) override;
    void ShowError(const std::string& description) override { failure_ = description; }
    void FileReadFromMemory(const std::string& path) override;
    void LogFilePassedOver(const std::string& path) override;
    void ResultWritten(const ResultLine& line) override;
    void ErrorWritten(const std::string& path) override;

    // The pre-count is about to run: the progress line says so until the walk begins.
    void BeginCounting();
    ProgressState Progress() const;
    // The lines each log has had.
    long long ResultLines() const { return resultLines_; }
    long long ErrorLines() const { return errorLines_; }
    // The files of a run from the disk that were read from memory all the same, and the first.
    long long ReadFromMemory() const { return readFromMemory_; }
    std::string FirstReadFromMemory() const;
    // The run's own log files that the walk passed over, each once, in the order met.
    std::vector<std::string> LogFilesPassedOver() const;
    // Standard output or standard error lost its reader while lines were due there.
    bool ReaderGone() const { return readerGone_; }
    // The description of the failure that ended the run; empty when none did.
    const std::string& Failure() const { return failure_; }

private:
    bool Named(LogKind log) const {
        return !(log == LogKind::Result ? logName_ : errName_).empty();
    }
    // Writes to standard output; a reader that has had enough ends the run quietly.
    void WriteOutput(const std::string& text);

    ConsoleOutput& console_;
    const std::string logName_;
    const std::string errName_;
    const Unnamed unnamed_;
    const Objects objects_;
    mutable std::mutex mutex_;
    ProgressState progress_;
    std::atomic<long long> resultLines_{0};
    std::atomic<long long> errorLines_{0};
    std::atomic<bool> readerGone_{false};
    std::atomic<long long> readFromMemory_{0};
    std::string firstReadFromMemory_;     // under mutex_
    std::vector<std::string> passedOver_; // under mutex_
    std::string failure_;                 // window thread only
};
