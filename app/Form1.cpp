#include "app/Form1.h"

#include "core/RunState.h"
#include "platform/IOError.h"
#include "report/Display.h"

namespace {

// Button1 is FULL COMPARE, Button2 QUICK COMPARE, Button3 STOP.
constexpr int StopButton = 3;
int CompareButton(bool quick) {
    return quick ? 2 : 1;
}

} // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1(Form1Controls& controls, WindowThread& windowThread)
    : controls_(controls), windowThread_(windowThread), runs_(windowThread) {
    ActiveWindow = this;
}

TForm1::~TForm1() {
    runs_.EndRun();
    if (ActiveWindow == this)
        ActiveWindow = nullptr;
}

void TForm1::DriveComboBox1Change() {
    DriveChange(Side::Left);
}

void TForm1::DriveComboBox2Change() {
    DriveChange(Side::Right);
}

void TForm1::DriveChange(Side side) {
    try {
        controls_.MoveListToChosenDrive(side);
    } catch (const IOError& e) {
        controls_.ShowErrorBox(e.what());
    }
}

void TForm1::Button1Click() {
    StartCompare(CompareMode::Full);
}

void TForm1::Button2Click() {
    StartCompare(CompareMode::Quick);
}

void TForm1::StartCompare(CompareMode mode) {
    controls_.SetBusyPointer(true);
    controls_.SetGaugeProgress(0);
    const RunRequest request{
        .mode = mode,
        .countFirst = controls_.CountFirstTicked(),
        .leftDir = controls_.ListDirectory(Side::Left),
        .rightDir = controls_.ListDirectory(Side::Right),
        .logName = controls_.EditText(1),
        .errName = controls_.EditText(4),
        .rules = rules_,
    };
    try {
        runs_.StartRun(request, [this](TThread& sender) { threadDone(sender); });
    } catch (const std::exception& e) {
        controls_.SetBusyPointer(false); // normal again before the box shows
        status_.run = NotStartedText(e.what());
        ShowStatus();
        controls_.ShowErrorBox(e.what());
        return;
    }
    runStart_ = std::chrono::steady_clock::now();
    runFailure_.reset();
    task_ = {request.countFirst ? TaskProgress::State::Normal : TaskProgress::State::Indeterminate};
    controls_.ShowTaskProgress(task_);
    status_.run = RunningText(mode == CompareMode::Quick);
    ShowNote("");
    // STOP takes the focus before the button that had it is disabled, which would hand it on to
    // the next control in the tab order, the Log File box: a key typed then would rename the log.
    controls_.FocusButton(StopButton);
    controls_.EnableCompareButtons(false);
    controls_.SetLogBoxesReadOnly(true);
    controls_.SetBusyPointer(false);
    controls_.StartRefresh();
    ShowCounters();
    ShowCurrentName("");
    UpdateGauge();
}

void TForm1::Button3Click() {
    RequestStop();
}

void TForm1::threadDone(TThread&) {
    controls_.StopRefresh();
    ApplyPublished(); // the run's last values, exactly
    controls_.EnableCompareButtons(true);
    controls_.SetLogBoxesReadOnly(false);
    ShowRunEnd();
    // Back to the button that started the run, unless the user has moved on from STOP.
    if (controls_.ButtonFocused(StopButton))
        controls_.FocusButton(CompareButton(RunState.QuickMode));
}

void TForm1::DirectoryListBox1Change() {
    controls_.ShowDriveOfList(Side::Left);
}

void TForm1::DirectoryListBox2Change() {
    controls_.ShowDriveOfList(Side::Right);
}

void TForm1::FormClose() {
    runs_.EndWithWindow();
    controls_.StopRefresh();
    if (keepLogNames_)
        SaveSettings();
}
