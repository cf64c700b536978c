#pragma once

// The parity of the readers ahead of the walk with the walk alone: seeded random trees with every
// kind of entry that the system can make, run once with every pair looked at and read by the walk
// itself and once with the engine's readers, and what the two runs showed and wrote.

#include "tests/support/RunCase.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// A tree of 250 entries of every kind, from seed, with two large pairs and a folder of 100 pairs.
void BuildTree(RunCase& c, uint64_t seed);

// Runs both (where unreadable entries are so) and reports what differed, and how many pairs the
// readers ahead of the walk read.
struct Compared {
    std::string skip, difference;
    int64_t readAhead = 0, readAheadByOne = 0;
    int64_t seenAhead = 0; // with slow opens, the pairs the walk did not look up itself
    std::string log;
};
Compared CompareEngines(RunCase& c, RunOptions options,
                        const std::function<void(RunCase&)>& beforeEach = {});

class ReadAheadOfTheWalk : public testing::Test {
protected:
    void SetUp() override;
};
