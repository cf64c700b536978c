#include "tests/faults/FaultRunners.h"

// The runner that only Linux has: strace, which fails a read of a real process on demand.

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <sys/wait.h>

namespace {

// Runs a command line through the shell; its exit code.
int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char ch : text)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// True if strace failed exactly one call on purpose, and that a read.
bool OneReadInjected(const std::string& trace) {
    std::ifstream injected(trace);
    std::string line;
    int reads = 0, others = 0;
    while (std::getline(injected, line))
        if (line.find("(INJECTED)") != std::string::npos)
            ++(line.find(" read(") != std::string::npos ? reads : others);
    return reads == 1 && others == 0;
}

} // namespace

RunResult RunBenchWithFailingRead(RunCase& c, const std::string& name) {
    if (std::string_view(TALVO_BENCH_PATH).empty())
        return SkippedRun("talvo-bench is not built (configure with -DTALVO_BUILD_BENCH=ON)");
    if (Shell("command -v strace >/dev/null 2>&1") != 0)
        return SkippedRun("strace is not installed");
    // LeakSanitizer (in a sanitizer build) cannot run under ptrace; the rest of the suite has it.
    const std::string strace = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace";
    // One thread, reading block by block: the reads strace counts are the block loop's own.
    const std::string run = Quoted(TALVO_BENCH_PATH) + " --jobs 1 " + Quoted(c.left.root()) + " " +
                            Quoted(c.right.root()) + " " + Quoted(c.logs.path("talvo.log")) + " " +
                            Quoted(c.logs.path("talvo.err"));
    const std::string trace = c.logs.path("trace");
    // Only the calls on the left file are traced and counted (-P), so that its third read fails
    // whatever else the program reads first (its libraries, other threads' files).
    const std::string out = c.logs.path("bench.out");
    const std::string err = c.logs.path("bench.err");
    RunResult r;
    r.exitCode = Shell(strace + " -f -P " + Quoted(c.left.path(name)) +
                       " -e trace=read -e inject=read:error=EIO:when=3 -o " + Quoted(trace) + " " +
                       run + " >" + Quoted(out) + " 2>" + Quoted(err));
    if (ReadWholeFile(err).find("strace:") != std::string::npos)
        return SkippedRun("strace cannot trace here (ptrace refused?): " + ReadWholeFile(err));
    std::string description = ReadWholeFile(err);
    if (!description.empty() && description.back() == '\n')
        description.pop_back();
    if (!description.empty())
        r.errors.push_back(description);
    std::ifstream counters(out);
    std::string field;
    long long value = 0;
    while (counters >> field >> value) {
        if (field != "LastIOStatus" && field != "seconds" && value != 0)
            r.counters += (r.counters.empty() ? "" : " ") + field + "=" + std::to_string(value);
    }
    if (!OneReadInjected(trace))
        r.errors.push_back("strace failed not exactly one read of " + name);
    return r;
}
