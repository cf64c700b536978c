// The policy's measurements, driven with explicit times: the helpers of a large pair (a level
// kept when its stretch went 15 % faster, or, going down, was not 15 % slower) and the readers
// at work on small pairs (a rung up kept only when the walk went 10 % faster).

#include "engine/ReadPolicy.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint64_t MiB = 1 << 20;
constexpr int64_t Ms = 1'000'000;

// One stretch of a large pair: the bytes verified in it, and how long it took.
struct Stretch {
    double mib;
    double ms;
};

struct ProbeRow {
    const char* name;
    int start, most;
    std::vector<Stretch> stretches;
    std::vector<int> levels; // after each stretch
};

const ProbeRow probeRows[] = {
    // The first stretch measured, the next level up is tried.
    {"FromOneTheNextLevelIsTried", 1, 8, {{16, 10}}, {2}},
    {"UpKeptWhenFifteenPercentFaster", 1, 8, {{16, 10}, {19, 10}}, {2, 4}},
    {"UpDroppedWhenOnlyTenPercentFaster", 1, 8, {{16, 10}, {17.6, 10}}, {2, 1}},
    {"UpTriedAgainWhileFaster", 1, 8, {{16, 10}, {20, 10}, {24, 10}, {32, 10}}, {2, 4, 8, 8}},
    // From all of them (the pair held in memory) the way is down.
    {"DownKeptWhenNotFifteenPercentSlower", 8, 8, {{16, 10}, {16, 11}}, {4, 2}},
    {"DownDroppedWhenFifteenPercentSlower", 8, 8, {{16, 10}, {16, 12}}, {4, 8}},
    // A stretch is measured once it holds 16 MiB and 10 ms.
    {"AStretchIsSixteenMiB", 1, 8, {{8, 30}, {4, 1}, {4, 1}}, {1, 1, 2}},
    {"AStretchIsTenMilliseconds", 1, 8, {{32, 5}, {0, 4}, {0, 1}}, {1, 1, 2}},
    // Settled, the probe tries again after 16 stretches.
    {"SettledTriesAgainAfterSixteen",
     1,
     8,
     std::vector<Stretch>(19, {16, 10}),
     {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}},
    {"NoneToHelpStaysAtNone", 0, 0, {{16, 10}, {32, 10}}, {0, 0}},
};

class ProbeRows : public testing::TestWithParam<ProbeRow> {};

TEST_P(ProbeRows, LevelsAfterEachStretch) {
    const ProbeRow& row = GetParam();
    StreamProbe probe(row.start, row.most);
    uint64_t bytes = 0;
    double now = 1000;
    EXPECT_EQ(probe.Progress(bytes, static_cast<int64_t>(now * Ms)), row.start);
    std::vector<int> levels;
    for (const Stretch& stretch : row.stretches) {
        bytes += static_cast<uint64_t>(stretch.mib * MiB);
        now += stretch.ms;
        levels.push_back(probe.Progress(bytes, static_cast<int64_t>(now * Ms)));
    }
    EXPECT_EQ(levels, row.levels);
}

