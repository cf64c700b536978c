/*
 * Composes the status line's English texts from rules, counts and durations; no function keeps
 * anything between calls. Small helpers count, list and word time shifts, and the public functions
 * join their pieces. The longest path is ReasonNote, which picks the reason shared by the most
 * lines and has Advice say what those lines are and where in the rules dialog the matching rule
 * sits, with captions looked up in the dialog's own tables.
 */
#include "app/StatusLine.h"

#include "app/RulesDialog.h"
#include "platform/escape.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

std::string Counted(uint64_t n, const char* one, const char* many) {
    return GroupedNumber(n) + " " + (n == 1 ? one : many);
}

// "a", "a and b", "a, b and c", or with another last word.
std::string Listed(const std::vector<std::string>& items, const char* last = " and ") {
    std::string text;
    // The first item is tested before the last, so a lone item gets no separator; with two items
    // the second is also the last and gets the closing word.
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    return text;
}

// "1 h", "5 h 30 min", "30 min".
std::string HoursText(int64_t seconds) {
    // 19800 s gives 5 hours, and its 330 minutes modulo 60 leave 30: "5 h 30 min". Seconds short
    // of a full minute are dropped.
    const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60;
    if (minutes == 0)
        return std::to_string(hours) + " h";
    return (hours == 0 ? "" : std::to_string(hours) + " h ") + std::to_string(minutes) + " min";
}

// "1-hour shifts", "1- or 2-hour shifts", "shifts of 5 h 30 min".
std::string ShiftsWhat(const std::set<int64_t>& shifts) {
    std::vector<std::string> items;
    // One shift that is not a whole hour puts the entire list in the long form: 3600 and 19800
    // become "shifts of 1 h or 5 h 30 min".
    const bool wholeHours =
        std::all_of(shifts.begin(), shifts.end(), [](int64_t s) { return s % 3600 == 0; });
    for (int64_t shift : shifts)
        items.push_back(wholeHours ? std::to_string(shift / 3600) + "-" : HoursText(shift));
    if (!wholeHours)
        return "shifts of " + Listed(items, " or ");
    std::string text = Listed(items, " or ");
    // For 3600 and 7200 the list reads "1- or 2-", and its last hyphen is cut because the ending
    // brings its own.
    return text.substr(0, text.size() - 1) + "-hour shifts";
}

// The start must match the beginning of a caption as PlainCaption gives it. With no match the
// first preset is returned, so a caption looked up here cannot be reworded without changing the
// lookup too.
const Preset& PresetNamed(const char* start) {
    for (const Preset& preset : Presets)
        if (PlainCaption(preset.caption).starts_with(start))
            return preset;
    return Presets[0];
}

// Where in the dialog the rule is that makes the hour-shift lines equal: the preset for a zone's
// or a season's hour or two, else the shifts box with every shift it needs.
std::string ShiftsWhere(const std::set<int64_t>& lineShifts, const CompareRules& rules) {
    const bool presetCovers = std::all_of(lineShifts.begin(), lineShifts.end(),
                                          [](int64_t s) { return s == 3600 || s == 7200; });
    if (presetCovers)
        return PlainCaption(PresetNamed("Another time zone").caption);
    // The text is a complete value for the shifts box, so shifts already in force are merged in;
    // entering only the new ones would lose them. The set drops duplicates and sorts ascending.
    std::set<int64_t> all(rules.time.shiftSeconds.begin(), rules.time.shiftSeconds.end());
    all.insert(lineShifts.begin(), lineShifts.end());
    std::string values;
    for (int64_t shift : all) {
        if (!values.empty())
            values += ',';
        values += ShiftText(shift);
    }
    return PlainCaption(RuleRowOf("TimeShift")->caption) + ": " + values;
}

// What the window says of a reason many lines share: what the lines are, and where the rule is.
std::string Advice(Reason reason, const ReasonCounts& counts, const CompareRules& rules,
                   const std::string& dialog) {
    const std::string path = dialog + " > ";
    switch (reason) {
    case Reason::HourShift: {
        std::set<int64_t> shifts;
        for (const auto& [shift, lines] : counts.Shifts())
            shifts.insert(shift);
        return ShiftsWhat(shifts) + ": " + path + ShiftsWhere(shifts, rules);
    }
    case Reason::TimeStep:
        return "times at most 2 s apart: " + path + PlainCaption(PresetNamed("USB stick").caption);
    case Reason::Case:
        return "names whose partner differs only in letter case: " + path +
               PlainCaption(RuleRowOf("IgnoreCase")->caption);
    case Reason::NormalForm:
        return "names whose partner is written in another Unicode form: " + path +
               PlainCaption(RuleRowOf("NormalizeNames")->caption);
    case Reason::UnstorableName:
        return "names that FAT, exFAT and NTFS cannot hold, which no copy there can have: " + path +
               PlainCaption(RuleRowOf("Exclude")->caption) + " leaves them out";
    // Each candidate in ReasonNote has a case above; a new one needs its own, or the note would
    // end after the count.
    default:
        return "";
    }
}

} // namespace

