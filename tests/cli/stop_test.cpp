// Stopping talvo-check from outside: Ctrl-C on its terminal and SIGTERM stop the run as STOP
// does, with whole lines in the logs and a summary that says so; a reader that stops reading its
// output ends it quietly, as SIGPIPE ends a program.

#include "tests/cli/CheckProcess.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RunCase.h"
#include "tests/support/TempTree.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long long TwoGiB = 2LL << 30;

// Missing files around a pair of equal 2 GiB files "big" that take no room, and a left file that
// cannot be opened: some lines come before the stop, others would after it.
struct LongTrees {
    TempTree left, right, logs;
    std::set<std::string> lines; // every line the logs may hold, without its CR LF
    LongTrees() {
        left.sparse("big", TwoGiB);
        right.sparse("big", TwoGiB);
        left.fifo("pipe");
        right.file("pipe", "");
        lines = {"IOerr./pipe", "I/O Error reading " + left.path("pipe")};
        for (int i = 0; i < 20; ++i) {
            left.file("missing-" + std::to_string(i), "x");
            lines.insert("!    ./missing-" + std::to_string(i));
        }
    }
    std::vector<std::string> Args() const {
        return {"--log",       logs.path("talvo.log"),
                "--error-log", logs.path("talvo.err"),
                left.root(),   right.root()};
    }
    // Every line of both logs is whole and one the run can write.
    void ExpectWholeLines() const {
        for (const char* log : {"talvo.log", "talvo.err"})
            for (const std::string& line : WholeLines(logs.read(log), log))
                EXPECT_TRUE(lines.count(line)) << log << ": " << line;
    }
};

// The bytes the child has read so far, as the system counts them; -1 when it does not say.
long long BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        long long value = -1;
        io >> value;
        if (key == "rchar:")
            return value;
    }
    return -1;
}

// Acts once, while the big pair is being compared: when the progress line first shows it on a
// terminal; with no terminal, once the child has read a good part of it.
std::function<void(const std::string&, const std::string&, Running&)>
OnceComparingBig(std::function<void(Running&)> act) {
    auto done = std::make_shared<bool>(false);
    return [=](const std::string&, const std::string& err, Running& child) {
        const bool comparing = child.terminal >= 0 ? err.find("  big\x1b[K") != std::string::npos
                                                   : BytesRead(child.pid) > TwoGiB / 8;
        if (!*done && comparing) {
            *done = true;
            act(child);
        }
    };
}

const std::regex StoppedLine("(^|\n)Stopped by (Ctrl-C|SIGTERM|SIGHUP) after [0-9]+\\.[0-9]{2} "
                             "s: [0-9]+ result lines?, [0-9]+ error lines?\\.\n$");

struct StopCase {
    const char* name;
    Terminal terminal;
    void (*stop)(Running& child);
    int status;
    const char* stoppedBy;
    bool json;
};

const StopCase StopCases[] = {
    {"CtrlCOnTheTerminal", Terminal::Both,
     [](Running& child) {
         ASSERT_EQ(write(child.terminal, "\x03", 1), 1); // the terminal makes it SIGINT
     },
     130, "Ctrl-C", false},
    {"SigtermWithItsJson", Terminal::ErrorOnly, [](Running& child) { kill(child.pid, SIGTERM); },
     143, "SIGTERM", true},
    {"SighupWithItsJson", Terminal::None, [](Running& child) { kill(child.pid, SIGHUP); }, 129,
     "SIGHUP", true},
};

class Stopped : public testing::TestWithParam<StopCase> {};

// Stopped while the big pair is compared: the run winds down, every line in the logs is whole,
// the summary (and the JSON) say it was stopped, no progress is left on the screen, and the
// program ends as the signal ends it.
TEST_P(Stopped, MidRun) {
    const StopCase& c = GetParam();
    LongTrees trees;
    CheckCall call{.args = trees.Args(), .terminal = c.terminal};
    if (c.json)
        call.args.insert(call.args.begin(), "--json");
    call.watch = OnceComparingBig(c.stop);
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_TRUE(result.signalled);
    EXPECT_EQ(result.status, c.status);
    const std::string& shown = c.terminal == Terminal::None ? result.err : result.screen;
    EXPECT_TRUE(std::regex_search(shown, StoppedLine)) << shown;
    EXPECT_NE(shown.find(std::string("Stopped by ") + c.stoppedBy), std::string::npos) << shown;
    EXPECT_EQ(shown.find("big"), std::string::npos) << "the progress line stayed";
    if (c.json) {
        EXPECT_NE(result.out.find("\"outcome\":\"stopped\""), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\"exitStatus\":" + std::to_string(c.status)), std::string::npos)
            << result.out;
    }
    trees.ExpectWholeLines();
}

