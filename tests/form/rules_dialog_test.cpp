// The rules dialog without a toolkit: what the user types read into rules or refused with a
// message naming the field, every rule in the table, the presets, and the access keys.

#include "app/RulesDialog.h"
#include "tests/support/AccessKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The first members after the name are what the user types, the rest what CheckRules must make of
// it. A refused field leaves its rule at the default while the other fields are still taken.
struct TypedRow {
    const char* name;
    const char* tolerance;
    const char* shifts;
    std::vector<std::string> exclude;
    int64_t toleranceSeconds;             // taken
    std::vector<int64_t> shiftSeconds;    // taken
    std::vector<std::string> patterns;    // taken
    std::vector<std::string> errorFields; // the keys of the rows refused, in order
};

// Shifts turn into seconds: 5:30 is 5 * 3600 + 30 * 60 = 19800, and 14:00, the farthest allowed,
// is 50400. Minutes need two digits, so 1:5 is refused. Empty patterns are skipped without an
// error, but each unreadable one gives its own, so "[abc" and "/" put Exclude in the errors twice
// while *.tmp between them is kept.
const TypedRow TypedRows[] = {
    {"Nothing", "", "", {}, 0, {}, {}, {}},
    {"Zero", "0", "", {}, 0, {}, {}, {}},
    {"ATolerance", "2", "", {}, 2, {}, {}, {}},
    {"TheMostTolerance", "86400", "", {}, 86400, {}, {}, {}},
    {"BlanksAroundThem", " 2 ", " 1 , 5:30 ", {}, 2, {3600, 19800}, {}, {}},
    {"Shifts", "2", "1,2", {}, 2, {3600, 7200}, {}, {}},
    {"TheFarthestShift", "", "14:00", {}, 0, {50400}, {}, {}},
    {"ToleranceTooLarge", "86401", "", {}, 0, {}, {}, {"TimeTolerance"}},
    {"ToleranceNegative", "-2", "", {}, 0, {}, {}, {"TimeTolerance"}},
    {"ToleranceNotANumber", "two", "1", {}, 0, {3600}, {}, {"TimeTolerance"}},
    {"ShiftTooFar", "2", "15", {}, 2, {}, {}, {"TimeShift"}},
    {"ShiftWithASign", "", "-1", {}, 0, {}, {}, {"TimeShift"}},
    {"ShiftOfMinutesOnly", "", "1:5", {}, 0, {}, {}, {"TimeShift"}},
    {"Patterns",
     "",
     "",
     {"*.tmp", "", "cache/", "docs/**/*.bak"},
     0,
     {},
     {"*.tmp", "cache/", "docs/**/*.bak"},
     {}},
    {"PatternsThatCannotBeRead",
     "x",
     "",
     {"[abc", "*.tmp", "/"},
     0,
     {},
     {"*.tmp"},
     {"TimeTolerance", "Exclude", "Exclude"}},
};

class Typed : public testing::TestWithParam<TypedRow> {};

TEST_P(Typed, Row) {
    const TypedRow& row = GetParam();
    RulesFields fields;
    fields.timeTolerance = row.tolerance;
    fields.timeShift = row.shifts;
    fields.exclude = row.exclude;
    // One call gives both the rules and the errors, so a row can check what was kept beside what
    // was refused.
    const RulesCheck check = CheckRules(fields);
    EXPECT_EQ(check.rules.time.toleranceSeconds, row.toleranceSeconds);
    EXPECT_EQ(check.rules.time.shiftSeconds, row.shiftSeconds);
    EXPECT_EQ(check.rules.exclude, row.patterns);
    std::vector<std::string> refused;
    for (const FieldError& e : check.errors) {
        refused.push_back(e.row->key);
        // The message names the field as the dialog shows it.
        EXPECT_TRUE(e.message.starts_with(PlainCaption(e.row->caption) + ": ")) << e.message;
    }
    // Comparing whole lists also catches an error too many, one missing, or errors in another
    // order.
    EXPECT_EQ(refused, row.errorFields);
}

