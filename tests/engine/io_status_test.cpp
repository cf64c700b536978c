#include "core/RunState.h"
#include "tests/support/SnapshotWindow.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Records, in one sequence, each ShowCounters with its status and each error-log line that
// the worker writes.
class StatusWindow : public SnapshotWindow {
public:
    using SnapshotWindow::SnapshotWindow;
    void SetCounters(const CounterValues& values, bool ioError) override {
        note(ioError ? "I/O Error" : "OK");
        SnapshotWindow::SetCounters(values, ioError);
    }
    void AppendLogLine(LogKind log, const std::string& text) override {
        if (log == LogKind::Error)
            note("error line");
        SnapshotWindow::AppendLogLine(log, text);
    }
    std::vector<std::string> sequence() const {
        std::lock_guard lock(mutex_);
        return sequence_;
    }

private:
    void note(const char* what) {
        std::lock_guard lock(mutex_);
        sequence_.push_back(what);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> sequence_;
};

TEST(IOStatus, ShowsIOErrorFromTheFirstCountersAfterAnErrorLineOn) {
    RunState.LastIOStatus = 0; // as at the program's start
    TempTree left, right, logs;
    left.file("a", "same");
    left.fifo("pipe"); // a pair of FIFOs has equal sizes and cannot be opened
    right.file("a", "same");
    right.fifo("pipe");
    StatusWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    EXPECT_EQ(RunToEnd(window, left.root(), right.root()).completions, 1);
    EXPECT_EQ(AsWritten(logs.read("talvo.err")), "I/O Error reading " + left.path("pipe") +
                                                     "\r\nI/O Error reading " + right.path("pipe") +
                                                     "\r\n");
    EXPECT_EQ(AsWritten(logs.read("talvo.log")), "IOerr./pipe\r\n");

    // Before the first error line every status is OK, from the first counters after it on
    // every one is I/O Error.
    auto sequence = window.sequence();
    auto firstError = std::find(sequence.begin(), sequence.end(), "error line");
    ASSERT_NE(firstError, sequence.end());
    EXPECT_EQ(std::count(sequence.begin(), firstError, "I/O Error"), 0);
    auto after =
        std::find_if(firstError, sequence.end(), [](auto& s) { return s != "error line"; });
    ASSERT_NE(after, sequence.end());
    EXPECT_EQ(*after, "I/O Error");
    EXPECT_EQ(std::count(after, sequence.end(), "OK"), 0);

    // A later run without any failure still shows it, from its first counters on.
    TempTree same, copy;
    same.file("b", "x");
    copy.file("b", "x");
    StatusWindow later(logs.path("talvo.log"), logs.path("talvo.err"));
    EXPECT_EQ(RunToEnd(later, same.root(), copy.root()).completions, 1);
    EXPECT_EQ(logs.read("talvo.err"), "");
    auto laterSequence = later.sequence();
    ASSERT_FALSE(laterSequence.empty());
    EXPECT_EQ(std::count(laterSequence.begin(), laterSequence.end(), "OK"), 0);
    EXPECT_EQ(RunState.LastIOStatus, ioStatusError);
}

TEST(IOStatus, StaysOKWithoutAnErrorLine) {
    RunState.LastIOStatus = 0;
    TempTree same, copy, logs;
    same.file("b", "x");
    copy.file("b", "x");
    StatusWindow window(logs.path("talvo.log"), logs.path("talvo.err"));
    EXPECT_EQ(RunToEnd(window, same.root(), copy.root()).completions, 1);
    auto sequence = window.sequence();
    ASSERT_FALSE(sequence.empty());
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), "OK"),
              static_cast<long>(sequence.size()));
}

} // namespace