INSTANTIATE_TEST_SUITE_P(Check, Stopped, testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HangUpCase {
    const char* name;
    Terminal terminal;
};

const HangUpCase HangUpCases[] = {
    {"ItsTerminal", Terminal::ErrorOnly},
    {"TheTerminalOfItsOutputToo", Terminal::Both},
};

class HungUp : public testing::TestWithParam<HangUpCase> {};

// The terminal goes while the big pair is compared (its window closed): the run winds down as
// after SIGTERM, what was for the terminal is dropped without failing the run, the JSON still
// goes to a pipe, and the program ends as SIGHUP ends one.
TEST_P(HungUp, MidRun) {
    const HangUpCase& c = GetParam();
    LongTrees trees;
    CheckCall call{.args = trees.Args(), .terminal = c.terminal};
    call.args.insert(call.args.begin(), "--json");
    call.watch = OnceComparingBig([](Running& child) { child.hangUp = true; });
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_TRUE(result.signalled);
    EXPECT_EQ(result.status, 129);
    if (c.terminal == Terminal::ErrorOnly) {
        EXPECT_NE(result.out.find("\"outcome\":\"stopped\""), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("\"exitStatus\":129"), std::string::npos) << result.out;
    }
    trees.ExpectWholeLines();
}

INSTANTIATE_TEST_SUITE_P(Check, HungUp, testing::ValuesIn(HangUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IgnoredCase {
    const char* name;
    int signal;
};

const IgnoredCase IgnoredCases[] = {
    {"HangUpUnderNohup", SIGHUP},
    {"CtrlCInABackgroundJob", SIGINT},
    {"Sigterm", SIGTERM},
};

class StartedIgnoring : public testing::TestWithParam<IgnoredCase> {};

// Started with the signal ignored, as nohup starts a program or a shell a background job: the
// signal mid-run changes nothing, and the run goes on to its end.
TEST_P(StartedIgnoring, TheSignalMidRun) {
    const IgnoredCase& c = GetParam();
    LongTrees trees;
    CheckCall call{.args = trees.Args(), .ignoredSignals = {c.signal}};
    call.watch = OnceComparingBig([&](Running& child) { kill(child.pid, c.signal); });
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_FALSE(result.signalled);
    EXPECT_EQ(result.status, 2) << result.err; // the left file that cannot be opened
    EXPECT_TRUE(std::regex_search(result.err, std::regex("\nCompleted in [^\n]+\n$")))
        << result.err;
    // Every line of the whole run: the file that cannot be opened and the 20 missing ones.
    EXPECT_EQ(WholeLines(trees.logs.read("talvo.log"), "talvo.log").size(), 21u);
    trees.ExpectWholeLines();
}

INSTANTIATE_TEST_SUITE_P(Check, StartedIgnoring, testing::ValuesIn(IgnoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Piped into head, as a script does: head reads one line and goes; the run ends at its next line
// with the status of SIGPIPE and without a word on standard error.
TEST(CheckStop, ReaderOfTheOutputGoes) {
    TempTree left, right, logs;
    // More lines than a pipe holds, so that the run is still writing when head has gone.
    for (int i = 0; i < 5000; ++i)
        left.file("a-file-name-long-enough-to-fill-the-pipe-soon-" + std::to_string(i), "x");
    const char* script =
        "\"$1\" \"$2\" \"$3\" 2>\"$4\" | head -n 1 >\"$5\"; exit \"${PIPESTATUS[0]}\"";
    const std::string err = logs.path("stderr"), out = logs.path("stdout");
    const pid_t shell = fork();
    if (shell == 0) {
        execl("/bin/bash", "bash", "-c", script, "bash", TALVO_CHECK_PATH, left.root().c_str(),
              right.root().c_str(), err.c_str(), out.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(shell, &status, 0), shell);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 141);
    EXPECT_TRUE(std::regex_match(logs.read("stdout"), std::regex("!    \\./a-file-[^\n]+\n")))
        << logs.read("stdout");
    EXPECT_EQ(logs.read("stderr"), "");
}

} // namespace
