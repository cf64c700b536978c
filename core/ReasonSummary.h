#pragma once

// The reasons of a run's lines, counted, and what the summary says of them: for each reason that
// many lines share and that a rule or the right side explains, one sentence saying how many, the
// likely cause and which options would treat them as equal.

#include "core/Reasons.h"
#include "core/TimeRules.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ReasonCounts {
public:
    void Add(const LineReason& line);
    // How many lines had this reason.
    uint64_t Count(Reason reason) const { return counts_[static_cast<size_t>(reason)]; }
    // How many lines were added in all.
    uint64_t Lines() const { return lines_; }
    // The hour-shift lines by the step their times lie apart, in seconds.
    const std::map<int64_t, uint64_t>& Shifts() const { return shifts_; }

private:
    std::array<uint64_t, ReasonCount> counts_{};
    uint64_t lines_ = 0;
    std::map<int64_t, uint64_t> shifts_;
};

// "Many" lines: at least ManyLinesAtLeast, and at least a quarter of all lines. Fewer could be
// chance; a smaller share is not what the user's eye meets first.
inline constexpr uint64_t ManyLinesAtLeast = 10;
bool ManyLines(uint64_t count, uint64_t lines);

// One sentence for each reason of the sentence table that many lines share, in the table's
// order. The options named are the ones that would treat those lines as equal, together with
// the time rules already given.
std::vector<std::string> ReasonSentences(const ReasonCounts& counts, const TimeRules& given);

// n with its digits grouped in threes by commas: 2,053.
std::string GroupedNumber(uint64_t n);
