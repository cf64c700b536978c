/*
 * Drives the program's form for the window tests and reads back what it shows. A test builds a
 * ShownForm, points it at its directories with Aim, or lets StartBigRun do that and click, and
 * waits for the completion count. CounterBoxes and RunStateAsBoxes render the form and the run
 * state in one format, so the two strings can be compared directly. LookIn judges colours from the
 * pixels of a grab.
 */
#include "tests/app/AppTest.h"

#include "core/RunState.h"
#include "platform/fs.h"
#include "report/Display.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/RunCase.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

CompletionCounter::CompletionCounter(QWidget* button) {
    button->installEventFilter(this);
}

bool CompletionCounter::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends EnabledChange for disabling as well, after the state has changed, so isEnabled()
    // picks out the changes back to enabled.
    if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled())
        ++count;
    // False lets the button handle the event as usual; the filter only watches.
    return false;
}

ShownForm::ShownForm() : ShownForm("") {}

// settings is declared before window, so its folder can already supply the path here.
ShownForm::ShownForm(const std::string& settingsPath)
    : window(std::make_unique<QtMainWindow>(settingsPath.empty() ? settings.path("talvo.conf")
                                                                 : settingsPath)),
      form(window->Form1) {
    boxes = std::make_unique<ErrorBoxWatcher>();
    completions = std::make_unique<CompletionCounter>(form->Button1);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not exposed");
}

bool ShownForm::Activate() {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

// By member order boxes would be destroyed before window; resetting window here keeps the watcher
// alive while the window is torn down. settings outlasts both.
ShownForm::~ShownForm() {
    completions.reset();
    form = nullptr;
    window.reset();
}

BigTrees::BigTrees() {
    for (TempTree* t : {&left, &right})
        t->sparse("big.bin", FileSize);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    // White has luminance 1 and black 0, which gives 1.05 / 0.05 = 21, the highest ratio; equal
    // colours give 1. Taking max over min makes the order of the arguments irrelevant.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CaptionLook CaptionOn(const QImage& window, const QAbstractButton& button) {
    QRect text = button.fontMetrics().boundingRect(button.text());
    // The font's rectangle lies around a text origin, so it is moved to the button's centre.
    // geometry() is in the parent's coordinates, which the grab must share.
    text.moveCenter(button.geometry().center());
    return LookIn(window, text);
}

CaptionLook LookIn(const QImage& image, const QRect& rect) {
    const QRect inside = rect & image.rect();
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    CaptionLook look;
    // The map is ordered by pixel value and max_element keeps the first of equals, so a tie goes
    // to the lowest value.
    look.face = QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first);
    const auto distance = [&](QRgb p) {
        const QColor c(p);
        return std::pow(c.red() - look.face.red(), 2) + std::pow(c.green() - look.face.green(), 2) +
               std::pow(c.blue() - look.face.blue(), 2);
    };
    // Starting from the face makes a rectangle of one colour yield caption equal to face and
    // contrast 1. Squared distances are enough, since they are only compared.
    QRgb farthest = look.face.rgb();
    for (const auto& [pixel, count] : counts)
        if (distance(pixel) > distance(farthest))
            farthest = pixel;
    look.caption = QColor(farthest);
    look.contrast = ContrastRatio(look.face, look.caption);
    return look;
}

void Aim(QtForm1& f, const std::string& left, const std::string& right, const std::string& log,
         const std::string& err) {
    f.DirectoryListBox1->SetDirectory(left);
    f.DirectoryListBox2->SetDirectory(right);
    f.Edit1->setText(QFile::decodeName(QByteArray::fromStdString(log)));
    f.Edit4->setText(QFile::decodeName(QByteArray::fromStdString(err)));
}

void Aim(QtForm1& f, const BigTrees& t) {
    Aim(f, t.left.root(), t.right.root(), t.logs.path("log"), t.logs.path("err"));
}

void StartBigRun(QtForm1& f, const BigTrees& t) {
    Aim(f, t);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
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
    // Set back after probe is gone, so nothing its destructor does to ActiveWindow lasts. Call
    // this with no run going: until here a worker's display calls would reach probe and not the
    // form.
    ActiveWindow = shown;
    QStringList texts;
    for (size_t i = 0; i < values.size(); ++i)
        texts << QString("Edit%1=%2")
                     .arg(FirstCounterBox + int(i))
                     .arg(QString::fromStdString(CounterText(values[i])));
    return texts.join(' ');
}

QString LogDifference(const std::string& expected, const std::string& actual) {
    return QString::fromStdString(LineDifference(expected, actual, LineOrder::AsWritten));
}
