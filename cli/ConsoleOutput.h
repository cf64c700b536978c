#pragma once

#include "platform/console.h"

#include <mutex>
#include <string>

// Standard output and standard error as talvo-check writes them: whole lines, each in one write,
// and while standard error is a terminal, one progress line at its foot, cleared before any
// other line is written to that terminal. Any thread.
class ConsoleOutput {
public:
    // progress: whether the progress line is drawn at all.
    explicit ConsoleOutput(bool progress);

    // Writes whole lines to the stream. False once the stream's reader has gone: nothing is
    // written from then on. Throws IOError for any other failure.
    bool Write(ConsoleStream stream, const std::string& lines);
    // Writes one line of a log, as the log has it, ended by LF: byte for byte to a file or a
    // pipe, which scripts read; to a terminal with what it would act on escaped (ScreenLine).
    // Returns and throws as Write does.
    bool WriteLogLine(ConsoleStream stream, const std::string& line);
    // Draws line in place of the progress line; a failure only ends the drawing.
    void ShowProgress(const std::string& line);
    void ClearProgress();

private:
    // Puts the cursor back at the start of an empty progress line. Caller holds mutex_.
    void ClearShown();

    std::mutex mutex_;
    bool progress_;
    const bool outputOnTerminal_; // a line to standard output is drawn on the same screen
    const bool onTerminal_[2];    // each stream goes to a terminal, of any kind
    bool shown_ = false;          // a progress line is on the screen
    bool readerGone_[2] = {false, false};
};
