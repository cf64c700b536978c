// One whole run with the real engine and logs, and a window that shows nothing. A tool for
// benchmarks and for checking the engine on large real trees.

#include "engine/Run.h"
#include "engine/RunState.h"
#include "platform/CallLoop.h"
#include "platform/IOError.h"
#include "report/ReportWindow.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

class SilentWindow : public ReportWindow {
public:
    SilentWindow(std::string logName, std::string errName)
        : logName_(std::move(logName)), errName_(std::move(errName)) {}

    void SetCounters(const CounterValues&, bool) override {}
    void SetCurrentName(const std::string&) override {}
    void SetGaugeProgress(int) override {}
    void SetGaugeMaxValue(int) override {}
    void MoveLists(const std::string&, const std::string&) override {}
    void MoveLeftList(const std::string&) override {}
    std::string LogName() override { return logName_; }
    std::string ErrorLogName() override { return errName_; }
    void ShowError(const std::string& description) override { failure = description; }

    std::string failure;

private:
    std::string logName_;
    std::string errName_;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: talvo-bench [--quick] [--count-first] LEFT RIGHT RESULTLOG ERRORLOG\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false;
    bool countFirst = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--count-first") == 0)
            countFirst = true;
        else if (argv[i][0] == '-' && argv[i][1] == '-')
            return Usage();
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.size() != 4)
        return Usage();

    SilentWindow window(paths[2], paths[3]);
    ActiveWindow = &window;
    CallLoop loop;
    bool done = false;
    auto start = std::chrono::steady_clock::now();
    try {
        StartRun(quick, countFirst, paths[0], paths[1], paths[2], paths[3], loop,
                 [&](TThread&) { done = true; });
    } catch (const IOError& e) {
        std::fprintf(stderr, "%s: %s\n", e.path().c_str(), e.what());
        return 1;
    }
    loop.RunUntil([&] { return done; });
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The worker releases itself through one more posted call, and must not post into a loop
    // that is gone: let that call run.
    loop.RunUntil([] { return TThread::LiveCount() == 0; });

    for (const CounterField& field : CounterFields)
        std::printf("%s %lld\n", field.name,
                    static_cast<long long>((RunState.*field.counter).value()));
    std::printf("LastIOStatus %d\n", RunState.LastIOStatus.load());
    std::printf("seconds %.6f\n", seconds);
    if (!window.failure.empty()) {
        std::fprintf(stderr, "%s\n", window.failure.c_str());
        return 1;
    }
    return 0;
}
