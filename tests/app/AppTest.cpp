#include "tests/app/AppTest.h"

#include "core/RunState.h"
#include "platform/fs.h"
#include "report/Display.h"
#include "tests/support/Listed.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/RunCase.h"

#include <QTest>
#include <sstream>
#include <vector>

CompletionCounter::CompletionCounter(QWidget* button) {
    button->installEventFilter(this);
}

bool CompletionCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled())
        ++count;
    return false;
}

ShownForm::ShownForm() : form(std::make_unique<QtForm1>()) {
    boxes = std::make_unique<ErrorBoxWatcher>();
    completions = std::make_unique<CompletionCounter>(form->Button1);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the window was not exposed");
}

ShownForm::~ShownForm() {
    completions.reset();
    form.reset();
}

BigTrees::BigTrees() {
    for (TempTree* t : {&left, &right})
        t->sparse("big.bin", FileSize);
}

QString CounterBoxes(const QtForm1& form) {
    QStringList texts;
    for (int box = FirstCounterBox; box < FirstCounterBox + int(CounterCount); ++box)
        texts << form.EditBox(box)->objectName() + '=' + form.EditBox(box)->text();
    return texts.join(' ');
}

QString RunStateAsBoxes() {
    // The values in box order, as ShowCounters hands them to the window (the report tests pin
    // that order); a recording window takes the call in place of the form for that moment.
    ReportWindow* const shown = ActiveWindow;
    CounterValues values;
    {
        RecordingWindow probe;
        ShowCounters();
        values = probe.counters;
    }
    ActiveWindow = shown;
    QStringList texts;
    for (size_t i = 0; i < values.size(); ++i)
        texts << QString("Edit%1=%2")
                     .arg(FirstCounterBox + int(i))
                     .arg(QString::fromStdString(CounterText(values[i])));
    return texts.join(' ');
}

std::string InListingOrder(const std::string& dir,
                           const std::map<std::string, std::string>& lines) {
    std::string log;
    for (const std::string& name : ListedNamesWithoutDots(dir))
        if (auto it = lines.find(name); it != lines.end())
            log += it->second;
    return log;
}

QString LogDifference(const std::string& expected, const std::string& actual) {
    return QString::fromStdString(LineDifference(expected, actual, LineOrder::AsWritten));
}
