// One table of invocations of talvo-check: options, trees, the terminal or not, and what each
// leaves behind: its exit status, standard output, standard error (or what the terminal shows)
// and both logs, all compared whole.

#include "tests/cli/CheckProcess.h"
#include "tests/cli/CheckTrees.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// Runs talvo-check once for each row of Rows and checks what the process leaves behind. The
// parameterized test builds the trees a row names, turns placeholders such as {L} and {D} into
// real paths, starts the program through RunTalvoCheck and expands the expected texts in the same
// way before comparing them. Elapsed times differ from run to run, so they are reduced to {S} in
// the actual output first. The rows share the counter strings below but no files: a row gets its
// own CheckTrees. Missing is the text that reading a log gives when the file does not exist, which
// sets it apart from a log that is there but empty.
const std::string Missing = "<missing>";
// What both logs hold before a run that keeps them: the lines of an earlier run.
const std::string Kept = "!    ./earlier\r\n";

// The summaries of the trees, as the rows expect them.
const std::string EqualCounters = "FilesDone=2 BytesDone=8 DirsDone=2 FilesOK=2 BytesCompared=8";
// The file counters add up: 2 OK + 1 different + 2 with other attributes + 2 not found = 7 done.
// The CountFirstFillsTheTotals row puts three totals in front of this string, and they must match
// its done values: 7 files, 26 bytes, 3 folders.
const std::string FullCounters = "FilesDone=7 BytesDone=26 DirsDone=3 FilesOK=2 FilesDifferent=1 "
                                 "FilesDiffAttr=2 FilesNotFound=2 DirsNotFound=1 BytesCompared=13";
// Without reading contents, the one file counted as different above passes as equal, so FilesOK
// goes from 2 to 3 and the rows expect 4 result lines instead of 5. BytesCompared stays at 13 in
// this mode too, so it cannot serve to tell the two modes apart.
const std::string QuickCounters = "FilesDone=7 BytesDone=26 DirsDone=3 FilesOK=3 FilesDiffAttr=2 "
                                  "FilesNotFound=2 DirsNotFound=1 BytesCompared=13";
// The single entry is a FIFO: it counts as a file done and as an I/O error, but adds no bytes, so
// no byte counter is named.
const std::string HostileCounters = "FilesDone=1 DirsDone=1 IOErrors=1";
// A file that cannot be read still counts as done: 1 OK + 1 I/O error = 2. The counters left out
// here are zero, as the row JsonKeepsTheLinesOutOfStandardOutput spells out for the same trees.
const std::string UnreadableCounters = "FilesDone=2 BytesDone=2 DirsDone=1 FilesOK=1 IOErrors=1 "
                                       "BytesCompared=2";

// One run and its expected results. The rows use designated initializers, which C++ accepts only
// in the order of declaration, so moving a field here means reordering the rows that set it. A
// field that a row leaves out takes its default, and that default is still checked: a row without
// .err demands an empty standard error.
struct Invocation {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // Selects the pair of trees that CheckTrees builds afresh for the row. The texts for {FULL}
    // and {QUICK} come from that same object.
    Trees trees;
    // An empty string is passed on as an argument of its own, which the row EmptyLeft depends on.
    std::vector<std::string> args; // {L}, {R} and {D} stand for the roots, {l} and {r} for the
                                   // trees' own names (with the folder above them as the cwd)
    int status;
    // Stays empty where the result lines go elsewhere: to a log named with --log, or to the screen
    // with Terminal::Both. The elapsed time in JSON is written as {S}.
    std::string out = "";           // standard output; {FULL} and {QUICK} with LF ends
    // With Terminal::Both the result lines appear here as well, ahead of the summary.
    std::string err = "";           // standard error, or what the terminal shows
    // The default asserts that the run made no such file. An empty string asserts something else:
    // the file exists and holds nothing.
    std::string log = Missing;      // {D}/talvo.log; {FULL} and {QUICK} with CR LF ends
    // LogsAsTheWindowWritesThem expects "" here although the file held Kept beforehand, which
    // shows that a run without errors still empties the old error log.
    std::string errorLog = Missing; // {D}/talvo.err
    // Any value but None makes the test compare the screen instead of the standard error pipe.
    // With ErrorOnly standard output remains a pipe, so .out is still filled.
    Terminal terminal = Terminal::None;
    // Applies both to building the trees and to starting the program. The rows with locked entries
    // need it because root passes over permission bits and would read them without an error.
    bool unprivileged = false;
    // Lets a row tell a log that was emptied or rewritten from one left alone.
    // ErrorLogInAFolderThatDoesNotExist expects Kept in both: when the error log cannot be opened,
    // the result log must not have been emptied already.
    bool keptLogs = false;     // both logs hold Kept before the run
    // The write to standard output then fails, and the row expects status 2 with a message in
    // place of the status 1 its differing trees would give.
    bool outputClosed = false; // started with standard output closed
    // May hold placeholders. It is overridden when an argument contains {l} or {r}, so a row
    // should not combine the two.
    std::string cwd = "";      // where it runs; "" for the test's own folder
};

