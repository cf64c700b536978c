#include "tests/faults/FaultRunners.h"

// The runner that only Linux has: strace, which fails a read of a real process on demand.

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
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

// Where the first file opened by that name is read the third time, in a trace of openat and
// read: its descriptor, and k, the number of that read among the reads of the thread that makes
// it (strace counts the reads of each traced thread on their own; before the file's, the thread
// reads the time zone file). k is 0 when the trace holds no such read.
struct ThirdRead {
    std::string fd;
    int k = 0;
};

ThirdRead FindThirdRead(const std::string& trace, const std::string& name) {
    std::ifstream in(trace); // closed on return: the traced run must see the same descriptors
    const std::regex opened("^([0-9]+) +openat\\([0-9]+, \"" + name + "\", .*\\) = ([0-9]+)");
    std::smatch match;
    std::string line, tid;
    ThirdRead found;
    std::map<std::string, int> readsOf;
    int fileReads = 0;
    while (found.k == 0 && std::getline(in, line)) {
        if (found.fd.empty() && std::regex_search(line, match, opened))
            tid = match[1], found.fd = match[2];
        size_t at = line.find(" read(");
        if (at == std::string::npos)
            continue;
        std::string reader = line.substr(0, line.find(' '));
        int n = ++readsOf[reader];
        if (reader == tid &&
            line.compare(at, 7 + found.fd.size(), " read(" + found.fd + ",") == 0 &&
            ++fileReads == 3)
            found.k = n;
    }
    return found;
}

// True if the last read strace failed on purpose was a read of descriptor fd.
bool InjectedReadOf(const std::string& trace, const std::string& fd) {
    std::ifstream injected(trace);
    std::string line;
    bool hit = false;
    while (std::getline(injected, line))
        if (line.find("(INJECTED)") != std::string::npos)
            hit = line.find(" read(" + fd + ", ") != std::string::npos;
    return hit;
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
    if (Shell(strace + " -f -e trace=read,openat -o " + Quoted(trace) + " " + run +
              " >/dev/null") != 0)
        return SkippedRun("strace cannot trace here (ptrace refused?)");

    // The left file is the first one of that name opened.
    const ThirdRead third = FindThirdRead(trace, name);
    if (third.k == 0)
        return FailedRun("no third read of " + name + " in the trace");
    const std::string& fd = third.fd;

    const std::string out = c.logs.path("bench.out");
    const std::string err = c.logs.path("bench.err");
    RunResult r;
    r.exitCode = Shell(
        strace + " -f -e trace=read -e inject=read:error=EIO:when=" + std::to_string(third.k) +
        " -o " + Quoted(trace) + " " + run + " >" + Quoted(out) + " 2>" + Quoted(err));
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
    if (!InjectedReadOf(trace, fd))
        r.errors.push_back("the injected read was not a read of " + name + " (fd " + fd + ")");
    return r;
}
