/*
 * Runs a case as an unprivileged user and carries its outcome back as text, and repeats actions
 * that the system refuses for a while. A skipped run or a report with an empty first line also
 * comes back as a RunResult, with the reason in it.
 */
#include "tests/faults/FaultRunners.h"

#include "tests/support/Unprivileged.h"

#include <chrono>
#include <sstream>
#include <thread>

RunResult SkippedRun(std::string reason) {
    RunResult r;
    r.skip = std::move(reason);
    return r;
}

RunResult FailedRun(std::string description) {
    RunResult r;
    r.errors.push_back(std::move(description));
    return r;
}

namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : "|") + item;
    return text;
}

} // namespace

RunResult RunUnprivileged(RunCase& c, RunOptions options) {
    const UnprivilegedRun run = AsUnprivilegedUser({&c.left, &c.right, &c.logs}, [&] {
        RunResult r = c.Run(options);
        return std::to_string(r.completions.value_or(0)) + "\n" + Join(r.errors) + "\n" +
               r.counters;
    });
    if (!run.skip.empty())
        return SkippedRun(run.skip);
    std::istringstream lines(run.report);
    std::string completions, errors, counters;
    if (!std::getline(lines, completions) || completions.empty())
        return FailedRun(run.report);
    std::getline(lines, errors);
    std::getline(lines, counters);
    RunResult r;
    r.completions = std::stoi(completions);
    // Joined errors return as one entry: "a" and "b" come back as "a|b".
    if (!errors.empty())
        r.errors.push_back(errors);
    r.counters = counters;
    return r;
}

// act may run up to 501 times, 10 ms apart, so it must bear repeating after a failed try. After
// about five seconds the last exception reaches the caller.
void WhenFree(const std::function<void()>& act) {
    for (int attempt = 0;; ++attempt) {
        try {
            act();
            return;
        } catch (const std::exception&) {
            if (attempt == 500)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}
