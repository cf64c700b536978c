#pragma once

// The Comparison Rules dialog without a toolkit: every rule of CompareRules with its caption and
// its one-line explanation, the presets, and the rules read back from what the user typed. Each
// front-end draws the dialog from these tables, and the settings file keeps the same texts under
// the rows' keys.

#include "core/CompareRules.h"

#include <span>
#include <string>
#include <vector>

// The rules as the dialog shows them and the settings file keeps them: the texts as typed, the
// ticks, the patterns one by one.
struct RulesFields {
    std::string timeTolerance = "0"; // whole seconds; "" or "0" for none
    std::string timeShift;           // hours, H or H:MM, separated by commas; "" for none
    bool contentsOnly = false;
    bool ignoreDirTimes = false;
    std::vector<std::string> exclude;
    bool extra = false;
    bool ignoreCase = false;
    bool normalizeNames = false;
    bool operator==(const RulesFields&) const = default;
};

// One rule: where it is in RulesFields (one of the three members), its key in the settings'
// [Rules] group, its caption in the dialog with "&" before the access key, and the one line that
// says what it does (at most MostExplanation characters, so that it fits the dialog's width).
struct RuleRow {
    const char* key;
    const char* caption;
    const char* explanation;
    std::string RulesFields::*text = nullptr;              // a box to type into
    bool RulesFields::*tick = nullptr;                     // a check box
    std::vector<std::string> RulesFields::*list = nullptr; // an editable list
};

inline constexpr RuleRow RuleRows[] = {
    {"TimeTolerance",
     "Times &within (seconds):", "Times this close count as equal: 2 covers FAT's 2-second steps.",
     &RulesFields::timeTolerance},
    {"TimeShift", "Time &shifts (hours):",
     "Times this many hours apart either way count as equal: 1, 1,2 or 5:30.",
     &RulesFields::timeShift},
    {"ContentsOnly", "C&ontents only",
     "FULL COMPARE leaves times aside and reads every pair of equal size.", nullptr,
     &RulesFields::contentsOnly},
    {"IgnoreDirTimes", "Ignore &folder times",
     "A folder whose only difference is its time gets no line.", nullptr,
     &RulesFields::ignoreDirTimes},
    {"Exclude",
     "E&xclude:", "Entries that match are neither compared nor counted: *.tmp, cache/, docs/*.bak",
     nullptr, nullptr, &RulesFields::exclude},
    {"Extra", "Also report entries only in the co&py",
     "Entries only in the copy get a line too, starting with +.", nullptr, &RulesFields::extra},
    {"IgnoreCase", "Ignore letter &case",
     "A name without an exact partner pairs with one that differs only in case.", nullptr,
     &RulesFields::ignoreCase},
    {"NormalizeNames", "&Normalize names",
     "A name without an exact partner pairs with one in another Unicode form.", nullptr,
     &RulesFields::normalizeNames},
};

inline constexpr size_t MostExplanation = 80;

// The row of a rule, by its key; null for none.
const RuleRow* RuleRowOf(const char* key);
// A caption as the text reads, without its "&" and its closing ":".
std::string PlainCaption(const char* caption);

// The buttons beside the exclusion list.
inline constexpr const char* AddPatternCaption = "&Add";
inline constexpr const char* RemovePatternCaption = "&Remove";
inline constexpr const char* RulesDialogCaption = "Comparison Rules";
inline constexpr const char* PresetsCaption = "Presets:";

// A set of rules for a common kind of copy, set with one button. The time rules and the folder
// times are set to the preset's; the exclusions and the name rules stay as they are, but for
// "Exact", which sets every rule to its default.
struct Preset {
    const char* caption; // "&" before the access key
    const char* explanation;
    const char* timeTolerance;
    const char* timeShift;
    bool ignoreDirTimes;
    bool everyRule; // all the other rules to their defaults too
};

inline constexpr Preset Presets[] = {
    {"&USB stick (FAT/exFAT)",
     "Times within 2 s (FAT keeps them in 2-second steps), folder times ignored.", "2", "", true,
     false},
    {"Another time &zone",
     "As the USB stick, and times 1 or 2 hours apart equal: a FAT drive read in another zone or "
     "season.",
     "2", "1,2", true, false},
    {"Exac&t (defaults)", "Every rule off and no exclusions: every difference counts.", "0", "",
     false, true},
};

void ApplyPreset(const Preset& preset, RulesFields& fields);

// The fields that show these rules.
RulesFields FieldsOf(const CompareRules& rules);

// A field whose text cannot be taken, and why, in the user's words.
struct FieldError {
    const RuleRow* row;
    std::string message;
};
// The rules the fields say. A field that cannot be taken leaves its rule at the default and gives
// an error; every other field is taken.
struct RulesCheck {
    CompareRules rules;
    std::vector<FieldError> errors;
};
RulesCheck CheckRules(const RulesFields& fields);

// Whether two sets of rules treat every pair alike.
bool SameRules(const CompareRules& a, const CompareRules& b);
