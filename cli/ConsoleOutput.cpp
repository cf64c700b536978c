/*
 * Serialises what threads write to standard output and standard error, so that log lines and the
 * progress line do not mix on a terminal. One mutex covers both the clearing of the progress line
 * and the write after it, and with them the flags that say whether that line is shown and whether
 * a stream's reader has gone.
 */
#include "cli/ConsoleOutput.h"

#include "platform/IOError.h"
#include "platform/escape.h"

namespace {

// Clears the line from the cursor to its end (ESC [ K).
constexpr const char* ClearToEnd = "\x1b[K";

} // namespace

ConsoleOutput::ConsoleOutput(bool progress)
    : progress_(progress), outputOnTerminal_(IsTerminal(ConsoleStream::Output)),
      onTerminal_{OnTerminal(ConsoleStream::Output), OnTerminal(ConsoleStream::Error)} {}

bool ConsoleOutput::Write(ConsoleStream stream, const std::string& lines) {
    std::lock_guard lock(mutex_);
    bool& gone = readerGone_[stream == ConsoleStream::Output ? 0 : 1];
    if (gone)
        return false;
    if (stream == ConsoleStream::Error || outputOnTerminal_)
        ClearShown();
    gone = !WriteToConsole(stream, lines);
    return !gone;
}

bool ConsoleOutput::WriteLogLine(ConsoleStream stream, const std::string& line) {
    const bool terminal = onTerminal_[stream == ConsoleStream::Output ? 0 : 1];
    // The LF is added after the escaping, so it reaches the terminal as a line end.
    return Write(stream, (terminal ? ScreenLine(line) : line) + "\n");
}

void ConsoleOutput::ShowProgress(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (!progress_)
        return;
    // Over the last one from its start; what is left of it, or of an echoed ^C, is cleared.
    try {
        progress_ = WriteToConsole(ConsoleStream::Error, "\r" + line + ClearToEnd);
    } catch (const IOError&) {
        progress_ = false;
    }
    // A false return and an IOError both leave progress_ false, and nothing sets it again: later
    // calls draw nothing.
    shown_ = progress_;
}

void ConsoleOutput::ClearProgress() {
    std::lock_guard lock(mutex_);
    ClearShown();
}

void ConsoleOutput::ClearShown() {
    if (!shown_)
        return;
    // Reset before the write, so that a clearing that fails is not tried again before the next
    // line.
    shown_ = false;
    try {
        WriteToConsole(ConsoleStream::Error, std::string("\r") + ClearToEnd);
    } catch (const IOError&) {
        progress_ = false;
    }
}
