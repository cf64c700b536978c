#pragma once

#include "report/ReportWindow.h"

#include <mutex>
#include <string>

// What the display calls of a run last asked the window to show. The worker writes it and goes on;
// the window thread takes it at its next refresh. Each part carries a change mark, so that a
// refresh touches only the boxes that have something new to show.
struct DisplaySet {
    CounterValues counters{}; // the thirteen counters, Edit5 to Edit17
    bool ioError = false;     // "I/O Error" for the status box, with the counters
    bool countersChanged = false;
    std::string currentName; // bytes
    bool nameChanged = false;
    int gaugePercent = 0;
    bool gaugeChanged = false;
    int gaugeMax = 100;
    bool gaugeMaxChanged = false;
    std::string leftDir; // bytes, already checked to exist when published
    bool leftChanged = false;
    std::string rightDir;
    bool rightChanged = false;
};

// The newest DisplaySet under one mutex: a writer changes it as a whole, and a reader takes it as
// a whole, so the window never shows half of one call and half of the next.
class PublishedDisplay {
public:
    template <class Change> void Update(Change change) {
        std::lock_guard lock(mutex_);
        change(set_);
    }
    // The newest set with its change marks; clears the marks.
    DisplaySet Take() {
        std::lock_guard lock(mutex_);
        DisplaySet taken = set_;
        set_.countersChanged = set_.nameChanged = set_.gaugeChanged = false;
        set_.gaugeMaxChanged = set_.leftChanged = set_.rightChanged = false;
        return taken;
    }

private:
    std::mutex mutex_;
    DisplaySet set_;
};
