#include "cli/ConsoleOutput.h"

#include "platform/IOError.h"

ConsoleOutput::ConsoleOutput(bool progress)
    : progress_(progress), outputOnTerminal_(IsTerminal(ConsoleStream::Output)) {}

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

void ConsoleOutput::ShowProgress(const std::string& line, size_t columns) {
    std::lock_guard lock(mutex_);
    if (!progress_)
        return;
    // The line is drawn over the last one from its start; blanks cover what was longer.
    std::string drawn = "\r" + line;
    if (columns < shownWidth_)
        drawn += std::string(shownWidth_ - columns, ' ') + "\r" + line;
    try {
        progress_ = WriteToConsole(ConsoleStream::Error, drawn);
    } catch (const IOError&) {
        progress_ = false;
    }
    shownWidth_ = progress_ ? columns : 0;
}

void ConsoleOutput::ClearProgress() {
    std::lock_guard lock(mutex_);
    ClearShown();
}

void ConsoleOutput::ClearShown() {
    if (shownWidth_ == 0)
        return;
    const std::string blank = "\r" + std::string(shownWidth_, ' ') + "\r";
    shownWidth_ = 0;
    try {
        WriteToConsole(ConsoleStream::Error, blank);
    } catch (const IOError&) {
        progress_ = false;
    }
}
