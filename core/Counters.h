#pragma once

// The thirteen counters of a run, once: their names, where the run state keeps them, the captions
// beside their boxes and the boxes that show them. Everything that lists counters takes its order
// and names from CounterTable.

#include "core/RunState.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct CounterInfo {
    const char* name;           // as the program's printouts and tests name it
    Counter TRunState::*member; // where the run state keeps it
    const char* caption;        // the label beside its box
    int box;                    // the number of its box: Edit5 to Edit17
};

inline constexpr int FirstCounterBox = 5;
inline constexpr size_t CounterCount = 13;

// In the order of the run-state record.
inline constexpr CounterInfo CounterTable[CounterCount] = {
    {"TotalFiles", &TRunState::TotalFiles, "Total Files:", 8},
    {"TotalBytes", &TRunState::TotalBytes, "Total Bytes:", 10},
    {"TotalDirs", &TRunState::TotalDirs, "Total Directories:", 14},
    {"FilesDone", &TRunState::FilesDone, "Files Done:", 5},
    {"BytesDone", &TRunState::BytesDone, "Bytes Done:", 16},
    {"DirsDone", &TRunState::DirsDone, "Directories Done:", 17},
    {"FilesOK", &TRunState::FilesOK, "Files OK:", 6},
    {"FilesDifferent", &TRunState::FilesDifferent, "Files Different:", 7},
    {"FilesDiffAttr", &TRunState::FilesDiffAttr, "Files With Different Attributes:", 11},
    {"FilesNotFound", &TRunState::FilesNotFound, "Files Not Found:", 12},
    {"DirsNotFound", &TRunState::DirsNotFound, "Directories not found:", 15},
    {"IOErrors", &TRunState::IOErrors, "I/O Errors:", 13},
    {"BytesCompared", &TRunState::BytesCompared, "Bytes Compared:", 9},
};

// Every box from Edit5 to Edit17 shows exactly one counter.
constexpr bool EachBoxOnce() {
    for (int box = FirstCounterBox; box < FirstCounterBox + static_cast<int>(CounterCount); ++box) {
        int shown = 0;
        for (const CounterInfo& counter : CounterTable)
            shown += counter.box == box ? 1 : 0;
        if (shown != 1)
            return false;
    }
    return true;
}
static_assert(EachBoxOnce());

// The thirteen values in the order of their boxes, Edit5 to Edit17: the order in which the
// display writes them.
using CounterValues = std::array<int64_t, CounterCount>;

// A counter's place among CounterValues.
constexpr size_t BoxIndex(const CounterInfo& counter) {
    return static_cast<size_t>(counter.box - FirstCounterBox);
}

// The entry of the counter kept at member.
constexpr const CounterInfo& CounterOf(Counter TRunState::*member) {
    for (const CounterInfo& counter : CounterTable)
        if (counter.member == member)
            return counter;
    return CounterTable[0]; // not reached: every member is in the table
}

// The entry of the counter shown in box number box (5 to 17); null for any other box.
constexpr const CounterInfo* CounterInBox(int box) {
    for (const CounterInfo& counter : CounterTable)
        if (counter.box == box)
            return &counter;
    return nullptr;
}

// The value that values hold for the counter kept at member.
inline int64_t ValueOf(const CounterValues& values, Counter TRunState::*member) {
    return values[BoxIndex(CounterOf(member))];
}

// The run state's thirteen counters as the boxes show them.
inline CounterValues CurrentCounterValues() {
    CounterValues values{};
    for (const CounterInfo& counter : CounterTable)
        values[BoxIndex(counter)] = RunState.*counter.member;
    return values;
}
