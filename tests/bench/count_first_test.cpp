/*
 * Runs the benchmark program over two equal trees, first with --count-first and then without it,
 * and compares the counters it prints. The exit status is asserted before the values, so a run
 * that failed shows up as such and not as a list of wrong numbers.
 */
#include "tests/support/TempTree.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace {

struct BenchResult {
    // Stays -1 when popen fails, which WIFEXITED does not take for a normal exit.
    int status = -1;
    std::map<std::string, long long> values;
};

// Runs the benchmark program and reads its NAME VALUE lines. Paths from a TempTree hold no
// character the shell would take apart.
BenchResult RunBench(const std::string& arguments) {
    BenchResult result;
    FILE* out = popen((std::string(TALVO_BENCH) + " " + arguments).c_str(), "r");
    if (out == nullptr)
        return result;
    char name[64];
    double value;
    // The width 63 leaves room in name for the closing zero. Reading ends at the first text that
    // is not a name and a number.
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
    // The bytes are those of one side: 5 + 10 + 7 = 22. The two directories are the root and sub.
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

} // namespace
