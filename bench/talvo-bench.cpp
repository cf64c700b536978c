// One whole run with the real engine and logs, and a window that shows nothing. A tool for
// benchmarks and for checking the engine on large real trees.

#include "core/Counters.h"
#include "engine/Run.h"
#include "platform/CallLoop.h"
#include "platform/IOError.h"
#include "platform/args.h"
#include "report/ReportWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Keeps two things from the run's reports: the text of the latest error, which replaces an earlier
// one and makes main return 1, and how often FileReadFromMemory was called.
class SilentWindow : public ReportWindow {
public:
    void SetCounters(const CounterValues&, bool) override {}
    void SetCurrentName(const std::string&) override {}
    void SetGaugeProgress(int) override {}
    void SetGaugeMaxValue(int) override {}
    void MoveLists(const std::string&, const std::string&) override {}
    void MoveLeftList(const std::string&) override {}
    void ShowError(const std::string& description) override { failure = description; }
    void FileReadFromMemory(const std::string&) override { ++fromMemory; }

    std::string failure;
    long long fromMemory = 0; // files read from memory in a run that asked for the device
};

int Usage() {
    std::fprintf(stderr, "usage: talvo-bench [--quick] [--count-first] [--jobs N] [--from-disk] "
                         "LEFT RIGHT RESULTLOG ERRORLOG\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    RunRequest request;
    std::vector<std::string> paths;
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Order matters here: --jobs as the last argument has no number to take, fails its own
        // test and falls to the "--" case, which ends in the usage text. A --jobs value that is
        // not a number becomes 0 through atoi.
        if (argument == "--quick")
            request.mode = CompareMode::Quick;
        else if (argument == "--count-first")
            request.countFirst = true;
        else if (argument == "--from-disk")
            request.fromDisk = true;
        else if (argument == "--jobs" && i + 1 < arguments.size())
            request.threads = std::atoi(arguments[++i].c_str());
        else if (argument.starts_with("--"))
            return Usage();
        else
            paths.push_back(argument);
    }
    // Options may stand anywhere among the four names; only the order of the names themselves
    // counts.
    if (paths.size() != 4)
        return Usage();
    request.leftDir = paths[0];
    request.rightDir = paths[1];
    request.logName = paths[2];
    request.errName = paths[3];

    // Declared before loop and runs, so it is destroyed after both.
    SilentWindow window;
    ActiveWindow = &window;
    CallLoop loop;
    RunOwner runs(loop);
    // Started before StartRun, so the time to set up the run is part of the seconds printed.
    auto start = std::chrono::steady_clock::now();
    try {
        runs.StartRun(request, [](TThread&) {});
    } catch (const std::invalid_argument& e) { // a directory without a name
        std::fprintf(stderr, "talvo-bench: %s\n", e.what());
        return 2;
    } catch (const IOError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Runs the loop on this thread until the run is over; the counters are read only after that,
    // when they are final.
    loop.RunUntil([&] { return !runs.Active(); });
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Each row pairs a name with a pointer to a member of RunState, so a row added to the table is
    // printed with no change here.
    for (const CounterInfo& counter : CounterTable)
        std::printf("%s %lld\n", counter.name,
                    static_cast<long long>((RunState.*counter.member).value()));
    std::printf("LastIOStatus %d\n", RunState.LastIOStatus.load());
    std::printf("PairsReadAhead %lld\n", static_cast<long long>(RunState.PairsReadAhead.value()));
    std::printf("PairsSeenAhead %lld\n", static_cast<long long>(RunState.PairsSeenAhead.value()));
    if (request.fromDisk)
        std::printf("FromMemory %lld\n", window.fromMemory);
    std::printf("seconds %.6f\n", seconds);
    // Checked after the figures are out, so a failed run still prints them. Differences between
    // the trees do not alter the status: such a run returns 0.
    if (!window.failure.empty()) {
        std::fprintf(stderr, "%s\n", window.failure.c_str());
        return 1;
    }
    return 0;
}
