// Full paths as the directory lists and talvo-check make them: ".." as the system takes it,
// after the links before it, and everything else as it was given.

#include "platform/path.h"
#include "tests/support/TempTree.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? real : path;
}

// lnk points to deep/er: the system takes lnk/.. as deep, the folder that holds er.
TEST(NormalizedPath, TakesTwoDotsAsTheSystemDoes) {
    TempTree tree;
    for (const char* dir : {"deep", "deep/er", "deep/A", "A", "plain"})
        tree.dir(dir);
    tree.symlink("lnk", "deep/er");
    const std::string root = tree.root(), real = RealPath(tree.root());
    const std::pair<std::string, std::string> rows[] = {
        {"/lnk/../A", real + "/deep/A"},
        {"/lnk/..", real + "/deep"},
        {"/lnk/../A/../lnk", real + "/deep/lnk"},
        {"/lnk/er2/..", root + "/lnk"}, // what cannot be reached is folded by name
        {"/plain/../A", real + "/A"},
        // No ".." after it: a link stays as it was given, "." and doubled separators go.
        {"/lnk", root + "/lnk"},
        {"/./lnk//x/.", root + "/lnk/x"},
    };
    for (const auto& [given, normalized] : rows)
        EXPECT_EQ(NormalizedPath(root + given), normalized) << given;
    EXPECT_EQ(NormalizedPath("/.."), "/");
    EXPECT_EQ(NormalizedPath("/lnk-nowhere/../.."), "/");
}

} // namespace
