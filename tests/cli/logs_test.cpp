// talvo-check's logs and trees as a user meets them: one folder given for both trees.

#include "tests/cli/CheckProcess.h"
#include "tests/cli/CheckTrees.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
