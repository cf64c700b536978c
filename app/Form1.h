#pragma once

// The program's window without a toolkit: its handlers, what a run's display calls publish, and
// the order in which the window thread shows it. Each front-end (Qt on Linux, Win32 on Windows)
// builds the controls, implements Form1Controls over them and forwards its events here.

#include "app/Published.h"
#include "app/RulesDialog.h"
#include "app/StatusLine.h"
#include "engine/Run.h"
#include "platform/thread.h"
#include "report/ReportWindow.h"

#include <chrono>
#include <optional>
#include <string>

// The left list and drive box ("compare") or the right ones ("compare with").
enum class Side { Left, Right };

// A run's progress as the desktop shows it outside the window (Windows: on the taskbar button).
struct TaskProgress {
    enum class State {
        None,          // no run, or one that ended well or was stopped
        Indeterminate, // a run without a pre-count: no total to measure against
        Normal,        // a run with a pre-count, at percent
        Failed,        // the run that ended with a failure, at the percent it reached
    };
    State state = State::None;
    int percent = 0;
    bool operator==(const TaskProgress&) const = default;
};

// How a run ended, as it is told outside the window.
struct RunEnd {
    std::string text; // "Completed: 3 differences, 0 errors", "Stopped", "Failed: " and why
    std::chrono::steady_clock::duration took{};
};

// What the handlers and the display do with the window's controls. Window thread only; texts are
// bytes.
class Form1Controls {
public:
    virtual ~Form1Controls() = default;

    // The directory that DirectoryListBox1 or 2 shows, as a full path.
    virtual std::string ListDirectory(Side side) const = 0;
    // Moves the list to dir. Throws IOError, and the list stays, when dir cannot be shown.
    virtual void MoveList(Side side, const std::string& dir) = 0;
    // Moves the list to the drive that its drive box shows now. Throws IOError like MoveList.
    virtual void MoveListToChosenDrive(Side side) = 0;
    // The drive box shows the drive of its list's directory.
    virtual void ShowDriveOfList(Side side) = 0;

    // Whether CheckBox1 is ticked.
    virtual bool CountFirstTicked() const = 0;
    // The text of the box EditN, and a new one for it.
    virtual std::string EditText(int n) const = 0;
    virtual void SetEditText(int n, const std::string& text) = 0;
    // The tooltip of EditN and its description for assistive technology; none when empty.
    virtual void SetEditHint(int n, const std::string& hint) = 0;
    virtual void SetGaugeProgress(int percent) = 0;
    virtual void SetGaugeMaxValue(int maxValue) = 0;
    // Enables or disables Button1, then Button2.
    virtual void EnableCompareButtons(bool enabled) = 0;
    // Makes the Log File and Error Log File boxes read-only, or editable again: a run writes to
    // the logs named at its start, and boxes that could be edited meanwhile would claim otherwise.
    virtual void SetLogBoxesReadOnly(bool readOnly) = 0;
    // Gives ButtonN the focus of the window, and whether it has it (whether the window is active
    // or not).
    virtual void FocusButton(int n) = 0;
    virtual bool ButtonFocused(int n) const = 0;
    // The busy pointer for the whole application, or the normal one.
    virtual void SetBusyPointer(bool busy) = 0;
    // Starts or stops calling TForm1::ApplyPublished at each refresh of the screen.
    virtual void StartRefresh() = 0;
    virtual void StopRefresh() = 0;
    // The standard error box, modal.
    virtual void ShowErrorBox(const std::string& description) = 0;

    // The status line below the form.
    virtual void ShowStatus(const StatusLine& status) = 0;
    // The Comparison Rules dialog, modal, showing fields. True when the user chose OK, with the
    // fields as the user left them, which CheckRules then takes without an error; false for
    // Cancel, with the fields as they were.
    virtual bool ShowRulesDialog(RulesFields& fields) = 0;
    // Opens the file at path (a full path) in the desktop's program for its kind. "" once that
    // has started, else why it could not.
    virtual std::string OpenDocument(const std::string& path) = 0;
    // A message box, modal, titled caption, with text as it stands.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
    // Closes the window as its close button does.
    virtual void CloseWindow() = 0;