INSTANTIATE_TEST_SUITE_P(StreamProbe, ProbeRows, testing::ValuesIn(probeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// One stretch of the walk: its pairs, how long they took, how many of them the walk waited
// for, and how many cores the process kept busy meanwhile.
struct WalkStretch {
    int pairs;
    double ms;
    int waited;
    double coresBusy;
};

enum class Pairs { FromMemory, FromADevice };

struct ClimbRow {
    const char* name;
    int cores;
    std::vector<WalkStretch> stretches;
    std::vector<int> allowed; // readers allowed after each stretch
    Pairs pairs = Pairs::FromADevice;
};

constexpr int64_t SlowPair = ReadPolicy::SlowPairNanoseconds + 1;

// Readers tell the policy of count slow pairs one after another.
void SlowPairs(ReadPolicy& policy, int count) {
    for (int pair = 0; pair < count; ++pair)
        policy.PairTook(SlowPair);
}

constexpr WalkStretch Behind{512, 20, 64, 2};  // waited for more than 1 pair in 16, cores left
constexpr WalkStretch Ahead{512, 20, 0, 2};    // never waited
constexpr WalkStretch Faster{570, 20, 64, 2};  // 11 % faster than Behind
constexpr WalkStretch NotMuch{538, 20, 64, 2}; // 5 % faster than Behind

const ClimbRow climbRows[] = {
    // From a device it starts at 8 readers on 8 cores, and climbs 8, 12, 16.
    {"UpWhileTheWalkWaits", 8, {Behind}, {12}},
    {"UpKeptWhenTenPercentFaster", 8, {Behind, Faster}, {12, 16}},
    // Not faster: back down, and the rung found no faster is a ceiling for 16 stretches.
    {"UpDroppedWhenNotTenPercentFaster", 8, {Behind, NotMuch, Behind, Behind}, {12, 8, 8, 8}},
    {"NotUpWithoutACoreLeftOver", 8, {{512, 20, 64, 7.6}}, {8}},
    {"NotUpWhenWaitingForOneInSixteen", 8, {{512, 20, 32, 2}}, {8}},
    // Four stretches in which the walk never waited: one rung down, never below 4.
    {"DownAfterFourStretchesAhead",
     8,
     std::vector<WalkStretch>(12, Ahead),
     {8, 8, 8, 6, 6, 6, 6, 4, 4, 4, 4, 4}},
    // A stretch is 512 pairs and 20 ms: sooner, it goes on.
    {"AStretchIsTwentyMilliseconds", 8, {{512, 10, 64, 2}, {512, 10, 64, 2}}, {8, 12}},
    {"AStretchIs512Pairs", 8, {{300, 20, 64, 2}, {300, 20, 64, 2}}, {8, 12}},
    // On two cores the climb starts at 2.
    {"FromTwoOnTwoCores", 2, {{512, 20, 64, 1}, {570, 20, 64, 1}}, {3, 4}},
    // From memory it starts at 3, climbs the same way, and goes no lower.
    {"FromThreeInMemory", 8, {Behind, Faster}, {4, 6}, Pairs::FromMemory},
    {"InMemoryNeverBelowThree",
     8,
     std::vector<WalkStretch>(8, Ahead),
     {3, 3, 3, 3, 3, 3, 3, 3},
     Pairs::FromMemory},
    {"InMemoryFromTwoOnTwoCores", 2, {{512, 20, 64, 1}}, {3}, Pairs::FromMemory},
};

class ClimbRows : public testing::TestWithParam<ClimbRow> {};

TEST_P(ClimbRows, ReadersAllowedAfterEachStretch) {
    const ClimbRow& row = GetParam();
    int64_t cpu = 0;
    ReadPolicy policy(0, row.cores, [&cpu] { return cpu; });
    if (row.pairs == Pairs::FromADevice)
        SlowPairs(policy, 8);
    double now = 1000;
    // The first pair begins the first stretch.
    const int first = policy.ReadersAllowed();
    const bool moreAtFirst =
        policy.PairDealtWith(0, WalkWaited::No, static_cast<int64_t>(now * Ms));
    EXPECT_EQ(moreAtFirst, policy.ReadersAllowed() > first);
    std::vector<int> allowed;
    for (const WalkStretch& stretch : row.stretches) {
        const int before = policy.ReadersAllowed();
        const double start = now;
        bool more = false;
        for (int pair = 1; pair <= stretch.pairs; ++pair) {
            now = start + stretch.ms * pair / stretch.pairs;
            if (pair == stretch.pairs)
                cpu += static_cast<int64_t>(stretch.coresBusy * stretch.ms * Ms);
            const WalkWaited waited = pair <= stretch.waited ? WalkWaited::Yes : WalkWaited::No;
            more |= policy.PairDealtWith(0, waited, static_cast<int64_t>(now * Ms));
        }
        allowed.push_back(policy.ReadersAllowed());
        EXPECT_EQ(more, policy.ReadersAllowed() > before) << "after stretch " << allowed.size();
    }
    EXPECT_EQ(allowed, row.allowed);
}

INSTANTIATE_TEST_SUITE_P(ReadPolicy, ClimbRows, testing::ValuesIn(climbRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Eight pairs slow one after another take the readers allowed from 3 to 8 at the walk's next
// pair; one fast pair among them starts the count again. A number of readers asked for stays as
// it is.
TEST(ReadPolicy, EightSlowPairsInARowStartTheClimbFromADevice) {
    ReadPolicy policy(0, 8, [] { return int64_t(0); });
    int64_t now = 1000 * Ms;
    EXPECT_EQ(policy.ReadersAllowed(), 3);
    SlowPairs(policy, 7);
    policy.PairTook(ReadPolicy::SlowPairNanoseconds);
    SlowPairs(policy, 7);
    EXPECT_FALSE(policy.PairDealtWith(0, WalkWaited::No, now += Ms));
    EXPECT_EQ(policy.ReadersAllowed(), 3);
    SlowPairs(policy, 1);
    EXPECT_TRUE(policy.PairDealtWith(0, WalkWaited::No, now += Ms));
    EXPECT_EQ(policy.ReadersAllowed(), 8);
    // Once: the climb goes on from there as from any device.
    SlowPairs(policy, 8);
    EXPECT_FALSE(policy.PairDealtWith(0, WalkWaited::No, now += Ms));
    EXPECT_EQ(policy.ReadersAllowed(), 8);

    ReadPolicy asked(5, 8, [] { return int64_t(0); });
    SlowPairs(asked, 8);
    EXPECT_FALSE(asked.PairDealtWith(0, WalkWaited::No, 1000 * Ms));
    EXPECT_EQ(asked.ReadersAllowed(), 5);
}

// Asked for a number of readers, the policy keeps it.
TEST(ReadPolicy, ReadersAskedForAreKept) {
    ReadPolicy policy(5, 8, [] { return int64_t(0); });
    EXPECT_EQ(policy.Readers(), 5);
    for (int pair = 0; pair < 2000; ++pair)
        EXPECT_FALSE(policy.PairDealtWith(0, WalkWaited::Yes, pair * Ms));
    EXPECT_EQ(policy.ReadersAllowed(), 5);
}

} // namespace
