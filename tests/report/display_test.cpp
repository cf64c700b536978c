/*
 * Sets the counters of the global RunState, calls the display functions and checks what a
 * RecordingWindow noted: its events in order and the values it was last given. GaugePercent and
 * CounterText are plain conversions and are checked without a window. Because RunState outlives
 * each test, the fixture and the tests put back what they change.
 */
#include "core/RunState.h"
#include "report/Display.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();

// One gauge reading: 3 of 8 is 37.5 and shows as 38. Values outside the range are held to 0 and
// 100, as with -1 and 201 of 200. The rows near Max64 would overflow if done were multiplied by
// 100 in 64 bits.
struct GaugeRow {
    int64_t done, total;
    int percent;
};

// Halves go to the even neighbour; where the extended-precision product lies just off a half,
// it decides (23 of 40, 59 of 200 and 109 of 200 come out otherwise in double precision).
const GaugeRow GaugeRows[] = {
    {1, 8, 12},
    {3, 8, 38},
    {5, 8, 62},
    {23, 40, 58},
    {199, 200, 100},
    {59, 200, 29},
    {109, 200, 54},
    {0, 200, 0},
    {200, 200, 100},
    {201, 200, 100},
    {-1, 200, 0},
    {Max64, 1, 100},
    {Min64, 1, 0},
    {Min64, Max64, 0},
    {1, Max64, 0},
    {Max64 / 2, Max64, 50},
    {Max64 - 1, Max64, 100},
    {Max64, Max64, 100},
    {3ll << 40, 8ll << 40, 38},
    {(1ll << 40) + 1, 8ll << 40, 13},
    {5ll << 30, 10ll << 30, 50},
};

TEST(GaugePercent, RoundsAsTheTableSays) {
    for (const GaugeRow& row : GaugeRows)
        EXPECT_EQ(GaugePercent(row.done, row.total), row.percent)
            << row.done << " of " << row.total;
}

class DisplayTest : public ::testing::Test {
protected:
    // Only the two counters the gauge depends on are reset here; a test that sets others has to
    // clear them itself.
    void SetUp() override {
        RunState.TotalBytes = 0;
        RunState.BytesDone = 0;
    }
    void TearDown() override { SetUp(); }
    RecordingWindow window;
};

TEST_F(DisplayTest, UpdateGaugeWaitsForATotal) {
    // A total of zero or less must draw nothing, even with bytes done. The cast gives the list a
    // single element type, as int64_t need not be long long.
    for (int64_t total : {0ll, -1ll, static_cast<long long>(Min64)}) {
        RunState.TotalBytes = total;
        RunState.BytesDone = 5;
        UpdateGauge();
    }
    EXPECT_TRUE(window.events().empty());
    RunState.TotalBytes = 8;
    RunState.BytesDone = 3;
    UpdateGauge();
    // 3 of 8 gives 38, and this one event also shows that the earlier calls left nothing behind to
    // be drawn late.
    EXPECT_EQ(window.events(), std::vector<std::string>{"gauge 38"});
}

TEST(CounterText, PlainDecimal) {
    // No grouping of digits, and both ends of the range: Min64 has no positive counterpart in 64
    // bits, so its sign cannot be dropped by negating it.
    const std::pair<int64_t, const char*> rows[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1000000, "1000000"},
        {std::numeric_limits<int32_t>::max(), "2147483647"},
        {std::numeric_limits<int32_t>::min(), "-2147483648"},
        {Max64, "9223372036854775807"},
        {Min64, "-9223372036854775808"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(CounterText(value), text);
}

TEST_F(DisplayTest, ShowCountersFillsTheThirteenBoxesInTheirOrder) {
    TRunState& s = RunState;
    // The order here is the order of the values expected from the window, so a counter moved to
    // another box has to move in both lists.
    Counter* inBoxOrder[] = {&s.FilesDone,     &s.FilesOK,    &s.FilesDifferent, &s.TotalFiles,
                             &s.BytesCompared, &s.TotalBytes, &s.FilesDiffAttr,  &s.FilesNotFound,
                             &s.IOErrors,      &s.TotalDirs,  &s.DirsNotFound,   &s.BytesDone,
                             &s.DirsDone};
    // Each box gets a number of its own, 101 to 113, so that two boxes swapped would show.
    for (int i = 0; i < 13; ++i)
        *inBoxOrder[i] = 101 + i;
    s.FilesOK = -5; // negative values pass through unchanged
    ShowCounters();
    EXPECT_EQ(window.counters,
              (CounterValues{101, -5, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113}));
    // All thirteen values reach the window in one event.
    EXPECT_EQ(window.events(), std::vector<std::string>{"counters"});
    // The fixture resets only TotalBytes and BytesDone; the other counters would keep their
    // numbers for later tests.
    for (Counter* c : inBoxOrder)
        *c = 0;
}

TEST_F(DisplayTest, ShowCurrentNameSetsTheNameBytesAsTheyAre) {
    // The byte ff is never valid in UTF-8, so a conversion on the way would change or reject this
    // name.
    ShowCurrentName("caf\xc3\xa9 \xff.txt");
    EXPECT_EQ(window.currentName, "caf\xc3\xa9 \xff.txt");
    ShowCurrentName("");
    EXPECT_EQ(window.events(), (std::vector<std::string>{"name caf\xc3\xa9 \xff.txt", "name "}));
}

// A directory gone (or no directory) by the time the lists are moved fails nothing: the walk
// goes on, and the window leaves such a list where it was.
TEST_F(DisplayTest, AListMoveFailsNothingWhateverItsDirectory) {
    TempTree t;
    t.dir("a");
    t.dir("b");
    t.file("file", "x");
    // One path ends in a slash and the other does not, since the window is expected to get both
    // exactly as given.
    const std::string a = t.path("a/"), b = t.path("b"), file = t.path("file");
    const std::string missing = t.path("missing");
    EXPECT_NO_THROW(ShowDirectories(a, b));
    EXPECT_NO_THROW(ShowLeftDirectory(missing));
    EXPECT_NO_THROW(ShowLeftDirectory(file + "/"));
    EXPECT_NO_THROW(ShowDirectories(missing, b));
    EXPECT_NO_THROW(ShowDirectories(a, file));
    // Five calls, five events: a path that is missing or is a file is still handed to the window.
    EXPECT_EQ(window.events(), (std::vector<std::string>{
                                   "lists " + a + " " + b, "left " + missing, "left " + file + "/",
                                   "lists " + missing + " " + b, "lists " + a + " " + file}));
}

// A directory whose contents cannot be read can still be shown (as root, permissions stop
// nothing, and the move must not fail either way).
TEST_F(DisplayTest, AListShowsAnUnreadableDirectory) {
    TempTree t;
    t.dir("locked");
    ASSERT_EQ(chmod(t.path("locked").c_str(), 0), 0);
    EXPECT_NO_THROW(ShowLeftDirectory(t.path("locked/")));
    EXPECT_NO_THROW(ShowDirectories(t.path("locked"), t.path("locked")));
    // The left list follows the last call, which gave the path without the slash.
    EXPECT_EQ(window.leftList, t.path("locked"));
}

} // namespace