// Built during static initialization, before main, with calls to Summary for the expected texts.
// The strings it uses have to be defined above it in this file, since initialization follows the
// order of definition.
Invocation Rows[] = {
    {.name = "EqualTrees",
     .trees = Trees::Equal,
     .args = {"{L}", "{R}"},
     .status = 0,
     .err = Summary(EqualCounters, "Completed in {S} s: 0 result lines, 0 error lines.")},
    {.name = "DifferingTrees",
     .trees = Trees::Differing,
     .args = {"{L}", "{R}"},
     .status = 1,
     .out = "{FULL}",
     .err = Summary(FullCounters, "Completed in {S} s: 5 result lines, 0 error lines.")},
    // Every number of threads gives the same lines, in the same order.
    {.name = "OneJobGivesTheSameLines",
     .trees = Trees::Differing,
     .args = {"--jobs=1", "{L}", "{R}"},
     .status = 1,
     .out = "{FULL}",
     .err = Summary(FullCounters, "Completed in {S} s: 5 result lines, 0 error lines.")},
    {.name = "ManyJobsGiveTheSameLines",
     .trees = Trees::Differing,
     .args = {"-j", "64", "{L}", "{R}"},
     .status = 1,
     .out = "{FULL}",
     .err = Summary(FullCounters, "Completed in {S} s: 5 result lines, 0 error lines.")},
    {.name = "QuickCompareReadsNoContents",
     .trees = Trees::Differing,
     .args = {"--quick", "{L}", "{R}"},
     .status = 1,
     .out = "{QUICK}",
     .err = Summary(QuickCounters, "Completed in {S} s: 4 result lines, 0 error lines.")},
    {.name = "CountFirstFillsTheTotals",
     .trees = Trees::Differing,
     .args = {"--count-first", "{L}", "{R}"},
     .status = 1,
     .out = "{FULL}",
     .err = Summary("TotalFiles=7 TotalBytes=26 TotalDirs=3 " + FullCounters,
                    "Completed in {S} s: 5 result lines, 0 error lines.")},
    {.name = "LogsAsTheWindowWritesThem",
     .trees = Trees::Differing,
     .args = {"--log", "{D}/talvo.log", "--error-log={D}/talvo.err", "{L}", "{R}"},
     .status = 1,
     .err = Summary(FullCounters, "Completed in {S} s: 5 result lines, 0 error lines."),
     .log = "{FULL}",
     .errorLog = "",
     .keptLogs = true},
    {.name = "QuietLeavesOnlyTheLines",
     .trees = Trees::Differing,
     .args = {"-q", "{L}", "{R}"},
     .status = 1,
     .out = "{FULL}"},
    {.name = "RelativeTreesBecomeFullPaths",
     .trees = Trees::Unreadable,
     .args = {"{l}", "./{r}/"},
     .status = 2,
     .out = "IOerr./pipe\n",
     .err = "I/O Error reading {L}/pipe\n" +
            Summary(UnreadableCounters, "Completed in {S} s: 1 result line, 1 error line.")},
    {.name = "ErrorLineGoesToItsLog",
     .trees = Trees::Unreadable,
     .args = {"--error-log", "{D}/talvo.err", "{L}", "{R}"},
     .status = 2,
     .out = "IOerr./pipe\n",
     .err = Summary(UnreadableCounters, "Completed in {S} s: 1 result line, 1 error line."),
     .errorLog = "I/O Error reading {L}/pipe\r\n"},
    {.name = "UnreadableFileAsAnUnprivilegedUser",
     .trees = Trees::Locked,
     .args = {"{L}", "{R}"},
     .status = 2,
     .out = "IOerr./locked.txt\n",
     .err = "I/O Error reading {L}/locked.txt\n" +
            Summary("FilesDone=2 BytesDone=8 DirsDone=1 FilesOK=1 IOErrors=1 BytesCompared=2",
                    "Completed in {S} s: 1 result line, 1 error line."),
     .unprivileged = true},
    {.name = "UnreadableFolderAsAnUnprivilegedUser",
     .trees = Trees::LockedFolder,
     .args = {"{L}", "{R}"},
     .status = 2,
     .err = "I/O Error reading {L}/d/\n" +
            Summary("DirsDone=2 IOErrors=1", "Completed in {S} s: 0 result lines, 1 error line."),
     .unprivileged = true},
    {.name = "JsonKeepsTheLinesOutOfStandardOutput",
     .trees = Trees::Unreadable,
     .args = {"--json", "-q", "--log", "{D}/talvo.log", "{L}", "{R}"},
     .status = 2,
     .out = "{\"format\":1,\"outcome\":\"completed\",\"left\":\"{L}\",\"right\":\"{R}\","
            "\"mode\":\"full\",\"countFirst\":false,\"ignoreDirTimes\":false,\"jobs\":null,"
            "\"fromDisk\":false,\"seconds\":{S},\"resultLines\":1,\"errorLines\":1,"
            "\"readFromMemory\":null,\"exitStatus\":2,\"failure\":null,"
            "\"counters\":{\"TotalFiles\":0,\"TotalBytes\":0,\"TotalDirs\":0,\"FilesDone\":2,"
            "\"BytesDone\":2,\"DirsDone\":1,\"FilesOK\":1,\"FilesDifferent\":0,"
            "\"FilesDiffAttr\":0,\"FilesNotFound\":0,\"DirsNotFound\":0,\"IOErrors\":1,"
            "\"BytesCompared\":2,\"ExcludedFiles\":0,\"ExcludedDirs\":0,\"FilesExtra\":0,"
            "\"DirsExtra\":0},\"skippedLogs\":[],\"reasons\":{\"hour-shift\":0,\"time-step\":0,"
            "\"time\":0,\"size\":0,\"contents\":0,\"missing\":0,\"case\":0,\"normal-form\":0,"
            "\"unstorable-name\":0,\"extra\":0,\"io-error\":1},\"advice\":[],"
            "\"rules\":{\"timeToleranceSeconds\":0,\"timeShiftSeconds\":[],\"contentsOnly\":false,"
            "\"ignoreDirTimes\":false,\"exclude\":[],\"extra\":false,\"ignoreCase\":false,"
            "\"normalizeNames\":false}}\n",
     .log = "IOerr./pipe\r\n"},
    // The system takes lnk/.. as the folder that holds what lnk points to: deep/A, not A.
    {.name = "TwoDotsAfterALinkAsTheSystemTakesThem",
     .trees = Trees::BesideALink,
     .args = {"{L}/lnk/../A", "{R}"},
     .status = 0,
     .err = Summary("FilesDone=1 BytesDone=1 DirsDone=1 FilesOK=1 BytesCompared=1",
                    "Completed in {S} s: 0 result lines, 0 error lines.")},
    {.name = "DirectoryTimeGetsItsLine",
     .trees = Trees::DirTimeOnly,
     .args = {"-q", "{L}", "{R}"},
     .status = 1,
     .out = "  N  ./d/\n"},
    {.name = "IgnoreDirTimes",
     .trees = Trees::DirTimeOnly,
     .args = {"-q", "--ignore-dir-times", "{L}", "{R}"},
     .status = 0},
    {.name = "OnATerminalOnlyTheLinesAndTheSummaryStay",
     .trees = Trees::Differing,
     .args = {"{L}", "{R}"},
     .status = 1,
     .err = "{FULL}" + Summary(FullCounters, "Completed in {S} s: 5 result lines, 0 error lines."),
     .terminal = Terminal::Both},
    {.name = "StandardOutputPipedFromATerminal",
     .trees = Trees::Unreadable,
     .args = {"{L}", "{R}"},
     .status = 2,
     .out = "IOerr./pipe\n",
     .err = "I/O Error reading {L}/pipe\n" +
            Summary(UnreadableCounters, "Completed in {S} s: 1 result line, 1 error line."),
     .terminal = Terminal::ErrorOnly},
    // A name reaches a script through a pipe exactly as the logs write it, and a terminal with
    // nothing it would act on.
    {.name = "HostileNameThroughPipesAsTheLogsWriteIt",
     .trees = Trees::HostileName,
     .args = {"{L}", "{R}"},
     .status = 2,
     .out = "IOerr./fifo\\033[2J\xc2\x9b\x9b\xff\n",
     .err = "I/O Error reading {L}/fifo\\033[2J\xc2\x9b\x9b\xff\n" +
            Summary(HostileCounters, "Completed in {S} s: 1 result line, 1 error line.")},
    {.name = "HostileNameOnATerminal",
     .trees = Trees::HostileName,
     .args = {"{L}", "{R}"},
     .status = 2,
     .err = "I/O Error reading {L}/fifo\\033[2J\\302\\233\\233\\377\n"
            "IOerr./fifo\\033[2J\\302\\233\\233\\377\n" +
            Summary(HostileCounters, "Completed in {S} s: 1 result line, 1 error line."),
     .terminal = Terminal::Both},
    {.name = "ResultLogOnAFullDisk",
     .trees = Trees::DirTimeOnly,
     .args = {"--log", "/dev/full", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: /dev/full: No space left on device\n" +
            Summary("FilesDone=1 BytesDone=1 DirsDone=1 FilesOK=1 BytesCompared=1",
                    "Failed after {S} s: 0 result lines, 0 error lines.")},
    {.name = "ClosedStandardOutputFailsTheRun",
     .trees = Trees::Differing,
     .args = {"-q", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: /dev/stdout: Bad file descriptor\n",
     .outputClosed = true},
    // The command line that cannot be run: one line, status 2, and no log touched.
    {.name = "NoTrees",
     .trees = Trees::Equal,
     .args = {},
     .status = 2,
     .err = "talvo-check: missing LEFT and RIGHT (see talvo-check --help)\n"},
    {.name = "OneTree",
     .trees = Trees::Equal,
     .args = {"{L}"},
     .status = 2,
     .err = "talvo-check: missing RIGHT after '{L}'\n"},
    {.name = "ThreeTrees",
     .trees = Trees::Equal,
     .args = {"{L}", "{R}", "{D}"},
     .status = 2,
     .err = "talvo-check: extra operand '{D}'\n"},
    {.name = "EmptyLeft",
     .trees = Trees::Equal,
     .args = {"", "{R}"},
     .status = 2,
     .err = "talvo-check: LEFT is an empty name\n"},
    {.name = "MissingLeft",
     .trees = Trees::Equal,
     .args = {"{D}/nowhere", "{R}"},
     .status = 2,
     .err = "talvo-check: LEFT {D}/nowhere: No such file or directory\n"},
    {.name = "MissingLeftWithAHostileName",
     .trees = Trees::Equal,
     .args = {"{D}/no\x1b]0;x\x07\xc2\x9b\xff\n", "{R}"},
     .status = 2,
     .err = "talvo-check: LEFT {D}/no\\033]0;x\\007\\302\\233\\377\\012: No such file or "
            "directory\n"},
    {.name = "RightIsAFile",
     .trees = Trees::Equal,
     .args = {"{L}", "{R}/same.txt"},
     .status = 2,
     .err = "talvo-check: RIGHT {R}/same.txt: Not a directory\n"},
    {.name = "UnknownOption",
     .trees = Trees::Equal,
     .args = {"--frob", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: unknown option '--frob' (see talvo-check --help)\n"},
    {.name = "UnknownShortOption",
     .trees = Trees::Equal,
     .args = {"-qx", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: unknown option '-x' (see talvo-check --help)\n"},
    {.name = "OptionWithAValueItTakesNot",
     .trees = Trees::Equal,
     .args = {"--quick=yes", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: option '--quick' takes no value\n"},
    {.name = "LogWithoutItsName",
     .trees = Trees::Equal,
     .args = {"{L}", "{R}", "--log"},
     .status = 2,
     .err = "talvo-check: option '--log' needs a FILE\n"},
    {.name = "JobsOutOfRange",
     .trees = Trees::Equal,
     .args = {"-j0", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: option '--jobs' needs a number from 1 to 256, not '0'\n"},
    {.name = "JobsNotANumber",
     .trees = Trees::Equal,
     .args = {"--jobs", "many", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: option '--jobs' needs a number from 1 to 256, not 'many'\n"},
    {.name = "EmptyLogName",
     .trees = Trees::Equal,
     .args = {"--log=", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: option '--log' needs a file name, not ''\n"},
    {.name = "ErrorLogInAFolderThatDoesNotExist",
     .trees = Trees::Differing,
     .args = {"--log", "{D}/talvo.log", "--error-log", "{D}/no/talvo.err", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: error log {D}/no/talvo.err: No such file or directory\n",
     .log = Kept,
     .errorLog = Kept,
     .keptLogs = true},
    {.name = "LogThatIsADirectory",
     .trees = Trees::Differing,
     .args = {"--log", "{D}", "{L}", "{R}"},
     .status = 2,
     .err = "talvo-check: result log {D}: Is a directory\n"},
    {.name = "OptionsEndAtTwoDashes",
     .trees = Trees::Equal,
     .args = {"-q", "--", "-nowhere", "{R}"},
     .status = 2,
     .err = "talvo-check: LEFT {D}/-nowhere: No such file or directory\n",
     .cwd = "{D}"},
};

// Has no state of its own; it gives TEST_P the GetParam that returns the current row.
class Invocations : public testing::TestWithParam<Invocation> {};

// Prepares trees and logs, translates the arguments, runs once and then compares. The comparisons
// after the run are EXPECTs, so one failure reports the status, both streams and both logs
// together.
TEST_P(Invocations, StatusOutputAndLogs) {
    const Invocation& row = GetParam();
    // Must exist before any Expand call, because the placeholders stand for the paths of this
    // object's folders.
    CheckTrees trees(row.trees, row.unprivileged);
    // Has to happen before the run; otherwise the row could not show what the program does to logs
    // that already exist.
    if (row.keptLogs) {
        trees.logs.file("talvo.log", Kept);
        trees.logs.file("talvo.err", Kept);
    }
    CheckCall call{.terminal = row.terminal,
                   .unprivileged = row.unprivileged,
                   .outputClosed = row.outputClosed};
    // Set before the loop over the arguments, so that {l} or {r} found there can replace it.
    call.cwd = trees.Expand(row.cwd);
    // The folder that holds the left tree: for a root of /tmp/a1, rfind gives 4 and above becomes
    // /tmp. The same prefix length is used below for the right tree, so both roots must lie
    // directly in one folder.
    const std::string above = trees.left.root().substr(0, trees.left.root().rfind('/'));
    // Takes a copy of the argument, since the placeholders are replaced in place and the row
    // itself is const.
    for (std::string arg : row.args) {
        for (auto [name, tree] : {std::pair{"{l}", &trees.left}, std::pair{"{r}", &trees.right}}) {
            // Replaces the first occurrence of each placeholder in an argument, not later ones; a
            // row that repeats {l} within one argument would need a loop here.
            if (size_t at = arg.find(name); at != std::string::npos) {
                // The 3 is the length of "{l}" or "{r}", and the + 1 skips the slash after above.
                // With a right root of /tmp/b2, "./{r}/" becomes "./b2/".
                arg.replace(at, 3, tree->root().substr(above.size() + 1));
                // The bare name resolves only from the folder above the trees, so the run has to
                // start there.
                call.cwd = above;
            }
        }
        // Expands {L}, {R} and {D} after the short names are in place. Arguments keep the order of
        // the row, which matters to options whose value is the next argument.
        call.args.push_back(trees.Expand(arg));
    }
    const CheckResult result = RunTalvoCheck(call);
    // Stops the row when the run itself reports a problem, since comparing its status and output
    // would then add misleading failures.
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, row.status) << result.err;
    // Turns "seconds":0.42 into "seconds":{S}, as the JSON row expects. The quote before the word
    // keeps "timeToleranceSeconds":0 out of the match, and output without JSON passes unchanged.
    EXPECT_EQ(std::regex_replace(result.out, std::regex("\"seconds\":[0-9.]+"), "\"seconds\":{S}"),
              trees.Expand(row.out));
    // Reads the screen when the row has a terminal and the pipe otherwise; the elapsed time is
    // masked in both cases.
    EXPECT_EQ(WithoutSeconds(row.terminal == Terminal::None ? result.err : result.screen),
              trees.Expand(row.err));
    // The second argument sets the line ends for {FULL}. Rows that spell out log lines themselves
    // have to write \r\n, or this comparison fails.
    EXPECT_EQ(trees.logs.read("talvo.log"), trees.Expand(row.log, "\r\n"));
    // Also checked for rows that name no error log, so a file created there unasked fails the row.
    EXPECT_EQ(trees.logs.read("talvo.err"), trees.Expand(row.errorLog, "\r\n"));
}

// Registers one test for each row, with names such as
// Check/Invocations.StatusOutputAndLogs/EqualTrees, so a single row can be picked with
// --gtest_filter. A new row in the table needs no change here.
INSTANTIATE_TEST_SUITE_P(Check, Invocations, testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
