#pragma once

// Times that a copy could not keep exactly: a file system that keeps times in steps, or one that
// keeps local times and is read in another zone or season. With a tolerance or a shift, two times
// are compared as instants in UTC, to the second; without, the run compares packed local times
// as it always has.

#include "core/CompareFlags.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TimeRules {
    int64_t toleranceSeconds = 0;      // a difference of at most this counts as none
    std::vector<int64_t> shiftSeconds; // differences of exactly these, either way, count as none
};

inline constexpr int64_t MostTimeTolerance = 86400; // a day
inline constexpr int64_t MostTimeShift = 14 * 3600; // the farthest a zone lies from UTC

// True when the rules compare UTC instants rather than packed local times.
inline bool TimeRulesActive(const TimeRules& rules) {
    return rules.toleranceSeconds > 0 || !rules.shiftSeconds.empty();
}

// The value of --time-tolerance: whole seconds from 0 to MostTimeTolerance. Throws RuleError.
int64_t ParseTimeTolerance(std::string_view value);
// The value of --time-shift: H or H:MM, several separated by commas, each more than 0 and at most
// 14:00; in seconds, in the order given. Throws RuleError.
std::vector<int64_t> ParseTimeShifts(std::string_view value);
// One shift as --time-shift and the rules dialog take it back: "1", "5:30".
std::string ShiftText(int64_t seconds);

// How the left time stands against the right one under the rules: no bit when the difference D
// (left minus right, in seconds) is at most the tolerance, or lies within the tolerance of a
// listed shift either way; else cfLeftNewer or cfLeftOlder by the sign of D.
CompareFlags CompareUtcTimes(int64_t leftUtc, int64_t rightUtc, const TimeRules& rules);

// The difference left minus right, kept clear of overflow: times beyond a few billion years are
// taken at that bound, where no file lives.
int64_t TimeDifference(int64_t leftUtc, int64_t rightUtc);
