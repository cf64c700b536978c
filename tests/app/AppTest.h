#pragma once

// What the window tests share: a fresh window per test, a watcher that answers error boxes, a
// count of completions, and byte-exact log comparison with a readable difference.

#include "app/qt/QtMainWindow.h"
#include "tests/support/TempTree.h"
#include "tests/support/qt/ErrorBoxWatcher.h"

#include <QAbstractButton>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>
#include <string>

// Counts how often Button1 comes back enabled: one per completion the window handled.
class CompletionCounter : public QObject {
public:
    explicit CompletionCounter(QWidget* button);
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The program's window shown offscreen, as the program shows it, with a watcher and a counter
// attached. Its settings are kept in a folder of their own (none there at first), or at the path
// given.
struct ShownForm {
    ShownForm();
    explicit ShownForm(const std::string& settingsPath);
    ~ShownForm();
    // Makes the window the active one, as a click on it does, for keys typed to it; false when
    // it did not become active.
    bool Activate();
    TempTree settings;
    std::unique_ptr<QtMainWindow> window;
    QtForm1* form = nullptr; // the form in the window
    std::unique_ptr<ErrorBoxWatcher> boxes;
    std::unique_ptr<CompletionCounter> completions;
};

// A pair of equal 64 GiB files "big.bin" that take no room, and a folder for the logs: a run over
// them lasts long enough to stop or to close the window during it. Holes read at several GiB a
// second, so smaller pairs can end before a test has worked the window; STOP ends each run.
struct BigTrees {
    static constexpr long long FileSize = 64LL << 30;
    BigTrees();
    TempTree left, right, logs;
};

// How a text stands out from the face behind it, in a rectangle of a grab: the face is the
// commonest colour there, the text the pixel farthest from it, and the contrast the ratio of their
// relative luminances (each plus 0.05), as WCAG measures it.
struct CaptionLook {
    QColor face, caption;
    double contrast = 1;
};
CaptionLook LookIn(const QImage& image, const QRect& rect);
// The same for a button's caption, on a grab of the whole window.
CaptionLook CaptionOn(const QImage& window, const QAbstractButton& button);
double ContrastRatio(const QColor& a, const QColor& b);

// Points the lists at left and right and the log boxes at log and err, as a run will take them.
void Aim(QtForm1& form, const std::string& left, const std::string& right, const std::string& log,
         const std::string& err);
// The same for the big trees, with their logs in trees.logs.
void Aim(QtForm1& form, const BigTrees& trees);
// Starts a run over the big trees with a click on FULL COMPARE.
void StartBigRun(QtForm1& form, const BigTrees& trees);

// The thirteen counter boxes' texts, "Edit5=3 Edit6=1 ...".
QString CounterBoxes(const QtForm1& form);
// The thirteen counters of the run state as the boxes would show them.
QString RunStateAsBoxes();

// "" when equal, else a line-by-line difference with control bytes made visible.
QString LogDifference(const std::string& expected, const std::string& actual);
