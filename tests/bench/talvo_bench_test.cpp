#include "tests/support/TempTree.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace {

struct BenchResult {
    int status = -1;
    std::map<std::string, long long> values;
};

// Runs the benchmark program and reads its NAME VALUE lines; standard error goes to errFile when
// one is named. Paths from a TempTree hold no character the shell would take apart.
BenchResult RunBench(const std::string& arguments, const std::string& errFile = "") {
    BenchResult result;
    const std::string redirect = errFile.empty() ? "" : " 2>" + errFile;
    FILE* out = popen((std::string(TALVO_BENCH) + " " + arguments + redirect).c_str(), "r");
    if (out == nullptr)
        return result;
    char name[64];
    double value;
    while (std::fscanf(out, "%63s %lf", name, &value) == 2)
        result.values[name] = static_cast<long long>(value);
    result.status = pclose(out);
    return result;
}

TEST(TalvoBench, CountFirstPrintsTheTotals) {
    TempTree left, right, logs;
    for (TempTree* t : {&left, &right}) {
        t->file("five", "12345");
        t->file("ten", "0123456789");
        t->dir("sub");
        t->file("sub/seven", "1234567");
    }
    const std::string trees = left.root() + " " + right.root() + " " + logs.path("talvo.log") +
                              " " + logs.path("talvo.err");
    BenchResult counted = RunBench("--count-first " + trees);
    ASSERT_TRUE(WIFEXITED(counted.status) && WEXITSTATUS(counted.status) == 0) << counted.status;
    const std::pair<const char*, long long> want[] = {
        {"TotalFiles", 3}, {"TotalBytes", 22}, {"TotalDirs", 2}, {"FilesDone", 3},
        {"BytesDone", 22}, {"DirsDone", 2},    {"FilesOK", 3},
    };
    for (const auto& [name, value] : want)
        EXPECT_EQ(counted.values[name], value) << name;

    BenchResult plain = RunBench(trees);
    ASSERT_TRUE(WIFEXITED(plain.status) && WEXITSTATUS(plain.status) == 0) << plain.status;
    for (const char* name : {"TotalFiles", "TotalBytes", "TotalDirs"})
        EXPECT_EQ(plain.values[name], 0) << name;
    EXPECT_EQ(plain.values["FilesDone"], 3);
}

// Input that cannot make a run ends at once with one line naming what is wrong: an empty
// directory name (which would be the root of the file system) and a FIFO no program reads as a
// log (which would wait for a reader forever).
TEST(TalvoBench, BadInputEndsAtOnceWithOneClearLine) {
    TempTree left, right, logs;
    left.file("a", "1");
    logs.file("talvo.log", "old");
    logs.fifo("fifo.log");
    const std::string err = logs.path("stderr");
    const struct {
        const char* what;
        std::string arguments;
        int status;
        std::string message;
    } rows[] = {
        {"an empty LEFT",
         "--count-first '' " + right.root() + " " + logs.path("talvo.log") + " " +
             logs.path("talvo.err"),
         2, "talvo-bench: The directory to compare has no name\n"},
        {"an empty RIGHT",
         left.root() + " '' " + logs.path("talvo.log") + " " + logs.path("talvo.err"), 2,
         "talvo-bench: The directory to compare with has no name\n"},
        {"a FIFO as the result log",
         left.root() + " " + right.root() + " " + logs.path("fifo.log") + " " +
             logs.path("talvo.err"),
         1, logs.path("fifo.log") + ": No such device or address\n"},
    };
    for (const auto& row : rows) {
        BenchResult r = RunBench(row.arguments, err);
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == row.status)
            << row.what << ": " << r.status;
        EXPECT_EQ(logs.read("stderr"), row.message) << row.what;
        EXPECT_EQ(logs.read("talvo.log"), "old") << row.what << ": the log was touched";
    }
}

} // namespace
