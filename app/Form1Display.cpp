// The window as the display calls and the logs see it.
//
// A call from the worker only publishes what it shows and returns: the window thread applies
// the newest set at its next refresh and once more at the run's completion. A call on the window
// thread itself shows its values at once and leaves what the worker published in place, since
// the worker's calls come after it: so a run's first name is never wiped by the start's
// ShowCurrentName(""), however fast the worker is.

#include "app/Form1.h"

#include "platform/IOError.h"
#include "platform/widgets/ErrorBox.h"
#include "report/Display.h"

#include <QFile>
#include <QThread>

bool TForm1::OnWindowThread() const {
    return QThread::currentThread() == thread();
}

void TForm1::SetCounters(const CounterValues& values, bool ioError) {
    if (OnWindowThread())
        return ShowCounterValues(values, ioError);
    published_.Update([&](DisplaySet& s) {
        s.counters = values;
        s.ioError = ioError;
        s.countersChanged = true;
    });
}

void TForm1::SetCurrentName(const std::string& name) {
    if (OnWindowThread())
        return ShowName(name);
    published_.Update([&](DisplaySet& s) {
        s.currentName = name;
        s.nameChanged = true;
    });
}

void TForm1::SetGaugeProgress(int percent) {
    if (OnWindowThread())
        return Gauge1->SetProgress(percent);
    published_.Update([&](DisplaySet& s) {
        s.gaugePercent = percent;
        s.gaugeChanged = true;
    });
}

void TForm1::SetGaugeMaxValue(int maxValue) {
    if (OnWindowThread())
        return Gauge1->SetMaxValue(maxValue);
    published_.Update([&](DisplaySet& s) {
        s.gaugeMax = maxValue;
        s.gaugeMaxChanged = true;
    });
}

void TForm1::MoveLists(const std::string& left, const std::string& right) {
    if (OnWindowThread()) {
        MoveList(DirectoryListBox1, left);
        MoveList(DirectoryListBox2, right);
        return;
    }
    published_.Update([&](DisplaySet& s) {
        s.leftDir = left;
        s.rightDir = right;
        s.leftChanged = s.rightChanged = true;
    });
}

void TForm1::MoveLeftList(const std::string& dir) {
    if (OnWindowThread())
        return MoveList(DirectoryListBox1, dir);
    published_.Update([&](DisplaySet& s) {
        s.leftDir = dir;
        s.leftChanged = true;
    });
}

std::string TForm1::LogName() {
    return logName_.Get();
}

std::string TForm1::ErrorLogName() {
    return errorLogName_.Get();
}

void TForm1::ShowError(const std::string& description) {
    ShowErrorBox(this, QString::fromLocal8Bit(QByteArray::fromStdString(description)));
}

void TForm1::ApplyPublished() {
    const DisplaySet s = published_.Take();
    if (s.countersChanged)
        ShowCounterValues(s.counters, s.ioError);
    if (s.nameChanged)
        ShowName(s.currentName);
    if (s.gaugeMaxChanged)
        Gauge1->SetMaxValue(s.gaugeMax);
    if (s.gaugeChanged)
        Gauge1->SetProgress(s.gaugePercent);
    // Only the newest directory of each list is built, however many the worker went through.
    if (s.leftChanged)
        MoveList(DirectoryListBox1, s.leftDir);
    if (s.rightChanged)
        MoveList(DirectoryListBox2, s.rightDir);
}

void TForm1::ShowCounterValues(const CounterValues& values, bool ioError) {
    for (size_t i = 0; i < values.size(); ++i)
        counterBoxes_[i]->setText(QString::fromStdString(CounterText(values[i])));
    if (ioError)
        Edit3->setText("I/O Error");
}

void TForm1::ShowName(const std::string& name) {
    Edit2->setText(QFile::decodeName(QByteArray::fromStdString(name)));
}

void TForm1::MoveList(DirectoryListBox* list, const std::string& dir) {
    try {
        list->SetDirectory(dir);
    } catch (const IOError&) {
        // Gone since the worker checked it; the list stays, and the walk moves it again soon.
    }
}