std::string RulesText(const CompareRules& rules) {
    std::vector<std::string> parts;
    if (rules.time.toleranceSeconds > 0)
        parts.push_back("times within " + std::to_string(rules.time.toleranceSeconds) + " s");
    if (!rules.time.shiftSeconds.empty()) {
        std::vector<std::string> shifts;
        for (int64_t shift : rules.time.shiftSeconds)
            shifts.push_back(HoursText(shift));
        parts.push_back("shifts of " + Listed(shifts));
    }
    if (rules.contentsOnly)
        parts.push_back("contents only");
    if (rules.ignoreDirTimes)
        parts.push_back("folder times ignored");
    if (!rules.exclude.empty())
        parts.push_back(Counted(rules.exclude.size(), "exclusion", "exclusions"));
    if (rules.extra)
        parts.push_back("extra entries reported");
    if (rules.ignoreCase)
        parts.push_back("letter case ignored");
    if (rules.normalizeNames)
        parts.push_back("names normalized");
    if (parts.empty())
        return "Rules: exact";
    std::string text = "Rules: ";
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    return text;
}

std::string RulesText(const CompareRules& running, const CompareRules& next) {
    if (SameRules(running, next))
        return RulesText(running);
    // The one-argument form begins with this prefix on both of its returns, so cutting its length
    // leaves just the rules, as in "Rules: exact; from the next run: times within 2 s".
    std::string later = RulesText(next).substr(std::string("Rules: ").size());
    return RulesText(running) + "; from the next run: " + later;
}

std::string DurationText(double seconds) {
    // Written as a negation so that NaN, for which every ordering comparison is false, becomes 0
    // just as negative values do.
    if (!(seconds >= 0))
        seconds = 0;
    // Whole tenths, written without the locale's decimal sign: the status line's texts are
    // English.
    const auto tenths = static_cast<uint64_t>(std::llround(seconds * 10));
    // Comparing the rounded tenths keeps "60.0 s" from appearing: 59.96 rounds to 600 tenths and
    // goes on as "1 min 0 s".
    if (tenths < 600)
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    // Rounded before the units are chosen, so 3599.96 s becomes 3600 and prints "1 h 0 min", not
    // "60 min 0 s".
    const uint64_t whole = (tenths + 5) / 10;
    if (whole < 3600)
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
}

namespace {

// "3 differences, 0 errors".
std::string LinesText(uint64_t resultLines, uint64_t errorLines) {
    return Counted(resultLines, "difference", "differences") + ", " +
           Counted(errorLines, "error", "errors");
}

} // namespace

std::string CompletedText(double seconds, uint64_t resultLines, uint64_t errorLines) {
    return "Completed in " + DurationText(seconds) + ": " + LinesText(resultLines, errorLines);
}

std::string CompletedNotice(uint64_t resultLines, uint64_t errorLines) {
    return "Completed: " + LinesText(resultLines, errorLines);
}

std::string FailedText(const std::string& description) {
    return "Failed: " + ScreenText(description);
}

std::string NotStartedText(const std::string& description) {
    return "Not started: " + ScreenText(description);
}

std::string RunningText(bool quick) {
    return quick ? "QUICK COMPARE running" : "FULL COMPARE running";
}

std::string ReasonNote(const ReasonCounts& counts, const CompareRules& rules,
                       const std::string& dialog) {
    const Reason candidates[] = {Reason::HourShift, Reason::TimeStep, Reason::Case,
                                 Reason::NormalForm, Reason::UnstorableName};
    const Reason* most = nullptr;
    // Only reasons that pass ManyLines compete, and the strict comparison gives a tie to the one
    // listed first.
    for (const Reason& reason : candidates)
        if (ManyLines(counts.Count(reason), counts.Lines()) &&
            (most == nullptr || counts.Count(reason) > counts.Count(*most)))
            most = &reason;
    if (most == nullptr)
        return "";
    return Counted(counts.Count(*most), "line is ", "lines are ") +
           Advice(*most, counts, rules, dialog);
}

std::string SettingsNote(const std::vector<std::string>& notes) {
    if (notes.empty())
        return "";
    // Notes can quote keys and values straight from the settings file, hence the escaping.
    std::string text = "Settings: " + ScreenText(notes.front());
    if (notes.size() > 1)
        text += " (and " + Counted(notes.size() - 1, "more note", "more notes") + ")";
    return text;
}
