#pragma once

#include "tests/support/RecordingWindow.h"

#include <mutex>
#include <vector>

// A recording window that also keeps what every ShowCounters set, in call order: the n-th
// snapshot belongs to the n-th "counters" event.
class SnapshotWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;

    struct Snapshot {
        CounterValues values;
        bool ioError;
    };

    void SetCounters(const CounterValues& values, bool ioError) override {
        {
            std::lock_guard lock(mutex_);
            snapshots_.push_back({values, ioError});
        }
        RecordingWindow::SetCounters(values, ioError);
    }

    std::vector<Snapshot> snapshots() const {
        std::lock_guard lock(mutex_);
        return snapshots_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Snapshot> snapshots_;
};
