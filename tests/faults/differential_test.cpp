// The walk against GNU diff on generated tree pairs: every kind of difference, a few thousand
// entries, all times equal so that only sizes, contents and presence count.

#include "tests/faults/HostileTrees.h"
#include "tests/support/SeededRandom.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

using Random = SeededRandom;

struct Generated {
    int entries = 0;
};

// Fills dir on both sides with entries of every kind; common directories are filled the same way.
void Fill(TempTree& left, TempTree& right, const std::string& dir, int depth, Random& random,
          Generated& made) {
    const int count = 4 + random.Below(depth == 0 ? 30 : 12);
    for (int i = 0; i < count; ++i) {
        const std::string rel = (dir.empty() ? "" : dir + "/") + "e" + std::to_string(i);
        const std::string bytes = random.Bytes(1 + random.Below(40000));
        ++made.entries;
        switch (random.Below(depth < 4 ? 10 : 7)) {
        case 0:
        case 1: // equal
            left.file(rel, bytes), right.file(rel, bytes);
            break;
        case 2: { // contents differ, sizes equal
            std::string other = bytes;
            other[static_cast<size_t>(random.Below(static_cast<int>(other.size())))] ^= 1;
            left.file(rel, bytes), right.file(rel, other);
            break;
        }
        case 3: // sizes differ
            left.file(rel, bytes), right.file(rel, bytes + "z");
            break;
        case 4: // only on the left
            left.file(rel, bytes);
            break;
        case 5: // only on the right
            right.file(rel, bytes);
            break;
        case 6: // a left directory shadowed by a right file, and a left file by a right directory
            left.dir(rel), left.file(rel + "/inside", bytes), right.file(rel, bytes);
            left.file(rel + "f", bytes), right.dir(rel + "f");
            break;
        case 7: // a directory only on the left, with contents
            left.dir(rel), left.file(rel + "/a", bytes), left.dir(rel + "/sub");
            left.file(rel + "/sub/b", bytes);
            break;
        default: // a common directory
            left.dir(rel), right.dir(rel);
            Fill(left, right, rel, depth + 1, random, made);
        }
    }
}

// Gives every entry below root the same time, after everything has been made.
void SameTimes(const std::string& root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct timespec times[2] = {{TempTree::DefaultTime, 0}, {TempTree::DefaultTime, 0}};
        utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

std::string Rel(const std::string& path, const std::string& root) {
    return std::string(".").append(path, root.size());
}

bool IsDir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct DiffFindings {
    std::set<std::string> differ;        // "Files X and Y differ"
    std::set<std::string> onlyLeft;      // "Only in LEFTDIR: name", directories with a "/"
    std::set<std::string> shadowedDirs;  // a left directory, a right regular file
    std::set<std::string> fileVersusDir; // a left regular file, a right directory
};

DiffFindings RunDiff(const std::string& left, const std::string& right) {
    DiffFindings found;
    const std::string command = "LC_ALL=C diff -rq '" + left + "' '" + right + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[8192];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        line.pop_back();
        const std::string onlyLeft = "Only in " + left;
        if (line.rfind("Files ", 0) == 0 && line.ends_with(" differ")) {
            found.differ.insert(Rel(line.substr(6, line.find(" and ") - 6), left));
        } else if (line.rfind(onlyLeft, 0) == 0) {
            std::string dir = line.substr(onlyLeft.size(), line.find(": ") - onlyLeft.size());
            std::string path = left + dir + "/" + line.substr(line.find(": ") + 2);
            found.onlyLeft.insert(Rel(path, left) + (IsDir(path) ? "/" : ""));
        } else if (line.rfind("File ", 0) == 0) {
            std::string path = line.substr(5, line.find(" is a ") - 5);
            if (line.find(" is a directory while ") != std::string::npos)
                found.shadowedDirs.insert(Rel(path, left) + "/");
            else
                found.fileVersusDir.insert(Rel(path, left));
        }
    }
    if (pipe != nullptr)
        pclose(pipe);
    return found;
}

TEST(Differential, AgreesWithGnuDiff) {
    if (std::system("command -v diff >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU diff is not installed";
    RunCase c;
    Random random(20240611);
    Generated made;
    for (int top = 0; made.entries < 3000; ++top) {
        const std::string dir = std::string("t").append(std::to_string(top));
        c.left.dir(dir), c.right.dir(dir);
        Fill(c.left, c.right, dir, 0, random, made);
    }
    SameTimes(c.left.root());
    SameTimes(c.right.root());

    RunResult outcome = RunToEnd(c.window, c.left.root(), c.right.root());
    ASSERT_EQ(outcome.completions, 1);
    ASSERT_TRUE(outcome.errors.empty());
    std::set<std::string> logged, missing;
    for (const std::string& line : WholeLines(c.logs.read("talvo.log"), "talvo.log")) {
        const std::string status = line.substr(0, 5), rel = line.substr(5);
        if (status == "!    ")
            missing.insert(rel);
        else if (status == "<>   " || status == ">    " || status == "<    ")
            logged.insert(rel);
        else
            ADD_FAILURE() << "unexpected line: " << line;
    }
    EXPECT_EQ(c.logs.read("talvo.err"), "");

    DiffFindings diff = RunDiff(c.left.root(), c.right.root());
    // A left file against a right directory, and a left directory against a right file, have no
    // partner of their kind: both are missing.
    EXPECT_EQ(logged, diff.differ);
    std::set<std::string> notFound = diff.onlyLeft;
    notFound.insert(diff.shadowedDirs.begin(), diff.shadowedDirs.end());
    notFound.insert(diff.fileVersusDir.begin(), diff.fileVersusDir.end());
    EXPECT_EQ(missing, notFound);
    EXPECT_FALSE(diff.differ.empty());
    EXPECT_FALSE(diff.onlyLeft.empty());
    EXPECT_FALSE(diff.shadowedDirs.empty());
    RecordProperty("entries", made.entries);

    // The same trees counted first: the same lines, and every total reached.
    const std::string log = c.logs.read("talvo.log");
    outcome = RunToEnd(c.window, c.left.root(), c.right.root(), {.countFirst = true});
    ASSERT_EQ(outcome.completions, 1);
    EXPECT_EQ(c.logs.read("talvo.log"), log);
    EXPECT_GT(RunState.TotalBytes, 0);
    EXPECT_EQ(RunState.FilesDone, RunState.TotalFiles);
    EXPECT_EQ(RunState.BytesDone, RunState.TotalBytes);
    EXPECT_EQ(RunState.DirsDone, RunState.TotalDirs);
    EXPECT_EQ(c.window.gauge, 100);
}

} // namespace
