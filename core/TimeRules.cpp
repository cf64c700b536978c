#include "core/TimeRules.h"

#include "core/RuleError.h"

#include <algorithm>
#include <string>

namespace {

// Whole seconds since 1970 are clamped to about +-73 billion years, so that no difference
// between two of them can overflow.
constexpr int64_t TimeBound = int64_t{1} << 61;

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a few digits; the callers bound how many.
int64_t Number(std::string_view digits) {
    int64_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// One shift, "H" or "H:MM" with one or two digits of hours and two of minutes; -1 if it is not
// one.
int64_t Shift(std::string_view text) {
    const size_t colon = text.find(':');
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes =
        colon == std::string_view::npos ? std::string_view("00") : text.substr(colon + 1);
    if (!AllDigits(hours) || hours.size() > 2 || !AllDigits(minutes) || minutes.size() != 2 ||
        Number(minutes) > 59)
        return -1;
    const int64_t seconds = Number(hours) * 3600 + Number(minutes) * 60;
    return seconds > 0 && seconds <= MostTimeShift ? seconds : -1;
}

[[noreturn]] void BadShift(std::string_view value, std::string_view piece) {
    std::string message = "option '--time-shift' needs hours as H or H:MM, each more than 0 and "
                          "at most 14:00, separated by commas (such as 1 or 1,5:30), not '" +
                          std::string(piece) + "'";
    if (piece != value)
        message += " in '" + std::string(value) + "'";
    if (piece.starts_with('-') || piece.starts_with('+'))
        message += " (a shift counts either way, so it takes no sign)";
    throw RuleError(message);
}

} // namespace

std::string ShiftText(int64_t seconds) {
    const int64_t minutes = seconds / 60 % 60;
    std::string text = std::to_string(seconds / 3600);
    if (minutes != 0)
        text += (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
    return text;
}

int64_t ParseTimeTolerance(std::string_view value) {
    // Six digits hold every allowed value; more could only be leading zeros or too many.
    if (!AllDigits(value) || value.size() > 6 || Number(value) > MostTimeTolerance)
        throw RuleError("option '--time-tolerance' needs a number of seconds from 0 to " +
                        std::to_string(MostTimeTolerance) + ", not '" + std::string(value) + "'");
    return Number(value);
}

std::vector<int64_t> ParseTimeShifts(std::string_view value) {
    std::vector<int64_t> shifts;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        const std::string_view piece = value.substr(start, comma - start);
        const int64_t shift = Shift(piece);
        if (shift < 0)
            BadShift(value, piece);
        shifts.push_back(shift);
        if (comma == std::string_view::npos)
            return shifts;
        start = comma + 1;
    }
}

int64_t TimeDifference(int64_t leftUtc, int64_t rightUtc) {
    return std::clamp(leftUtc, -TimeBound, TimeBound) - std::clamp(rightUtc, -TimeBound, TimeBound);
}

CompareFlags CompareUtcTimes(int64_t leftUtc, int64_t rightUtc, const TimeRules& rules) {
    const int64_t d = TimeDifference(leftUtc, rightUtc);
    const int64_t size = d < 0 ? -d : d;
    if (size <= rules.toleranceSeconds)
        return 0;
    for (int64_t shift : rules.shiftSeconds) {
        const int64_t off = size - shift;
        if ((off < 0 ? -off : off) <= rules.toleranceSeconds)
            return 0;
    }
    return d > 0 ? cfLeftNewer : cfLeftOlder;
}