    // The run's progress outside the window, where the desktop shows one.
    virtual void ShowTaskProgress(const TaskProgress& progress) = 0;
    // A run has ended: where the window is not the one the user works in, the desktop draws the
    // user's attention to it (Windows: the taskbar button flashes; Linux: a notification for a
    // run long enough that the user will have turned to something else).
    virtual void AnnounceRunEnd(const RunEnd& end) = 0;
};

class TForm1 : public ReportWindow {
public:
    // Becomes the window that the logs and the display reach.
    TForm1(Form1Controls& controls, WindowThread& windowThread);
    // Ends a run still going and waits for its worker first.
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The handlers; window thread. None lets a failure escape: each shows its own.
    void DriveComboBox1Change();
    void DriveComboBox2Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void threadDone(TThread& sender);
    // The user moved a directory list: its drive box follows.
    void DirectoryListBox1Change();
    void DirectoryListBox2Change();
    // The window closes: what that does to a run under way is the run owner's. Kept log names
    // are kept as the boxes hold them now.
    void FormClose();

    // The menu's handlers (app/Form1Menu.h); window thread.
    void OpenResultLogClick();
    void OpenErrorLogClick();
    void ExitClick();
    // OK applies the rules to the next run, never to one under way, and keeps them.
    void ComparisonRulesClick();
    void KeepLogNamesClick();
    void UsingTalvoClick();
    void AboutTalvoClick();
    // Whether the two log names are kept between starts of the program.
    bool KeepLogNames() const { return keepLogNames_; }

    // Reads the settings kept at path and shows them: the rules, the log names if they are
    // kept, and in the status line a note on what could not be read. From then on every change
    // is written there. "" keeps no settings. A window never given a place keeps none and
    // starts with exact rules, as a test or a benchmark needs.
    void KeepSettingsIn(const std::string& path);
    // What the status line shows.
    const StatusLine& Status() const { return status_; }

    // Shows the newest published set; window thread, at each refresh of the screen.
    void ApplyPublished();

    // ReportWindow: any thread. A call on the window thread shows its values at once; a call from
    // the worker publishes them and returns.
    void SetCounters(const CounterValues& values, bool ioError) override;
    void SetCurrentName(const std::string& name) override;
    void SetGaugeProgress(int percent) override;
    void SetGaugeMaxValue(int maxValue) override;
    void MoveLists(const std::string& left, const std::string& right) override;
    void MoveLeftList(const std::string& dir) override;
    void ShowError(const std::string& description) override;

private:
    // The tests read the rules and the runs, which the window shows only in its status line
    // and its buttons (tests/support/Form1Inspection.h).
    friend struct Form1Inspection;

    void StartCompare(CompareMode mode);
    // The status line's run and note once the run has ended, as it ended, and the same outside
    // the window.
    void ShowRunEnd();
    // The gauge's percent outside the window too, while a pre-counted run lasts.
    void ShowGaugeProgress(int percent);
    void DriveChange(Side side);
    // The Log File box (1) or the Error Log File box (4): opens the file it names.
    void OpenLog(int box);
    // Writes the settings where they are kept, if anywhere; a failure is a note, not a box.
    void SaveSettings();
    // The status line as it now stands, with the rules in force; with a new note, and what it
    // is about.
    enum class NoteOn { Settings, Other };
    void ShowStatus();
    void ShowNote(const std::string& note, NoteOn on = NoteOn::Other);
    void ShowCounterValues(const CounterValues& values, bool ioError);
    void ShowCurrentFile(const std::string& name);
    // Moves a list for the display; a directory gone since the worker checked it leaves the list
    // where it is, and the walk moves it again soon.
    void MoveListShown(Side side, const std::string& dir);

    Form1Controls& controls_;
    WindowThread& windowThread_;
    PublishedDisplay published_;
    CompareRules rules_;        // for the next run
    bool keepLogNames_ = false; // the log names are kept between starts
    std::string settingsPath_;  // where the settings are kept; "" for nowhere
    StatusLine status_;
    NoteOn noteOn_ = NoteOn::Other; // what the status line's note is about
    std::chrono::steady_clock::time_point runStart_;
    std::optional<std::string> runFailure_; // the description of what ended the run
    TaskProgress task_;                     // what the desktop shows of the run
    RunOwner runs_; // last: a worker still going ends before the rest of the window
};

// The program's one window, as its front-end made it.
extern TForm1* Form1;
