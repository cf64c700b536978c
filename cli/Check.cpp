#include "cli/Check.h"

#include "cli/ConsoleOutput.h"
#include "cli/ConsoleWindow.h"
#include "cli/Options.h"
#include "cli/Summary.h"
#include "core/ExcludePatterns.h"
#include "core/RuleError.h"
#include "core/RunState.h"
#include "engine/Run.h"
#include "platform/CallLoop.h"
#include "platform/IOError.h"
#include "platform/console.h"
#include "platform/escape.h"
#include "platform/fs.h"
#include "platform/names.h"
#include "platform/path.h"

#include <chrono>
#include <optional>

namespace {

// The exit statuses, as diff and cmp have them.
constexpr int ExitSame = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

// A signal that stops the run: what the summary says stopped it, and the status it ends with,
// 128 plus the signal's number, as a shell shows a program that the signal ended.
struct StopSignalInfo {
    ConsoleSignal signal;
    const char* name;
    int status;
};
constexpr StopSignalInfo StopSignals[] = {
    {ConsoleSignal::Interrupt, "Ctrl-C", 130},
    {ConsoleSignal::Terminate, "SIGTERM", 143},
    {ConsoleSignal::HangUp, "SIGHUP", 129},
};

const StopSignalInfo* StopSignalOf(ConsoleSignal signal) {
    for (const StopSignalInfo& info : StopSignals)
        if (info.signal == signal)
            return &info;
    return nullptr;
}

constexpr auto RedrawInterval = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

// Says on standard error, in one line, what went wrong. What it names (a path, an operand) is
// escaped, so that no name can act on the terminal or break the line.
void Complain(const std::string& what) {
    try {
        WriteToConsole(ConsoleStream::Error, "talvo-check: " + ScreenText(what) + "\n");
    } catch (const IOError&) { // nowhere left to say it; the status still does
    }
}

// A tree named on the command line, made a full path and checked to be a directory.
std::string TreeDirectory(const char* operand, const std::string& given) {
    if (given.empty())
        throw UsageError(std::string(operand) + " is an empty name");
    const std::string full = NormalizedPath(given);
    try {
        CheckDirectory(full);
    } catch (const IOError& e) {
        throw UsageError(std::string(operand) + " " + e.what());
    }
    return full;
}

// A log named on the command line must be able to be a file: its folder exists, and it is no
// directory. Checked for both logs before either is touched; what is wrong names the log.
void CheckLogName(const char* log, const std::string& name) {
    if (name.empty())
        return;
    const std::string named = std::string(log) + " " + FullPath(name) + ": ";
    try {
        CheckDirectory(FolderOf(name));
    } catch (const IOError& e) {
        throw UsageError(named + SystemErrorText(e.code()));
    }
    bool directory = true;
    try {
        CheckDirectory(name);
    } catch (const IOError&) {
        directory = false;
    }
    if (directory)
        throw UsageError(named + "Is a directory");
}

// The most an --exclude-from file may hold: far more patterns than anyone writes by hand.
constexpr size_t MostExcludeBytes = 16 << 20;

// The patterns of --exclude, and those of each --exclude-from file, each checked to be one that
// can be read; an unreadable file or pattern is a usage error that names it.
void CheckExclusions(CheckOptions& options) {
    std::vector<std::string>& patterns = options.request.rules.exclude;
    ExcludePatterns checked(SystemNameRules);
    try {
        for (const std::string& pattern : patterns)
            checked.Add(pattern);
        for (const std::string& file : options.excludeFiles) {
            std::string text;
            try {
                text = ReadListFile(file, MostExcludeBytes);
            } catch (const IOError& e) {
                throw UsageError(std::string("--exclude-from ") + e.what());
            }
            checked.AddFromText(text, FullPath(file));
            for (PatternLine& line : PatternLines(text))
                patterns.push_back(std::move(line.pattern));
        }
    } catch (const RuleError& e) {
        throw UsageError(e.what());
    }
}

// The options from the command line, with the trees as full paths and both logs checked.
CheckOptions CheckedOptions(const std::vector<std::string>& args) {
    CheckOptions options = ParseOptions(args);
    if (options.action != CheckOptions::Action::Check)
        return options;
    RunRequest& request = options.request;
    request.leftDir = TreeDirectory("LEFT", request.leftDir);
    request.rightDir = TreeDirectory("RIGHT", request.rightDir);
    CheckLogName("result log", request.logName);
    CheckLogName("error log", request.errName);
    CheckExclusions(options);
    return options;
}

int Print(const std::string& text) {
    try {
        WriteToConsole(ConsoleStream::Output, text);
    } catch (const IOError& e) {
        Complain(e.what());
        return ExitTrouble;
    }
    return ExitSame;
}

// The status a run ends with, in the order scripts rely on.
int ExitStatusOf(const RunEnd& end, ConsoleSignal stop) {
    if (const StopSignalInfo* signal = StopSignalOf(stop))
        return signal->status;
    // A check from the disk that read a file from memory has not checked what it was asked to.
    if (end.outcome == Outcome::Failed || end.errorLines > 0 || end.readFromMemory > 0)
        return ExitTrouble;
    return end.resultLines > 0 ? ExitDifferent : ExitSame;
}

// What the run that ended in window came to.
RunEnd Ended(const RunRequest& request, const ConsoleWindow& window, double seconds) {
    RunEnd end;
    end.seconds = seconds;
    end.request = request;
    end.counters = CurrentCounterValues();
    end.resultLines = window.ResultLines();
    end.errorLines = window.ErrorLines();
    end.readFromMemory = window.ReadFromMemory();
    end.firstReadFromMemory = window.FirstReadFromMemory();
    end.skippedLogs = window.LogFilesPassedOver();
    end.excludedFiles = RunState.ExcludedFiles;
    end.excludedDirs = RunState.ExcludedDirs;
    end.filesExtra = RunState.FilesExtra;
    end.dirsExtra = RunState.DirsExtra;
    end.reasons = RunState.Reasons;
    end.failure = window.Failure();
    const ConsoleSignal stop = CaughtStopSignal();
    if (!end.failure.empty())
        end.outcome = Outcome::Failed;
    else if (stop != ConsoleSignal::None)
        end.outcome = Outcome::Stopped;
    if (const StopSignalInfo* signal = StopSignalOf(stop))
        end.stoppedBy = signal->name;
    end.exitStatus = ExitStatusOf(end, stop);
    return end;
}

// Runs the comparison on its worker while this thread redraws the progress line, if drawn.
// Throws, with no run started, IOError when a log cannot be created.
RunEnd RunToEnd(const CheckOptions& options, ConsoleOutput& console, bool progress) {
    const RunRequest& request = options.request;
    // A JSON report takes standard output: the logs go only to the files named for them.
    const bool json = options.json || options.jsonLines;
    ConsoleWindow window(console, request.logName, request.errName,
                         json ? ConsoleWindow::Unnamed::Nowhere : ConsoleWindow::Unnamed::ToStreams,
                         options.jsonLines ? ConsoleWindow::Objects::PerLine
                                           : ConsoleWindow::Objects::None);
    if (request.countFirst)
        window.BeginCounting();
    CallLoop loop;
    RunOwner runs(loop);
    const Clock::time_point start = Clock::now();
    runs.StartRun(request, [](TThread&) {});
    if (CaughtStopSignal() != ConsoleSignal::None)
        RequestStop(); // the start cleared a stop that came before it
    ProgressLine line;
    while (runs.Active()) {
        loop.RunUntil([&] { return !runs.Active(); }, Clock::now() + RedrawInterval);
        if (progress && runs.Active()) {
            const ShownText shown = line.Build(window.Progress(), request.countFirst, Clock::now(),
                                               TerminalColumns(ConsoleStream::Error));
            console.ShowProgress(shown.bytes);
        }
    }
    console.ClearProgress();
    if (window.ReaderGone()) // a reader that has had enough ends the program quietly
        EndAsSignalled(ConsoleSignal::BrokenPipe);
    return Ended(request, window, std::chrono::duration<double>(Clock::now() - start).count());
}

} // namespace

