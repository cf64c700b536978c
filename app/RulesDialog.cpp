/*
 * Converts between CompareRules and the texts and ticks of the dialog. FieldsOf goes from rules to
 * fields, and CheckRules goes back by way of CheckTimes and CheckPatterns. These two turn a
 * RuleError into a FieldError and go on, so that one pass gathers the errors of several fields.
 * ComparisonRulesClick takes the checked rules just when there are no errors.
 */
#include "app/RulesDialog.h"

#include "app/AccessKey.h"
#include "core/ExcludePatterns.h"
#include "core/RuleError.h"
#include "platform/names.h"

#include <cstring>

namespace {

// Blanks inside the text go too: "1, 5:30" becomes "1,5:30", but "1 2" becomes "12".
std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

// The key has to be one that RuleRows holds, since the null RuleRowOf gives for others would be
// dereferenced here.
const RuleRow& Row(const char* key) {
    return *RuleRowOf(key);
}

void CheckTimes(const RulesFields& fields, RulesCheck& check) {
    const std::string tolerance = WithoutBlanks(fields.timeTolerance);
    try {
        // When the parse throws, the assignment is not reached, which is what leaves the rule at
        // its default.
        check.rules.time.toleranceSeconds = tolerance.empty() ? 0 : ParseTimeTolerance(tolerance);
    } catch (const RuleError&) {
        const RuleRow& row = Row("TimeTolerance");
        // The row's address may be kept in the error, as RuleRows lasts as long as the program.
        // The message quotes the text as typed, not the one without blanks.
        check.errors.push_back(
            {&row, PlainCaption(row.caption) + ": a number of seconds from 0 to " +
                       std::to_string(MostTimeTolerance) + ", not '" + fields.timeTolerance + "'"});
    }
    const std::string shifts = WithoutBlanks(fields.timeShift);
    try {
        if (!shifts.empty())
            check.rules.time.shiftSeconds = ParseTimeShifts(shifts);
    } catch (const RuleError&) {
        const RuleRow& row = Row("TimeShift");
        check.errors.push_back({&row, PlainCaption(row.caption) +
                                          ": H or H:MM, each more than 0 and at most 14:00, "
                                          "separated by commas (such as 1 or 1,5:30), not '" +
                                          fields.timeShift + "'"});
    }
}

void CheckPatterns(const RulesFields& fields, RulesCheck& check) {
    for (const std::string& pattern : fields.exclude) {
        if (pattern.empty()) // a row added and left empty
            continue;
        // A new set for each pattern, used just to see whether Add accepts it. The text itself is
        // what the rules keep, and two bad patterns give two errors on the same row.
        ExcludePatterns patterns(SystemNameRules);
        try {
            patterns.Add(pattern);
            check.rules.exclude.push_back(pattern);
        } catch (const RuleError& e) {
            const RuleRow& row = Row("Exclude");
            check.errors.push_back({&row, PlainCaption(row.caption) + ": " + e.what()});
        }
    }
}

} // namespace

// The letter case of the key counts here, unlike in SameIniName.
const RuleRow* RuleRowOf(const char* key) {
    for (const RuleRow& row : RuleRows)
        if (std::strcmp(row.key, key) == 0)
            return &row;
    return nullptr;
}

std::string PlainCaption(const char* caption) {
    std::string plain = WithoutAccessKey(caption);
    if (plain.ends_with(':'))
        plain.pop_back();
    return plain;
}

void ApplyPreset(const Preset& preset, RulesFields& fields) {
    // The reset comes first, or it would wipe out the preset's own values set below.
    if (preset.everyRule)
        fields = RulesFields{};
    fields.timeTolerance = preset.timeTolerance;
    fields.timeShift = preset.timeShift;
    // Off for every preset, since comparing contents only leaves aside the times that a preset
    // sets.
    fields.contentsOnly = false;
    fields.ignoreDirTimes = preset.ignoreDirTimes;
}

RulesFields FieldsOf(const CompareRules& rules) {
    RulesFields fields;
    fields.timeTolerance = std::to_string(rules.time.toleranceSeconds);
    for (int64_t shift : rules.time.shiftSeconds) {
        // A comma goes before each shift but the first. No shifts at all give "", which CheckTimes
        // reads as none.
        if (!fields.timeShift.empty())
            fields.timeShift += ',';
        fields.timeShift += ShiftText(shift);
    }
    fields.contentsOnly = rules.contentsOnly;
    fields.ignoreDirTimes = rules.ignoreDirTimes;
    fields.exclude = rules.exclude;
    fields.extra = rules.extra;
    fields.ignoreCase = rules.ignoreCase;
    fields.normalizeNames = rules.normalizeNames;
    return fields;
}

RulesCheck CheckRules(const RulesFields& fields) {
    RulesCheck check;
    CheckTimes(fields, check);
    check.rules.contentsOnly = fields.contentsOnly;
    check.rules.ignoreDirTimes = fields.ignoreDirTimes;
    CheckPatterns(fields, check);
    check.rules.extra = fields.extra;
    check.rules.ignoreCase = fields.ignoreCase;
    check.rules.normalizeNames = fields.normalizeNames;
    return check;
}

// Lists are compared in order, so the same patterns arranged differently count as different rules.
// A member added to CompareRules has to be added here, in FieldsOf and in CheckRules, or a change
// to it would be missed or lost.
bool SameRules(const CompareRules& a, const CompareRules& b) {
    return a.time.toleranceSeconds == b.time.toleranceSeconds &&
           a.time.shiftSeconds == b.time.shiftSeconds && a.contentsOnly == b.contentsOnly &&
           a.ignoreDirTimes == b.ignoreDirTimes && a.exclude == b.exclude && a.extra == b.extra &&
           a.ignoreCase == b.ignoreCase && a.normalizeNames == b.normalizeNames;
}
