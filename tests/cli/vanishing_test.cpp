// A folder that vanishes, moves or loses its volume while talvo-check is inside it ends no run:
// what could not be read is named in the error log and the run goes on with the next entry
// above; what is still there is read to its end, wherever it went.

#include "tests/cli/CheckProcess.h"
#include "tests/support/Mounts.h"
#include "tests/support/RunCase.h"
#include "tests/support/TempTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/mount.h>

namespace {

// Large enough that the pair is still being compared when the progress line is next drawn, a
// tenth of a second on: holes read fast.
constexpr long long FourGiB = 4LL << 30;

// What happens to the left folder c, while the equal pair of 4 GiB files c/sub/big is compared.
enum class Change { Removed, MovedOut, Unmounted };

struct VanishCase {
    const char* name;
    Change change;
    int status;
    const char* errorLog; // with {L} for the left tree
};

const VanishCase VanishCases[] = {
    {"FolderRemoved", Change::Removed, 2,
     "I/O Error reading {L}/c/sub/\r\nI/O Error reading {L}/c/\r\n"},
    {"FolderMovedOutOfTheTree", Change::MovedOut, 1, ""},
    {"VolumeUnmountedLazily", Change::Unmounted, 1, ""},
};

class Vanishing : public testing::TestWithParam<VanishCase> {};

// Beside c, a folder e whose file g is missing on the right: its line shows that the walk went
// on after c, and makes the status 1 where nothing else is found.
TEST_P(Vanishing, MidRunTheRunCompletes) {
    const VanishCase& vc = GetParam();
    if (vc.change == Change::Unmounted) {
        EnterPrivateMountNamespace(); // this process has no second thread
        if (!HavePrivateMounts())
            GTEST_SKIP() << "this process cannot have mounts of its own (not root?)";
    }
    TempTree left, right, logs;
    left.dir("c"), right.dir("c");
    std::optional<MountedTmpfs> volume;
    if (vc.change == Change::Unmounted)
        volume.emplace(left.path("c"));
    left.dir("c/sub"), right.dir("c/sub");
    left.sparse("c/sub/big", FourGiB), right.sparse("c/sub/big", FourGiB);
    left.setTime("c", TempTree::DefaultTime); // a volume's own root has the time it was made at
    left.dir("e"), right.dir("e"), left.file("e/g", "1");
    auto changed = std::make_shared<bool>(false);
    CheckCall call{.args = {"--json", "--log", logs.path("talvo.log"), "--error-log",
                            logs.path("talvo.err"), left.root(), right.root()},
                   .terminal = Terminal::ErrorOnly};
    call.watch = [&, changed](const std::string&, const std::string& err, Running&) {
        if (*changed || err.find("  big\x1b[K") == std::string::npos)
            return;
        *changed = true;
        const std::string c = left.path("c");
        if (vc.change == Change::Removed)
            std::filesystem::remove_all(c);
        else if (vc.change == Change::MovedOut)
            std::filesystem::rename(c, logs.path("moved"));
        else
            ASSERT_EQ(umount2(c.c_str(), MNT_DETACH), 0);
    };
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_TRUE(*changed) << "the run ended before c was changed";
    EXPECT_EQ(result.status, vc.status) << result.screen;
    EXPECT_NE(result.out.find("\"outcome\":\"completed\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"failure\":null"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"FilesOK\":1,"), std::string::npos) << result.out;
    EXPECT_EQ(logs.read("talvo.log"), "!    ./e/g\r\n");
    std::string errorLog = vc.errorLog;
    for (size_t at; (at = errorLog.find("{L}")) != std::string::npos;)
        errorLog.replace(at, 3, left.root());
    EXPECT_EQ(logs.read("talvo.err"), errorLog);
}

INSTANTIATE_TEST_SUITE_P(Check, Vanishing, testing::ValuesIn(VanishCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
