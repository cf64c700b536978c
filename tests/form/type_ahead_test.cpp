// Letters typed in a folder list or a drive box: where each one moves the highlight.

#include "app/TypeAhead.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Stands for "no index" in the tables, and becomes an empty optional when a case runs. Each case
// types its keys at made-up times into one TypeAhead and follows the highlight from key to key, so
// pauses are tested without waiting.
constexpr int None = -1;

struct Key {
    const char* character;
    std::chrono::milliseconds after; // since the key before (the first: since the start)
    int highlight;                   // where it moves to: an index into the names, or None
};

struct Case {
    const char* name;
    std::vector<std::string> names;
    int current; // highlighted before the first key, or None
    std::vector<Key> keys;
};

// Must stay above Cases, which copies it: objects of one source file are built in the order of
// their definitions.
const std::vector<std::string> Folders = {"/", "home", "docs", "Data", "dev", "Downloads", "etc"};

// Keys 999 ms apart still join into one prefix: d, o, w lead from docs to Downloads. After 1100 ms
// the o stands alone and finds nothing. The same letter again steps on instead, so a second a
// leaves Aachen for Aaron although both begin with aa.
const Case Cases[] = {
    {"ALetterGoesToTheNextEntryBeginningWithIt", Folders, 1, {{"d", 0ms, 2}}},
    {"LetterCaseIsIgnoredBothWays", Folders, 2, {{"D", 0ms, 3}, {"E", 2s, 6}}},
    {"TheSearchWrapsRound", Folders, 5, {{"h", 0ms, 1}}},
    {"TheEntryHighlightedIsPassedOver", Folders, 6, {{"e", 0ms, 6}}},
    {"WithNothingHighlightedTheFirstMatchCounts", Folders, None, {{"h", 0ms, 1}}},
    {"NoEntryBeginningWithItLeavesTheHighlight", Folders, 1, {{"z", 0ms, None}}},
    {"LettersInQuickSuccessionAreOnePrefix",
     Folders,
     0,
     {{"d", 0ms, 2}, {"o", 200ms, 2}, {"w", 200ms, 5}}},
    {"APrefixStaysOnTheEntryThatStillMatches", Folders, 0, {{"d", 0ms, 2}, {"a", 300ms, 3}}},
    {"APauseStartsANewPrefix", Folders, 0, {{"d", 0ms, 2}, {"o", 1100ms, None}}},
    {"JustUnderThePauseIsStillOnePrefix", Folders, 0, {{"d", 0ms, 2}, {"e", 999ms, 4}}},
    {"ARepeatedLetterCyclesThroughItsEntries",
     Folders,
     0,
     {{"d", 0ms, 2}, {"d", 100ms, 3}, {"d", 100ms, 4}, {"d", 100ms, 5}, {"d", 100ms, 2}}},
    {"ARepeatedLetterCyclesEvenWhereANameRepeatsIt",
     {"Aachen", "Aaron", "Alpha"},
     None,
     {{"a", 0ms, 0}, {"a", 100ms, 1}, {"a", 100ms, 2}, {"a", 100ms, 0}}},
    {"AFailedPrefixFindsNothingUntilThePause",
     Folders,
     0,
     {{"x", 0ms, None}, {"h", 100ms, None}, {"h", 1500ms, 1}}},
    {"CharactersBeyondAscii",
     {"Ärger", "apfel", "Öl", "ärmel"},
     0,
     {{"ä", 0ms, 3}, {"Ä", 1500ms, 0}, {"ö", 1500ms, 2}}},
    {"DriveLetters", {"C: [System]", "D:", "Z:"}, 0, {{"z", 0ms, 2}, {"c", 1500ms, 0}}},
    {"AnEmptyListHighlightsNothing", {}, None, {{"a", 0ms, None}}},
};

class TypeAheadTest : public testing::TestWithParam<Case> {};

TEST_P(TypeAheadTest, MovesTheHighlight) {
    const Case& c = GetParam();
    TypeAhead typing;
    auto when = TypeAhead::Clock::time_point{} + 1h;
    std::optional<size_t> current;
    if (c.current != None)
        current = static_cast<size_t>(c.current);
    for (const Key& key : c.keys) {
        when += key.after;
        const std::optional<size_t> moved = typing.Typed(key.character, when, c.names, current);
        SCOPED_TRACE(key.character);
        // With no match current stays as it was, and the next key starts from the old highlight.
        if (key.highlight == None) {
            EXPECT_FALSE(moved.has_value());
        } else {
            // Ends the test before an empty optional is dereferenced below.
            ASSERT_TRUE(moved.has_value());
            EXPECT_EQ(*moved, static_cast<size_t>(key.highlight));
            // TypeAhead is told with each key where the highlight stands, so the move has to be
            // handed back for the next one.
            current = moved;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TypeAheadTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
