// talvo-check's logs as a user meets them: a log on a standard stream or a pipe, a log name that
// points at a data file, the run's own log inside a tree it compares, one folder given for both
// trees, and a second run on the log of a run still going.

#include "tests/cli/CheckProcess.h"
#include "tests/cli/CheckTrees.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RunCase.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string EqualCounters = "FilesDone=2 BytesDone=8 DirsDone=2 FilesOK=2 BytesCompared=8";

// Runs the shell script with the arguments given; its exit status.
int Bash(const char* script, const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"bash", "-c", script, "bash"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const pid_t shell = fork();
    if (shell == 0) {
        execv("/bin/bash", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(shell, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output named as the result log takes its lines as a file would, with CR LF.
TEST(CheckLogs, StandardOutputAsTheLog) {
    CheckTrees trees(Trees::Differing);
    const CheckResult result = RunTalvoCheck(
        {.args = {"-q", "--log", "/dev/stdout", trees.left.root(), trees.right.root()}});
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, trees.Expand("{FULL}", "\r\n"));
    EXPECT_EQ(result.err, "");
}

// A pipe of the shell's >(gzip >x) takes the lines too.
TEST(CheckLogs, APipeAsTheLog) {
    CheckTrees trees(Trees::Differing);
    const char* script = "\"$1\" -q --log >(gzip >\"$4\") \"$2\" \"$3\"; status=$?; wait $!; "
                         "gunzip -c \"$4\" >\"$5\"; exit $status";
    EXPECT_EQ(Bash(script, {TALVO_CHECK_PATH, trees.left.root(), trees.right.root(),
                            trees.logs.path("log.gz"), trees.logs.path("log")}),
              1);
    EXPECT_EQ(trees.logs.read("log"), trees.Expand("{FULL}", "\r\n"));
}

// A log name that points at a file of the left tree: refused, and the file is as it was.
TEST(CheckLogs, ALogNamingADataFileIsRefused) {
    CheckTrees trees(Trees::Equal);
    const CheckResult result = RunTalvoCheck(
        {.args = {"--log", trees.left.path("same.txt"), trees.left.root(), trees.right.root()}});
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "talvo-check: " + trees.left.path("same.txt") +
                              ": exists and is not a TALVO log; not overwritten\n");
    EXPECT_EQ(trees.left.read("same.txt"), "hello");
}

// The run's own log inside the left tree is not compared (it could only differ), and the
// summary and the JSON say that it was skipped.
TEST(CheckLogs, TheRunsOwnLogIsSkippedAndSaidSo) {
    CheckTrees trees(Trees::Equal);
    trees.left.file("talvo.log", "!    ./talvo.log\r\n"); // from an earlier run
    const std::string log = trees.left.path("talvo.log");
    CheckResult result =
        RunTalvoCheck({.args = {"--log", log, trees.left.root(), trees.right.root()}});
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(WithoutSeconds(result.err),
              Summary(EqualCounters, "Skipped " + log +
                                         ": a log of this run.\n"
                                         "Completed in {S} s: 0 result lines, 0 error lines."));
    EXPECT_EQ(trees.left.read("talvo.log"), "");
    result =
        RunTalvoCheck({.args = {"--json", "--log", log, trees.left.root(), trees.right.root()}});
    EXPECT_NE(result.out.find(",\"skippedLogs\":[\"" + log + "\"],"), std::string::npos)
        << result.out;
}

struct SameFolderCall {
    const char* name;
    std::vector<std::string> args; // {L} the left tree, {l} its name from the folder above
};

const SameFolderCall SameFolderCalls[] = {
    {"TheSameNameTwice", {"{L}", "{L}"}},
    {"AnotherNameOfIt", {"{l}", "./{l}/../{l}/"}},
};

class CheckSameFolder : public testing::TestWithParam<SameFolderCall> {};

// One folder as both trees would pass for its own copy: refused in one line, status 2, and
// neither log touched.
TEST_P(CheckSameFolder, IsRefused) {
    CheckTrees trees(Trees::Equal);
    trees.logs.file("talvo.log", "kept");
    const std::string above = trees.left.root().substr(0, trees.left.root().rfind('/'));
    const std::string name = trees.left.root().substr(above.size() + 1);
    CheckCall call{.args = {"--log", trees.logs.path("talvo.log")}, .cwd = above};
    for (std::string arg : GetParam().args) {
        for (size_t at; (at = arg.find("{l}")) != std::string::npos;)
            arg.replace(at, 3, name);
        call.args.push_back(trees.Expand(arg));
    }
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "talvo-check: " + trees.left.root() + ": the two trees are the same folder\n");
    EXPECT_EQ(trees.logs.read("talvo.log"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Check, CheckSameFolder, testing::ValuesIn(SameFolderCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs with one log, as two windows with the default names: the second is refused while the
// first goes on, and the first run's log ends whole, with no line of the second.
TEST(CheckLogs, ASecondRunOnTheSameLogIsRefused) {
    TempTree left, right, logs;
    left.sparse("big", 2LL << 30); // long enough to start a second run during it
    right.sparse("big", 2LL << 30);
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        left.file("missing-" + std::to_string(i), "x");
        expected += "!    ./missing-" + std::to_string(i) + "\r\n";
    }
    CheckTrees other(Trees::Differing);
    CheckResult second;
    bool started = false;
    CheckCall first{.args = {"--log", logs.path("talvo.log"), left.root(), right.root()},
                    .terminal = Terminal::ErrorOnly};
    first.watch = [&](const std::string&, const std::string& err, Running&) {
        if (started || err.find("  big\x1b[K") == std::string::npos)
            return;
        started = true;
        second = RunTalvoCheck({.args = {"-q", "--log", logs.path("talvo.log"), other.left.root(),
                                         other.right.root()}});
    };
    const CheckResult result = RunTalvoCheck(first);
    ASSERT_EQ(result.problem, "");
    ASSERT_TRUE(started) << "the big pair was never shown";
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "talvo-check: " + logs.path("talvo.log") + ": in use by another run\n");
    EXPECT_EQ(result.status, 1) << result.screen;
    ExpectSameLines(logs.read("talvo.log"), expected, "the first run's log");
}

} // namespace
