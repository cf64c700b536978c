// The progress line: drawn only on a terminal, at most the terminal's width less one column,
// never with -q, and gone from the screen once the run has ended.

#include "tests/cli/CheckProcess.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

constexpr long long TwoGiB = 2LL << 30;

// A pair of equal 2 GiB files that take no room, long enough to see the progress line of, with
// a name too long for the line, and a file missing on the right.
struct LongTrees {
    const std::string name = "big-" + std::string(100, 'x') + "-end";
    TempTree left, right;
    LongTrees() {
        left.sparse(name, TwoGiB);
        right.sparse(name, TwoGiB);
        left.file("only-left", "x");
    }
};

// The progress lines drawn, each as it was drawn: the text between a CR and ESC [ K.
std::vector<std::string> ProgressLines(const std::string& bytes) {
    std::vector<std::string> lines;
    static const std::regex drawn("\r([^\r\n\x1b]+)\x1b\\[K");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), drawn);
         it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1]);
    return lines;
}

struct ProgressCase {
    const char* name;
    std::vector<std::string> options;
    Terminal terminal;
    unsigned short columns; // of the terminal
    const char* shows;      // a pattern every progress line matches; null for no progress at all
};

const ProgressCase Cases[] = {
    {"OnATerminal",
     {},
     Terminal::ErrorOnly,
     60,
     "^[0-9]+ files  [0-9.]+ [kMG]?B(  [0-9.]+ MB/s)?  (big-x+\\.\\.\\.x+-end|only-left)$"},
    {"CountedFirst",
     {"--count-first"},
     Terminal::ErrorOnly,
     100,
     "^(Counting: .*|[0-9]+%  [0-9]+/2 files  [0-9.]+ [kMG]?B of 2\\.1 GB(  [0-9.]+ MB/s  ETA "
     "[0-9]+:[0-9][0-9])?  (big-x+\\.\\.\\.x+-end|only-left))$"},
    {"OnATerminalWithItsOutputToo", {}, Terminal::Both, 60, "  (big-x+\\.\\.\\.x+-end|only-left)$"},
    {"NotThroughAPipe", {}, Terminal::None, 60, nullptr},
    {"NotWhenQuiet", {"-q"}, Terminal::ErrorOnly, 60, nullptr},
};

class Progress : public testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, DrawnOnlyOnATerminal) {
    const ProgressCase& c = GetParam();
    LongTrees trees;
    CheckCall call{.terminal = c.terminal, .columns = c.columns};
    call.args = c.options;
    call.args.insert(call.args.end(), {trees.left.root(), trees.right.root()});
    const CheckResult result = RunTalvoCheck(call);
    ASSERT_EQ(result.problem, "");
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> drawn = ProgressLines(result.err);
    if (c.shows == nullptr) {
        EXPECT_EQ(result.err.find_first_of("\r\x1b"), std::string::npos) << result.err;
        return;
    }
    ASSERT_FALSE(drawn.empty()) << result.err;
    const std::regex shows(c.shows);
    for (const std::string& line : drawn) {
        EXPECT_TRUE(std::regex_search(line, shows)) << line;
        EXPECT_LE(line.size(), c.columns - 1u) << line;
    }
    // Once the run is over the screen shows the lines and the summary, nothing of the progress.
    const std::string screen = result.screen;
    EXPECT_EQ(screen.find(trees.name.substr(0, 10)), std::string::npos) << screen;
    EXPECT_NE(screen.find("Completed in "), std::string::npos) << screen;
    if (c.terminal == Terminal::Both) {
        EXPECT_EQ(screen.substr(0, screen.find('\n') + 1), "!    ./only-left\n") << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(Check, Progress, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
