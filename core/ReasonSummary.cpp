/*
 * Tallies the reason of each line and turns the frequent ones into sentences of advice. Lines go
 * in through ReasonCounts::Add first, since ReasonSentences measures each share against the total
 * at the moment it is called. It walks the sentence table, lets ManyLines drop the rare reasons,
 * and has Sentence fill the marks from the counted shifts and the time rules already given. A
 * reason without a row, such as Size, still weighs in the total but gets no sentence.
 */
#include "core/ReasonSummary.h"

#include <algorithm>
#include <set>

namespace {

// What the summary says of a reason that many lines share. The sentence is "N of M lines are ",
// what, and ": " with the advice; $SHIFT stands for the steps the times lie apart and $RULES for
// the time rules that would make them equal.
struct ReasonSentence {
    Reason reason;
    const char* what;
    const char* advice;
};

const ReasonSentence Sentences[] = {
    {Reason::HourShift,
     "times shifted by exactly $SHIFT (a FAT drive read in another zone or season?)",
     "`$RULES` treats them as equal."},
    {Reason::TimeStep, "times that differ by at most 2 seconds (a FAT or exFAT copy?)",
     "`$RULES` treats them as equal."},
    {Reason::Case, "names whose partner on the right differs only in letter case",
     "`--ignore-case` pairs them."},
    {Reason::NormalForm,
     "names whose partner on the right is written in another Unicode normal form (a copy from "
     "a Mac?)",
     "`--normalize-names` pairs them."},
    {Reason::UnstorableName,
     "names that FAT, exFAT and NTFS cannot hold (a reserved character or name, a final dot or "
     "blank, or too long)",
     "such a copy cannot have them; an `--exclude` pattern leaves them out."},
};

// Replaces the first mark only. Text without the mark comes back unchanged, so Sentence can pass
// every row through here.
std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
    const size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, mark.size(), by);
}

// "1 hour", "2 hours", "5 hours 30 minutes", "30 minutes".
std::string ShiftWords(int64_t seconds) {
    // 19800 seconds give 5 hours and 330 % 60 = 30 minutes; seconds short of a full minute are
    // dropped.
    const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60;
    const auto unit = [](int64_t n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    if (minutes == 0)
        return unit(hours, "hour");
    return hours == 0 ? unit(minutes, "minute")
                      : unit(hours, "hour") + " " + unit(minutes, "minute");
}

// "a", "a or b", "a, b or c".
std::string Alternatives(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return text;
}

// "1 hour", "1 or 2 hours", "1 hour or 5 hours 30 minutes".
std::string ShiftsInWords(const std::set<int64_t>& shifts) {
    // When all shifts are whole hours the unit is said once, at the end; a single odd one, as in
    // 3600 and 19800, makes each item carry its own units.
    const bool wholeHours =
        std::all_of(shifts.begin(), shifts.end(), [](int64_t s) { return s % 3600 == 0; });
    std::vector<std::string> items;
    for (int64_t shift : shifts)
        items.push_back(wholeHours ? ShiftText(shift) : ShiftWords(shift));
    if (!wholeHours)
        return Alternatives(items);
    return Alternatives(items) +
           (shifts.size() == 1 && *shifts.begin() == 3600 ? " hour" : " hours");
}

// The time options that make times equal that lie apart by the shifts (none for a time step),
// keeping what was given.
std::string TimeOptions(const std::set<int64_t>& lineShifts, const TimeRules& given) {
    // The set merges given and counted shifts, so one that is in both is listed once, and the
    // values come out in ascending order.
    std::set<int64_t> shifts(given.shiftSeconds.begin(), given.shiftSeconds.end());
    shifts.insert(lineShifts.begin(), lineShifts.end());
    // A larger tolerance already given is kept; a smaller one is raised to TimeStepSeconds.
    std::string text =
        "--time-tolerance " + std::to_string(std::max(given.toleranceSeconds, TimeStepSeconds));
    std::vector<std::string> values;
    for (int64_t shift : shifts)
        values.push_back(ShiftText(shift));
    for (size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? " --time-shift " : ",") + values[i];
    return text;
}

std::string Sentence(const ReasonSentence& row, const ReasonCounts& counts,
                     const TimeRules& given) {
    // Stays empty for every other reason, so the time-step advice lists only shifts that were
    // already given.
    std::set<int64_t> shifts;
    if (row.reason == Reason::HourShift)
        for (const auto& [shift, lines] : counts.Shifts())
            shifts.insert(shift);
    std::string what = Replaced(row.what, "$SHIFT", ShiftsInWords(shifts));
    std::string advice = Replaced(row.advice, "$RULES", TimeOptions(shifts, given));
    return GroupedNumber(counts.Count(row.reason)) + " of " + GroupedNumber(counts.Lines()) +
           " lines are " + what + ": " + advice;
}

} // namespace

void ReasonCounts::Add(const LineReason& line) {
    ++counts_[static_cast<size_t>(line.reason)];
    ++lines_;
    // shiftSeconds counts for this reason alone; a shift seen for the first time starts from zero.
    if (line.reason == Reason::HourShift)
        ++shifts_[line.shiftSeconds];
}

// Multiplying avoids the rounding of lines / 4: 10 of 40 lines pass, 10 of 41 do not, and 9 of 9
// fail the minimum.
bool ManyLines(uint64_t count, uint64_t lines) {
    return count >= ManyLinesAtLeast && count * 4 >= lines;
}

std::vector<std::string> ReasonSentences(const ReasonCounts& counts, const TimeRules& given) {
    std::vector<std::string> sentences;
    for (const ReasonSentence& row : Sentences)
        if (ManyLines(counts.Count(row.reason), counts.Lines()))
            sentences.push_back(Sentence(row, counts, given));
    return sentences;
}

std::string GroupedNumber(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 2053 that is at i = 1.
        // The test for 0 keeps 100 from starting with one.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
