#pragma once

#include "core/Counters.h"

#include <string>

// The two logs of a run.
enum class LogKind { Result, Error };

// What the progress display writes into the window, what the logs read from it and where their
// lines go. Any thread may call it. A call publishes what it sets and returns without waiting for a
// paint; the window shows the newest state, each call's part of it whole.
class ReportWindow {
public:
    virtual ~ReportWindow() = default;

    // The thirteen counter boxes, then the status box when ioError ("I/O Error").
    virtual void SetCounters(const CounterValues& values, bool ioError) = 0;
    virtual void SetCurrentName(const std::string& name) = 0;
    virtual void SetGaugeProgress(int percent) = 0;
    virtual void SetGaugeMaxValue(int maxValue) = 0;
    // Moves both directory lists, or the left one only. A list whose directory has gone, or is no
    // directory, stays where it was, and nothing fails.
    virtual void MoveLists(const std::string& left, const std::string& right) = 0;
    virtual void MoveLeftList(const std::string& dir) = 0;

    // The texts of the Log File and Error Log File boxes as they are now, as bytes.
    virtual std::string LogName() = 0;
    virtual std::string ErrorLogName() = 0;

    // Where the logs go. A window leaves these as they are: a log is the file its box names,
    // emptied (or created) at the start under the name given then, and each line, given without
    // its end, is appended with CR LF to the file that the box names at that moment, in one open,
    // write and close. A window without log files takes the lines itself. Throw IOError.
    virtual void EmptyLog(LogKind log, const std::string& name);
    virtual void AppendLogLine(LogKind log, const std::string& text);

    // Shows a failure's description in the standard error box. Window thread only.
    virtual void ShowError(const std::string& description) = 0;

    // In a run that reads from the device: a file whose bytes came from memory all the same,
    // since what memory held of it could not be dropped. On the worker, in the walk's order.
    // The window, whose runs never ask for it, has nothing to show for it.
    virtual void FileReadFromMemory(const std::string& path) { (void)path; }
};

// The window that the logs and the display operations reach. Set once at start.
extern ReportWindow* ActiveWindow;
