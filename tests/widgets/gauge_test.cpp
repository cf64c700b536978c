/*
 * Tests the gauge's arithmetic, its repainting and its drawing. A table takes the setters through
 * clamping and percent, a subclass counts paint events to show that a step within the same percent
 * paints nothing, and a grabbed image is checked at chosen pixels.
 */
#include "app/qt/Gauge.h"
#include "tests/widgets/WidgetTest.h"

#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

namespace {

// min, max and set go in; progress is the value after clamping, percent its share of the range.
struct RangeCase {
    const char* name;
    int min, max, set;
    int progress, percent;
};

// 2 of 3 is 66.67 and must give 66. An empty range counts as full, which leaves no division by
// zero. The whole int range spans 4294967295, more than an int holds, and one below its end is 99
// percent, not 100.
const RangeCase rangeCases[] = {
    {"Middle", 0, 100, 50, 50, 50},
    {"AboveMax", 0, 100, 150, 100, 100},
    {"BelowMin", 0, 100, -5, 0, 0},
    {"OffsetRange", 10, 20, 15, 15, 50},
    {"RoundsDown", 0, 3, 2, 2, 66},
    {"EmptyRange", 7, 7, 3, 7, 100},
    {"NegativeMin", -100, 100, 0, 0, 50},
    {"WholeIntRange", INT_MIN, INT_MAX, INT_MAX - 1, INT_MAX - 1, 99},
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.name;
}

class GaugeRange : public testing::TestWithParam<RangeCase> {};

TEST_P(GaugeRange, ClampsAndComputesPercent) {
    const RangeCase& c = GetParam();
    Gauge gauge;
    gauge.SetMaxValue(c.max);
    gauge.SetMinValue(c.min);
    gauge.SetProgress(c.set);
    EXPECT_EQ(gauge.Progress(), c.progress);
    EXPECT_EQ(gauge.PercentDone(), c.percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, GaugeRange, testing::ValuesIn(rangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gauge, NarrowingTheRangeClampsProgress) {
    Gauge gauge;
    gauge.SetProgress(80);
    // 80 no longer fits: progress is clamped when a limit moves, not only when it is set itself.
    gauge.SetMaxValue(50);
    EXPECT_EQ(gauge.Progress(), 50);
    gauge.SetMinValue(60); // above the maximum: the range becomes empty at 60
    EXPECT_EQ(gauge.MaxValue(), 60);
    EXPECT_EQ(gauge.Progress(), 60);
    EXPECT_EQ(gauge.PercentDone(), 100);
}

class CountingGauge : public Gauge {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        Gauge::paintEvent(event);
    }
};

TEST(Gauge, RepaintsOnlyWhenThePercentChanges) {
    CountingGauge gauge;
    gauge.SetMaxValue(1000);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    Settle();
    struct Step {
        int progress;
        int paints; // paints after this step, counted from the first step
    };
    // With a maximum of 1000 a percent is ten steps: 9 is still 0%, 10 and 19 are 1%, 20 is 2%.
    // 5000 is clamped to 100%, and 999 falls back to 99%.
    const Step steps[] = {{4, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {20, 2}, {5000, 3}, {999, 4}};
    // Drops the paints that came from showing the window.
    gauge.paints = 0;
    for (const Step& step : steps) {
        gauge.SetProgress(step.progress);
        // Qt merges waiting updates into one paint, so each step is painted before the next is
        // made.
        Settle();
        EXPECT_EQ(gauge.paints, step.paints) << "after Progress " << step.progress;
    }
    gauge.SetMaxValue(2000); // 999 of 2000: 49%
    Settle();
    EXPECT_EQ(gauge.paints, 5);
}

struct DrawCase {
    int progress;
    QRgb top, bottom;
};

TEST(Gauge, FillsFromTheBottomInsideABlackBorder) {
    const QRgb aqua = qRgb(0, 255, 255), white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const DrawCase cases[] = {{0, white, white}, {50, white, aqua}, {100, aqua, aqua}};
    for (const DrawCase& c : cases) {
        Gauge gauge;
        gauge.resize(41, 130);
        gauge.SetProgress(c.progress);
        const QImage image = gauge.grab().toImage();
        ASSERT_EQ(image.size(), QSize(41, 130));
        // Row 1 is just inside the top border and row 128 just inside the bottom one; column 5
        // keeps clear of the text in the middle. At 50 the fill reaches the lower one only.
        EXPECT_EQ(image.pixel(5, 1), c.top) << "at " << c.progress << "%";
        EXPECT_EQ(image.pixel(5, 128), c.bottom) << "at " << c.progress << "%";
        for (const QPoint corner : {QPoint(0, 0), QPoint(40, 0), QPoint(0, 129), QPoint(40, 129)})
            EXPECT_EQ(image.pixel(corner), black) << "border at " << c.progress << "%";
        // The percentage is written across the middle: some pixel there is neither fill colour.
        bool text = false;
        // Columns 1 to 39 leave out the black side borders, which would otherwise pass for text.
        for (int x = 1; x < 40 && !text; ++x)
            for (int y = 55; y < 75 && !text; ++y)
                text = image.pixel(x, y) != aqua && image.pixel(x, y) != white;
        EXPECT_TRUE(text) << "no text at " << c.progress << "%";
    }
}

} // namespace
