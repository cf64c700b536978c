#pragma once

// The status line below the form: which rules are in force, how the last run ended, and a note:
// what was wrong with the settings at the start, or what many of the last run's lines share and
// which rule would treat them as equal. Texts only; each front-end shows them.

#include "core/CompareRules.h"
#include "core/ReasonSummary.h"

#include <cstdint>
#include <string>
#include <vector>

struct StatusLine {
    std::string run;   // how the last run ended, or that one is under way; "" before the first
    std::string rules; // the rules in force: "Rules: exact"
    std::string note;  // "" for none
    bool operator==(const StatusLine&) const = default;
};

// "Rules: exact", or each rule in force: "Rules: times within 2 s, shifts of 1 h, 3 exclusions".
std::string RulesText(const CompareRules& rules);
// The rules of a run under way, and those the user has chosen since for the next one.
std::string RulesText(const CompareRules& running, const CompareRules& next);

// "0.4 s", "3.2 s", "2 min 5 s", "1 h 2 min".
std::string DurationText(double seconds);
// "Completed in 3.2 s: 3 differences, 0 errors": the lines each log received.
std::string CompletedText(double seconds, uint64_t resultLines, uint64_t errorLines);
// "Completed: 3 differences, 0 errors": the same outside the window, where the time is no news.
std::string CompletedNotice(uint64_t resultLines, uint64_t errorLines);
inline constexpr const char* StoppedText = "Stopped";
// "Failed: " and the failure's description, escaped as a terminal shows it.
std::string FailedText(const std::string& description);
// A start that was refused, and why.
std::string NotStartedText(const std::string& description);
// A run under way: "FULL COMPARE running".
std::string RunningText(bool quick);

// One sentence for the reason that most of a run's lines share, when they are many and a rule
// or a preset of the rules dialog would treat them as equal (or the right side cannot have
// them): "2,042 lines are 1-hour shifts: Options > Comparison Rules > Another time zone", where
// dialog is the way to the rules dialog through the menus. "" when no reason is shared by many.
std::string ReasonNote(const ReasonCounts& counts, const CompareRules& rules,
                       const std::string& dialog);

// The notes on the settings as the status line shows them: the first, and how many follow.
std::string SettingsNote(const std::vector<std::string>& notes);