INSTANTIATE_TEST_SUITE_P(Rows, Typed, testing::ValuesIn(TypedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// All three fields are wrong at once, since the check must go on after the first error and report
// them in the order of the fields. Each message about a time also quotes what was typed.
TEST(RulesDialog, MessagesSayWhatIsWanted) {
    RulesFields fields;
    fields.timeTolerance = "90000";
    fields.timeShift = "25";
    fields.exclude = {"a[b"};
    const RulesCheck check = CheckRules(fields);
    ASSERT_EQ(check.errors.size(), 3u);
    EXPECT_EQ(check.errors[0].message,
              "Times within (seconds): a number of seconds from 0 to 86400, not '90000'");
    EXPECT_EQ(check.errors[1].message,
              "Time shifts (hours): H or H:MM, each more than 0 and at most 14:00, separated by "
              "commas (such as 1 or 1,5:30), not '25'");
    EXPECT_EQ(check.errors[2].message,
              "Exclude: exclusion pattern 'a[b' has a '[' without a ']' to close it");
}

// Each row of the table is one rule: set alone, it is the only rule in force, and the rules
// read back into the fields that set them. Together the rows set every rule there is.
TEST(RulesDialog, EveryRuleHasItsRow) {
    // Each pass sets its rule in a fresh set of fields and also in this one, which gathers them
    // for the check after the loop.
    RulesFields all;
    for (const RuleRow& row : RuleRows) {
        RulesFields one;
        // The two text rows are told apart by their member because each needs a value in its own
        // syntax. A new text row needs its own branch: the last else takes whatever is left to be
        // a list and goes through row.list.
        if (row.text == &RulesFields::timeTolerance)
            one.timeTolerance = all.timeTolerance = "2";
        else if (row.text == &RulesFields::timeShift)
            one.timeShift = all.timeShift = "1";
        else if (row.tick != nullptr)
            one.*row.tick = all.*row.tick = true;
        else
            one.*row.list = all.*row.list = {"*.tmp"};
        const RulesCheck check = CheckRules(one);
        EXPECT_TRUE(check.errors.empty());
        EXPECT_FALSE(Exact(check.rules)) << row.key << " sets no rule";
        // The fields compare equal only if the values above are spelled as FieldsOf writes them:
        // "1" for the shift, not "1:00". The fields left alone must match too, so a fresh
        // RulesFields has to hold the defaults in that same spelling.
        EXPECT_EQ(FieldsOf(check.rules), one) << row.key;
        // Exactly one of the three member pointers is set in a row, which the choice of branch
        // above relies on.
        EXPECT_EQ(int(row.text != nullptr) + int(row.tick != nullptr) + int(row.list != nullptr), 1)
            << row.key;
        EXPECT_FALSE(std::string(row.explanation).empty());
        EXPECT_LE(std::string(row.explanation).size(), MostExplanation) << row.key;
    }
    // This condition lists the rules by hand, so a new rule in CompareRules needs its own term
    // here as well as its row.
    const CompareRules rules = CheckRules(all).rules;
    EXPECT_TRUE(rules.time.toleranceSeconds > 0 && !rules.time.shiftSeconds.empty() &&
                rules.contentsOnly && rules.ignoreDirTimes && !rules.exclude.empty() &&
                rules.extra && rules.ignoreCase && rules.normalizeNames);
    EXPECT_TRUE(Exact(CheckRules(RulesFields{}).rules));
}

// What each preset sets, from rules of every kind: the time rules and the folder times, the
// name rules left as they were, or every rule to its default.
TEST(RulesDialog, Presets) {
    // Every field starts away from its default, so that both a rule a preset changes and one it
    // leaves alone can be seen: contentsOnly must go off and the 5:30 shift must vanish, while the
    // pattern stays.
    RulesFields before;
    before.timeTolerance = "10";
    before.timeShift = "5:30";
    before.contentsOnly = true;
    before.exclude = {"*.tmp"};
    before.extra = before.ignoreCase = before.normalizeNames = true;
    std::map<std::string, CompareRules> after;
    for (const Preset& preset : Presets) {
        // Each preset starts from its own copy, so none builds on what the one before it set.
        RulesFields fields = before;
        ApplyPreset(preset, fields);
        const RulesCheck check = CheckRules(fields);
        EXPECT_TRUE(check.errors.empty()) << preset.caption;
        after[PlainCaption(preset.caption)] = check.rules;
    }
    ASSERT_EQ(after.size(), 3u);
    // The operator [] adds default rules for a caption it does not find, so these captions must
    // match the presets' text without the "&". The reference stays valid through later lookups, as
    // a std::map does not move its entries.
    const CompareRules& usb = after["USB stick (FAT/exFAT)"];
    EXPECT_EQ(usb.time.toleranceSeconds, 2);
    EXPECT_EQ(usb.time.shiftSeconds, std::vector<int64_t>{});
    EXPECT_TRUE(usb.ignoreDirTimes);
    EXPECT_FALSE(usb.contentsOnly);
    EXPECT_TRUE(usb.extra && usb.ignoreCase && usb.normalizeNames);
    EXPECT_EQ(usb.exclude, std::vector<std::string>{"*.tmp"});
    const CompareRules& zone = after["Another time zone"];
    EXPECT_EQ(zone.time.toleranceSeconds, 2);
    EXPECT_EQ(zone.time.shiftSeconds, (std::vector<int64_t>{3600, 7200}));
    EXPECT_TRUE(zone.ignoreDirTimes);
    EXPECT_EQ(zone.exclude, std::vector<std::string>{"*.tmp"});
    EXPECT_TRUE(Exact(after["Exact (defaults)"]));
}

// Access keys are the letters after "&": one in each caption, and no two alike in the dialog.
TEST(RulesDialog, AccessKeysAreUnique) {
    // Rows, presets and the two pattern buttons share one dialog and so one set of keys, which is
    // why their captions go into a single list.
    std::vector<const char*> captions = {AddPatternCaption, RemovePatternCaption};
    for (const RuleRow& row : RuleRows)
        captions.push_back(row.caption);
    for (const Preset& preset : Presets)
        captions.push_back(preset.caption);
    std::set<char> keys;
    for (const char* caption : captions) {
        const std::string text = caption;
        EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 1) << caption;
        const char key = AccessKeyOf(caption);
        // The insertion reports false in second when an earlier caption has the key already.
        EXPECT_TRUE(keys.insert(key).second) << caption << ": '" << key << "' is taken";
    }
}

// Whole hours are shown without minutes, so 50400 becomes 14 and not 14:00, while 19800 becomes
// 5:30. No tolerance is shown as "0", though an empty field reads as zero too.
TEST(RulesDialog, FieldsShowTheRules) {
    CompareRules rules;
    rules.time = {2, {3600, 19800, 50400}};
    rules.exclude = {"a", "b"};
    const RulesFields fields = FieldsOf(rules);
    EXPECT_EQ(fields.timeTolerance, "2");
    EXPECT_EQ(fields.timeShift, "1,5:30,14");
    EXPECT_EQ(fields.exclude, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FieldsOf(CompareRules{}).timeTolerance, "0");
    // The fields shown must read back as the same rules, so that opening the dialog and choosing
    // OK changes nothing. The line after it makes sure that SameRules can also say no.
    EXPECT_TRUE(SameRules(CheckRules(fields).rules, rules));
    EXPECT_FALSE(SameRules(CompareRules{}, rules));
}

} // namespace
