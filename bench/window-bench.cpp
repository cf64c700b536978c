// One run through the real window, as a user starts it: the lists moved to the two trees, the log
// names typed in, FULL COMPARE (or QUICK COMPARE) clicked. It times from the click to threadDone,
// which enables the compare buttons again, and prints the counters as talvo-bench does.
// The window is shown on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/qt/QtForm1.h"
#include "core/Counters.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// As talvo-bench prints them.
void PrintCounters(double seconds) {
    for (const CounterInfo& counter : CounterTable)
        std::printf("%s %lld\n", counter.name,
                    static_cast<long long>((RunState.*counter.member).value()));
    std::printf("LastIOStatus %d\n", RunState.LastIOStatus.load());
    std::printf("seconds %.6f\n", seconds);
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.size() != 4) {
        std::fprintf(stderr, "usage: talvo-window-bench [--quick] LEFT RIGHT RESULTLOG ERRORLOG\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto* form = new QtForm1;
    Form1 = &form->Form();
    form->show();
    form->DirectoryListBox1->SetDirectory(paths[0]);
    form->DirectoryListBox2->SetDirectory(paths[1]);
    form->Edit1->setText(QString::fromLocal8Bit(paths[2]));
    form->Edit4->setText(QString::fromLocal8Bit(paths[3]));
    app.processEvents();

    // threadDone ends the run, enabling the compare buttons; a precise 1 ms poll notices it.
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    Clock::time_point end;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (form->Button1->isEnabled()) {
            end = Clock::now();
            poll.stop();
            app.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        start = Clock::now();
        if (quick)
            form->Form().Button2Click();
        else
            form->Form().Button1Click();
        poll.start(1);
    });
    app.exec();
    PrintCounters(std::chrono::duration<double>(end - start).count());
    delete form;
    Form1 = nullptr;
    return 0;
}
