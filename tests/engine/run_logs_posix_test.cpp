// The rows of a run's logs that only POSIX can make: names planted by another user in a folder
// that others may write to, run as the unprivileged user, and a real file system that fills up.

#include "engine/Run.h"
#include "platform/path.h"
#include "tests/support/Mounts.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr uid_t AnotherUser = 4242; // neither root nor the user the run is made by

// A shared folder such as /tmp (sticky, world-writable), and a file of the user's elsewhere that
// something planted there under the log's name may lead to.
struct Planted {
    TempTree shared;
    std::string log() const { return shared.path("x.log"); }
};

struct PlantedRow {
    const char* name;
    void (*plant)(Planted& p, RunCase& c); // as root, before the trees go to the user
    bool refused;
    const char* written; // the file the row's lines would go to, relative to the logs folder
};

const PlantedRow PlantedRows[] = {
    {"AnotherUsersLink",
     [](Planted& p, RunCase& c) {
         p.shared.symlink("x.log", c.logs.path("victim"));
         Require(lchown(p.log().c_str(), AnotherUser, AnotherUser) == 0, "lchown");
     },
     true, "victim"},
    {"AnotherUsersFile",
     [](Planted& p, RunCase&) {
         p.shared.file("x.log", "!    ./theirs\r\n");
         Require(chown(p.log().c_str(), AnotherUser, AnotherUser) == 0 &&
                     chmod(p.log().c_str(), 0666) == 0,
                 "chown");
     },
     true, ""},
    {"AFileWithAnotherName",
     [](Planted& p, RunCase& c) {
         std::filesystem::create_hard_link(c.logs.path("victim"), p.log());
     },
     true, "victim"},
    {"RootsOwnLink",
     [](Planted& p, RunCase& c) { p.shared.symlink("x.log", c.logs.path("victim")); }, false,
     "victim"},
    {"TheUsersOwnFile",
     [](Planted& p, RunCase&) {
         p.shared.file("x.log", "!    ./earlier\r\n");
         Require(chown(p.log().c_str(), Nobody, Nobody) == 0, "chown");
     },
     false, ""},
    {"NothingThere", [](Planted&, RunCase&) {}, false, ""},
};

class PlantedLog : public testing::TestWithParam<PlantedRow> {};

// In a folder that others may write to, what another user put under the log's name is refused
// before anything is written: their link (to a file of the user's), their file, a second name of
// a file of the user's. The user's own, and root's links, are logs like any.
TEST_P(PlantedLog, IsRefusedInASharedFolder) {
    const PlantedRow& row = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "planting another user's files needs root";
    RunCase c;
    c.left.file("a", "1");
    c.logs.file("victim", "!    ./precious\r\n");
    Planted p;
    Require(chmod(p.shared.root().c_str(), 01777) == 0, "chmod");
    row.plant(p, c);
    const std::string written = *row.written ? c.logs.path(row.written) : p.log();
    const std::string before = ReadWholeFile(written);
    const UnprivilegedRun run = AsUnprivilegedUser({&c.left, &c.right, &c.logs}, [&] {
        c.window.setLogNames(p.log(), c.logs.path("talvo.err"));
        const RunResult outcome = c.Run();
        return (outcome.errors.empty() ? std::string("no error") : outcome.errors[0]) + "\n" +
               ReadWholeFile(written);
    });
    if (!run.skip.empty())
        GTEST_SKIP() << run.skip;
    if (row.refused)
        EXPECT_EQ(run.report, FullPath(p.log()) +
                                  ": not a safe log (a link or file another user controls)\n" +
                                  before);
    else
        EXPECT_EQ(run.report, "no error\n!    ./a\r\n");
}

INSTANTIATE_TEST_SUITE_P(RunLogs, PlantedLog, testing::ValuesIn(PlantedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A result log on a small file system that fills up during the run: the write that meets the end
// is cut back, so the log holds whole lines only, and the run fails with the system's words.
TEST(RunLogs, AFullFileSystemLeavesOnlyWholeLines) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a file system of its own needs root";
    RunCase c;
    for (int i = 0; i < 400; ++i) // 84 kB of lines, more than the 64 KiB that the log may take
        c.left.file(std::string(200, 'f') + std::to_string(i), "x");
    const std::optional<std::string> report = InForkedChild([&] {
        EnterPrivateMountNamespace();
        if (!HavePrivateMounts())
            return std::string("skip");
        MountedTmpfs small(c.logs.root(), "64k");
        const RunResult outcome = c.Run();
        return (outcome.errors.empty() ? std::string("no error") : outcome.errors[0]) + "\n" +
               c.logs.read("talvo.log");
    });
    ASSERT_TRUE(report.has_value()) << "the child ended without a report";
    if (*report == "skip")
        GTEST_SKIP() << "no mounts of its own here";
    const size_t end = report->find('\n');
    EXPECT_EQ(report->substr(0, end), FailureText(c.logs.path("talvo.log"), ENOSPC));
    const std::string log = report->substr(end + 1);
    EXPECT_GT(log.size(), 32768u);
    EXPECT_TRUE(log.ends_with("\r\n"));
    for (const std::string& line : WholeLines(log, "talvo.log"))
        EXPECT_TRUE(line.starts_with("!    ./" + std::string(200, 'f'))) << line;
}

} // namespace
