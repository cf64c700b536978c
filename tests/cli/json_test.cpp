// --json: standard output holds one object that jq parses, with the thirteen counters under the
// names of the counter table, the same values the summary shows under their captions.

#include "core/Counters.h"
#include "tests/cli/CheckProcess.h"
#include "tests/cli/CheckTrees.h"
#include "tests/support/System.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// What jq makes of json with the filter, and whether it accepted both.
struct JqAnswer {
    bool ok = false;
    std::string out;
};

JqAnswer Jq(const TempTree& scratch, const std::string& json, const std::string& filter) {
    const std::string input = scratch.path("input.json");
    if (FILE* f = std::fopen(input.c_str(), "w")) {
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
    }
    JqAnswer answer;
    FILE* jq = popen(("jq -e -r '" + filter + "' '" + input + "' 2>&1").c_str(), "r");
    if (jq == nullptr)
        return answer;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, jq)) > 0;)
        answer.out.append(buffer, got);
    answer.ok = pclose(jq) == 0;
    return answer;
}

// The counters of a summary, by caption.
std::map<std::string, std::string> SummaryValues(const std::string& summary) {
    std::map<std::string, std::string> values;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);)
        if (size_t colon = line.find(':');
            colon != std::string::npos && line.find(" s: ") == std::string::npos)
            values[line.substr(0, colon + 1)] = line.substr(line.find_last_of(' ') + 1);
    return values;
}

TEST(Json, HoldsTheCountersOfTheSummary) {
    if (std::system("command -v jq >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jq is not installed";
    CheckTrees trees(Trees::Differing);
    const CheckResult result =
        RunTalvoCheck({.args = {"--json", "--count-first", trees.left.root(), trees.right.root()}});
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line: " << result.out;
    const JqAnswer counters =
        Jq(trees.logs, result.out, ".counters | to_entries[] | \"\\(.key) \\(.value)\"");
    ASSERT_TRUE(counters.ok) << counters.out;
    std::map<std::string, std::string> named;
    std::istringstream pairs(counters.out);
    for (std::string name, value; pairs >> name >> value;)
        named[name] = value;
    const std::map<std::string, std::string> shown = SummaryValues(result.err);
    // The thirteen, then what the rules left out and found only on the right.
    EXPECT_EQ(named.size(), CounterCount + 4);
    for (const char* rules : {"ExcludedFiles", "ExcludedDirs", "FilesExtra", "DirsExtra"})
        EXPECT_EQ(named[rules], "0") << rules;
    for (const CounterInfo& counter : CounterTable) {
        ASSERT_TRUE(named.count(counter.name)) << counter.name;
        EXPECT_EQ(named[counter.name], shown.at(counter.caption)) << counter.name;
    }
    EXPECT_EQ(named["TotalBytes"], "26");
    const JqAnswer rest =
        Jq(trees.logs, result.out,
           ".format == 1 and .outcome == \"completed\" and .mode == \"full\" "
           "and .countFirst and (.ignoreDirTimes | not) and .resultLines == 5 "
           "and .errorLines == 0 and .exitStatus == 1 and .failure == null and .jobs == null "
           "and (.fromDisk | not) and .readFromMemory == null and "
           "(.seconds | type) == \"number\" and .left == \"" +
               trees.left.root() + "\" and .right == \"" + trees.right.root() + "\"");
    EXPECT_TRUE(rest.ok) << rest.out << result.out;
}

// Trees whose names are no UTF-8 and hold a tab still give JSON that parses, with U+FFFD for
// each byte that is not UTF-8 and the tab escaped.
TEST(Json, ParsesWhateverTheNames) {
    if (std::system("command -v jq >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jq is not installed";
    CheckTrees trees(Trees::Equal);
    const std::string odd = "odd\xff\t\xc3\xa9";
    trees.left.dir(odd);
    trees.right.dir(odd);
    const CheckResult result =
        RunTalvoCheck({.args = {"--json", "-q", trees.left.path(odd), trees.right.path(odd)}});
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 0);
    const JqAnswer left = Jq(trees.logs, result.out, ".left");
    EXPECT_TRUE(left.ok) << left.out << result.out;
    EXPECT_EQ(left.out, trees.left.path("odd\xef\xbf\xbd\t\xc3\xa9") + "\n");
}

// --from-disk: a file whose pages memory keeps (here one that this test holds mapped, or every
// file of a file system in memory) is counted and named, and the status says that the check did
// not read everything from the disk; the lines and counters are those of any run.
TEST(Json, FromTheDiskCountsTheFilesReadFromMemory) {
    if (std::system("command -v jq >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jq is not installed";
    CheckTrees trees(Trees::Equal);
    sync(); // nothing left to write out
    const bool inMemory = InMemoryFileSystem(trees.left.root());
    const std::vector<std::string> args = {
        "--json", "-q", "--from-disk", "-j", "3", trees.left.root(), trees.right.root()};
    const CheckResult free = RunTalvoCheck({.args = args});
    ASSERT_EQ(free.problem, "");
    const std::string held = trees.left.path("same.txt");
    const int fd = open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* map = mmap(nullptr, 4, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    volatile char first = *static_cast<const char*>(map); // its page in memory, and kept there
    (void)first;
    const CheckResult mapped = RunTalvoCheck({.args = args});
    munmap(map, 4);
    close(fd);
    ASSERT_EQ(mapped.problem, "");

    const int all = 4; // two files on each side
    for (const auto& [result, count] :
         {std::pair{&free, inMemory ? all : 0}, std::pair{&mapped, inMemory ? all : 1}}) {
        EXPECT_EQ(result->status, count == 0 ? 0 : 2) << result->err;
        const JqAnswer answer = Jq(trees.logs, result->out,
                                   "\"\\(.readFromMemory) \\(.exitStatus) \\(.jobs) \\(.fromDisk) "
                                   "\\(.counters.FilesOK)\"");
        EXPECT_EQ(answer.out,
                  std::to_string(count) + " " + std::to_string(result->status) + " 3 true 2\n")
            << result->out;
        if (count == 0) {
            EXPECT_EQ(result->err, "");
            continue;
        }
        // On a file system in memory the first is whichever file the walk meets first.
        const std::string said = "talvo-check: " + std::to_string(count) +
                                 (count == 1 ? " file was" : " files were") +
                                 " read from memory, not from the disk, since memory keeps "
                                 "their pages (the first: " +
                                 (inMemory ? "" : held + ")\n");
        EXPECT_EQ(result->err.substr(0, said.size()), said);
        EXPECT_EQ(result->err.find('\n'), result->err.size() - 1) << result->err;
    }
}

} // namespace
