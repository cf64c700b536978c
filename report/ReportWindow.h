#pragma once

#include "core/Counters.h"

#include <string>

// What the progress display writes into the window and what the logs read from it. Any thread
// may call it. A call publishes what it sets and returns without waiting for a paint; the window
// shows the newest state, each call's part of it whole.
class ReportWindow {
public:
    virtual ~ReportWindow() = default;

    // The thirteen counter boxes, then the status box when ioError ("I/O Error").
    virtual void SetCounters(const CounterValues& values, bool ioError) = 0;
    virtual void SetCurrentName(const std::string& name) = 0;
    virtual void SetGaugeProgress(int percent) = 0;
    virtual void SetGaugeMaxValue(int maxValue) = 0;
    // Moves both directory lists, or the left one only; each path already checked to exist.
    virtual void MoveLists(const std::string& left, const std::string& right) = 0;
    virtual void MoveLeftList(const std::string& dir) = 0;

    // The texts of the Log File and Error Log File boxes as they are now, as bytes.
    virtual std::string LogName() = 0;
    virtual std::string ErrorLogName() = 0;

    // Shows a failure's description in the standard error box. Window thread only.
    virtual void ShowError(const std::string& description) = 0;
};

// The window that the logs and the display operations reach. Set once at start.
extern ReportWindow* ActiveWindow;
