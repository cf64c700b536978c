// The window as the display calls and the logs see it.
//
// A call from the worker only publishes what it shows and returns: the window thread applies
// the newest set at its next refresh and once more at the run's completion. A call on the window
// thread itself shows its values at once and leaves what the worker published in place, since
// the worker's calls come after it: so a run's first name is never wiped by the start's
// ShowCurrentName(""), however fast the worker is.

#include "app/Form1.h"

#include "platform/IOError.h"
#include "report/Display.h"

namespace {

// The boxes that show what the display writes besides the counters.
constexpr int CurrentFileBox = 2; // Edit2, "Current File:"
constexpr int StatusBox = 3;      // Edit3, "Last I/O Status:"

} // namespace

void TForm1::SetCounters(const CounterValues& values, bool ioError) {
    if (windowThread_.IsCurrent())
        return ShowCounterValues(values, ioError);
    published_.Update([&](DisplaySet& s) {
        s.counters = values;
        s.ioError = ioError;
        s.countersChanged = true;
    });
}

void TForm1::SetCurrentName(const std::string& name) {
    if (windowThread_.IsCurrent())
        return ShowCurrentFile(name);
    published_.Update([&](DisplaySet& s) {
        s.currentName = name;
        s.nameChanged = true;
    });
}

void TForm1::SetGaugeProgress(int percent) {
    if (windowThread_.IsCurrent())
        return ShowGaugeProgress(percent);
    published_.Update([&](DisplaySet& s) {
        s.gaugePercent = percent;
        s.gaugeChanged = true;
    });
}

void TForm1::SetGaugeMaxValue(int maxValue) {
    if (windowThread_.IsCurrent())
        return controls_.SetGaugeMaxValue(maxValue);
    published_.Update([&](DisplaySet& s) {
        s.gaugeMax = maxValue;
        s.gaugeMaxChanged = true;
    });
}

void TForm1::MoveLists(const std::string& left, const std::string& right) {
    if (windowThread_.IsCurrent()) {
        MoveListShown(Side::Left, left);
        MoveListShown(Side::Right, right);
        return;
    }
    published_.Update([&](DisplaySet& s) {
        s.leftDir = left;
        s.rightDir = right;
        s.leftChanged = s.rightChanged = true;
    });
}

void TForm1::MoveLeftList(const std::string& dir) {
    if (windowThread_.IsCurrent())
        return MoveListShown(Side::Left, dir);
    published_.Update([&](DisplaySet& s) {
        s.leftDir = dir;
        s.leftChanged = true;
    });
}

void TForm1::ShowError(const std::string& description) {
    // Only the worker reports here: what it reports during a run is what ended that run.
    if (runs_.Active())
        runFailure_ = description;
    controls_.ShowErrorBox(description);
}

void TForm1::ApplyPublished() {
    const DisplaySet s = published_.Take();
    if (s.countersChanged)
        ShowCounterValues(s.counters, s.ioError);
    if (s.nameChanged)
        ShowCurrentFile(s.currentName);
    if (s.gaugeMaxChanged)
        controls_.SetGaugeMaxValue(s.gaugeMax);
    if (s.gaugeChanged)
        ShowGaugeProgress(s.gaugePercent);
    // Only the newest directory of each list is built, however many the worker went through.
    if (s.leftChanged)
        MoveListShown(Side::Left, s.leftDir);
    if (s.rightChanged)
        MoveListShown(Side::Right, s.rightDir);
}

void TForm1::ShowGaugeProgress(int percent) {
    controls_.SetGaugeProgress(percent);
    if (task_.state != TaskProgress::State::Normal || task_.percent == percent)
        return;
    task_.percent = percent;
    controls_.ShowTaskProgress(task_);
}

void TForm1::ShowCounterValues(const CounterValues& values, bool ioError) {
    for (const CounterInfo& counter : CounterTable)
        controls_.SetEditText(counter.box, CounterText(values[BoxIndex(counter)]));
    if (ioError)
        controls_.SetEditText(StatusBox, "I/O Error");
}

void TForm1::ShowCurrentFile(const std::string& name) {
    controls_.SetEditText(CurrentFileBox, name);
    // A long name shows only in part in the box; its tooltip gives it whole.
    controls_.SetEditHint(CurrentFileBox, name);
}

void TForm1::MoveListShown(Side side, const std::string& dir) {
    try {
        controls_.MoveList(side, dir);
    } catch (const IOError&) {
        // Gone since the worker checked it; the list stays, and the walk moves it again soon.
    }
}