int RunCheck(const std::vector<std::string>& args) {
    OpenStandardStreams();
    CheckOptions options;
    try {
        options = CheckedOptions(args);
    } catch (const UsageError& e) {
        Complain(e.what());
        return ExitTrouble;
    }
    if (options.action == CheckOptions::Action::Help)
        return Print(HelpText());
    if (options.action == CheckOptions::Action::Version)
        return Print(VersionText());

    CatchStopSignals(RequestStop);
    const bool progress = !options.quiet && IsTerminal(ConsoleStream::Error);
    ConsoleOutput console(progress);
    std::optional<RunEnd> end;
    try {
        end = RunToEnd(options, console, progress);
    } catch (const std::exception& e) { // the run did not start: a log could not be created
        Complain(e.what());
        return ExitTrouble;
    }
    if (end->outcome == Outcome::Failed)
        Complain(end->failure);
    try {
        const std::string json = options.json        ? JsonText(*end)
                                 : options.jsonLines ? JsonSummaryLine(*end)
                                                     : std::string();
        if (!json.empty() && !console.Write(ConsoleStream::Output, json))
            EndAsSignalled(ConsoleSignal::BrokenPipe);
    } catch (const IOError& e) {
        Complain(e.what());
        return ExitTrouble;
    }
    if (!options.quiet) {
        try {
            console.Write(ConsoleStream::Error, SummaryText(*end));
        } catch (const IOError&) { // the status still tells
        }
    }
    if (end->readFromMemory > 0) // last, and even when quiet: the check is not what was asked for
        Complain(std::to_string(end->readFromMemory) +
                 (end->readFromMemory == 1 ? " file was" : " files were") +
                 " read from memory, not from the disk, since memory keeps their pages (the "
                 "first: " +
                 end->firstReadFromMemory + ")");
    if (const ConsoleSignal stop = CaughtStopSignal(); stop != ConsoleSignal::None)
        EndAsSignalled(stop);
    return end->exitStatus;
}
