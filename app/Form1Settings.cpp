// The window's settings and its status line: what is kept between starts, and what the line
// below the form says of the rules in force and of the last run.

#include "app/Form1.h"

#include "app/Form1Menu.h"
#include "app/Settings.h"
#include "core/RunState.h"
#include "platform/IOError.h"
#include "platform/escape.h"

namespace {

constexpr int ResultLogBox = 1; // Edit1, "Log File:"
constexpr int ErrorLogBox = 4;  // Edit4, "Error Log File:"

} // namespace

void TForm1::KeepSettingsIn(const std::string& path) {
    settingsPath_ = path;
    if (path.empty())
        return ShowNote("Settings: this system names no folder for them; none are kept",
                        NoteOn::Settings);
    const SettingsRead read = ReadSettingsFile(path);
    rules_ = read.settings.rules;
    keepLogNames_ = read.settings.keepLogNames;
    if (!read.settings.resultLog.empty())
        controls_.SetEditText(ResultLogBox, read.settings.resultLog);
    if (!read.settings.errorLog.empty())
        controls_.SetEditText(ErrorLogBox, read.settings.errorLog);
    ShowNote(SettingsNote(read.notes), NoteOn::Settings);
}

void TForm1::SaveSettings() {
    if (settingsPath_.empty())
        return;
    Settings settings;
    settings.rules = rules_;
    settings.keepLogNames = keepLogNames_;
    if (keepLogNames_) {
        settings.resultLog = controls_.EditText(ResultLogBox);
        settings.errorLog = controls_.EditText(ErrorLogBox);
    }
    try {
        WriteSettingsFile(settingsPath_, settings);
    } catch (const IOError& e) {
        return ShowNote("Settings not kept: " + ScreenText(e.what()), NoteOn::Settings);
    }
    // What was wrong with the file read at the start has gone with it.
    if (noteOn_ == NoteOn::Settings)
        return ShowNote("");
    ShowStatus();
}

void TForm1::ShowNote(const std::string& note, NoteOn on) {
    status_.note = note;
    noteOn_ = on;
    ShowStatus();
}

void TForm1::ShowStatus() {
    status_.rules = runs_.Active() ? RulesText(RunState.Rules, rules_) : RulesText(rules_);
    controls_.ShowStatus(status_);
}

void TForm1::ShowRunEnd() {
    const std::chrono::steady_clock::duration took = std::chrono::steady_clock::now() - runStart_;
    RunEnd end{.text = "", .took = took};
    const TaskProgress reached = task_;
    task_ = {};
    if (runFailure_) {
        status_.run = end.text = FailedText(*runFailure_);
        // Red where the run stopped; a run without a total fills the button.
        task_ = {TaskProgress::State::Failed,
                 reached.state == TaskProgress::State::Normal ? reached.percent : 100};
    } else if (StopAsked()) {
        status_.run = end.text = StoppedText;
    } else {
        const auto results = static_cast<uint64_t>(RunState.ResultLines.value());
        const auto errors = static_cast<uint64_t>(RunState.ErrorLines.value());
        status_.run = CompletedText(std::chrono::duration<double>(took).count(), results, errors);
        end.text = CompletedNotice(results, errors);
    }
    ShowNote(runFailure_ ? ""
                         : ReasonNote(RunState.Reasons, RunState.Rules,
                                      MenuPathOf(&TForm1::ComparisonRulesClick)));
    controls_.ShowTaskProgress(task_);
    controls_.AnnounceRunEnd(end);
}
