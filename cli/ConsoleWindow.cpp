/*
 * Stands in for a window during a run from the shell: it takes the calls of the run and routes
 * each log line to a file, a standard stream or nowhere. The display calls only store values under
 * mutex_, and Progress hands out a copy of them, so drawing can go on at its own pace. A standard
 * stream whose reader has gone sets readerGone_ and asks the run to stop.
 */
#include "cli/ConsoleWindow.h"

#include "cli/Summary.h"
#include "engine/Run.h"

#include <algorithm>

ConsoleWindow::ConsoleWindow(ConsoleOutput& console, std::string logName, std::string errName,
                             Unnamed unnamed, Objects objects)
    : console_(console), logName_(std::move(logName)), errName_(std::move(errName)),
      unnamed_(unnamed), objects_(objects) {
    ActiveWindow = this;
}

ConsoleWindow::~ConsoleWindow() {
    // Another window may have taken over since; its registration must stay.
    if (ActiveWindow == this)
        ActiveWindow = nullptr;
}

void ConsoleWindow::SetCounters(const CounterValues& values, bool) {
    std::lock_guard lock(mutex_);
    progress_.counters = values;
}

void ConsoleWindow::SetCurrentName(const std::string& name) {
    std::lock_guard lock(mutex_);
    progress_.name = name;
}

void ConsoleWindow::SetGaugeMaxValue(int) {
    std::lock_guard lock(mutex_);
    progress_.counting = false;
    progress_.name.clear(); // the directory counted last
}

void ConsoleWindow::MoveLeftList(const std::string& dir) {
    std::lock_guard lock(mutex_);
    progress_.name = dir;
}

void ConsoleWindow::FileReadFromMemory(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The old count decides: only the first call, which sees 0, stores its path. The path needs
    // the mutex, while the atomic count can be read without it.
    if (readFromMemory_++ == 0)
        firstReadFromMemory_ = path;
}

std::string ConsoleWindow::FirstReadFromMemory() const {
    std::lock_guard lock(mutex_);
    return firstReadFromMemory_;
}

void ConsoleWindow::LogFilePassedOver(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (std::find(passedOver_.begin(), passedOver_.end(), path) == passedOver_.end())
        passedOver_.push_back(path); // the pre-count meets it before the walk does
}

std::vector<std::string> ConsoleWindow::LogFilesPassedOver() const {
    std::lock_guard lock(mutex_);
    return passedOver_;
}

void ConsoleWindow::BeginCounting() {
    std::lock_guard lock(mutex_);
    progress_.counting = true;
}

ProgressState ConsoleWindow::Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void ConsoleWindow::OpenLogs(const std::string& logName, const std::string& errName) {
    // A log without a name is passed on as nullopt rather than as an empty name; AppendLogLine
    // uses the same test, so it never sends a line to a file that was not asked for.
    const auto file = [&](LogKind log, const std::string& name) {
        return Named(log) ? std::optional(name) : std::nullopt;
    };
    OpenLogFiles(file(LogKind::Result, logName), file(LogKind::Error, errName));
}

void ConsoleWindow::AppendLogLine(LogKind log, const std::string& text) {
    const ConsoleStream stream =
        log == LogKind::Result ? ConsoleStream::Output : ConsoleStream::Error;
    // Three ways: a named log goes to its file, an unnamed one to its stream, and with
    // Unnamed::Nowhere or a gone reader the line is dropped. A dropped line still reaches the
    // count below, so the totals do not depend on where lines go.
    if (Named(log)) {
        ReportWindow::AppendLogLine(log, text);
    } else if (unnamed_ == Unnamed::ToStreams && !readerGone_ &&
               !console_.WriteLogLine(stream, text)) {
        // Piped into a reader that has had enough: the run ends quietly.
        readerGone_ = true;
        RequestStop();
    }
    // Counted once it is where it goes; a line that could not be written fails the run instead.
    ++(log == LogKind::Result ? resultLines_ : errorLines_);
}

void ConsoleWindow::WriteOutput(const std::string& text) {
    // readerGone_ is shared by both streams: once either has lost its reader, no more JSON is
    // written here and no more unnamed log lines there.
    if (!readerGone_ && !console_.Write(ConsoleStream::Output, text)) {
        readerGone_ = true;
        RequestStop();
    }
}

void ConsoleWindow::ResultWritten(const ResultLine& line) {
    if (objects_ == Objects::PerLine)
        WriteOutput(JsonResultLine(line));
}

void ConsoleWindow::ErrorWritten(const std::string& path) {
    if (objects_ == Objects::PerLine)
        WriteOutput(JsonErrorLine(path));
}
