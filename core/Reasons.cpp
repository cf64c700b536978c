/*
 * Gives each differing line a single reason, the first that applies in ReasonFor's fixed order, so
 * an I/O error hides everything else and times matter only when size and contents raised no flag.
 * TimeReason and MissingReason then refine the two broad cases.
 */
#include "core/Reasons.h"

namespace {

// Indexed by the value of Reason, so the order here must follow the enum.
const char* const Names[ReasonCount] = {
    "hour-shift",  "time-step",       "time",  "size",     "contents", "missing", "case",
    "normal-form", "unstorable-name", "extra", "io-error",
};

int64_t Distance(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

// The step of a zone or season that d seconds lie within TimeStepSeconds of, 0 if none: whole
// hours up to the farthest zone, or a shift the rules list.
int64_t ZoneStep(int64_t d, const TimeRules& rules) {
    const int64_t size = d < 0 ? -d : d;
    // Rounds to the nearest hour: 3599 gives 5399 / 3600 = 1, one second off a full hour, while
    // 1799 gives 0 and fails the test below.
    const int64_t hours = (size + 1800) / 3600;
    if (hours >= 1 && hours <= MostTimeShift / 3600 &&
        Distance(size, hours * 3600) <= TimeStepSeconds)
        return hours * 3600;
    for (int64_t shift : rules.shiftSeconds)
        if (Distance(size, shift) <= TimeStepSeconds)
            return shift;
    return 0;
}

LineReason TimeReason(const LineFacts& facts, const TimeRules& rules) {
    const int64_t d = TimeDifference(facts.leftUtc, facts.rightUtc);
    // Tested before the zone steps, so a tiny difference is never taken for a shift.
    if (Distance(d, 0) <= TimeStepSeconds)
        return {Reason::TimeStep};
    if (const int64_t step = ZoneStep(d, rules))
        return {Reason::HourShift, step};
    return {Reason::Time};
}

Reason MissingReason(NoPartner found) {
    switch (found) {
    case NoPartner::OtherCase:
        return Reason::Case;
    case NoPartner::OtherNormalForm:
        return Reason::NormalForm;
    case NoPartner::Unstorable:
        return Reason::UnstorableName;
    case NoPartner::Absent:
        break;
    }
    return Reason::Missing;
}

} // namespace

const char* ReasonName(Reason reason) {
    return Names[static_cast<size_t>(reason)];
}

std::optional<LineReason> ReasonFor(const LineFacts& facts, const TimeRules& rules) {
    if (facts.flags & cfIOError)
        return LineReason{Reason::IoError};
    if (facts.extra)
        return LineReason{Reason::Extra};
    if (facts.flags & cfNotFound)
        return LineReason{MissingReason(facts.noPartner)};
    if (facts.flags & (cfLeftLarger | cfLeftSmaller))
        return LineReason{Reason::Size};
    if (facts.flags & cfContentDiffers)
        return LineReason{Reason::Contents};
    if (facts.flags & (cfLeftNewer | cfLeftOlder))
        return TimeReason(facts, rules);
    // None of the flags tested above is set, so there is nothing to explain.
    return std::nullopt;
}
