// Which entries the exclusion patterns leave out: names at any depth, paths from the top,
// folders only, the wildcards and sets, letter case and "\" by the system's rules, and names
// that are not UTF-8.

#include "core/ExcludePatterns.h"
#include "core/RuleError.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Table rows drive most of these tests: a row's patterns go into a fresh ExcludePatterns under the
// row's rules, then each probe asks Excludes about a path, the name NameOf cuts from it, and an
// entry type. A second table feeds Add patterns that must throw RuleError with an exact text and
// leave the object empty. The plain tests cover an object without patterns and AddFromText, which
// takes a whole text and puts the source and line number before the error. No test shares an
// object with another, so they can run in any order.
constexpr EntryType F = EntryType::File;
constexpr EntryType D = EntryType::Directory;

// One entry asked about, and whether the patterns exclude it.
struct Probe {
    std::string path; // from the top, as the walk gives it
    // Decides the answer for patterns that end in "/": under "build/" the path "x/build" is
    // excluded as D and kept as F.
    EntryType type;
    bool excluded;
};

// The patterns of a row act together, so a probe that expects false must be missed by all of them,
// while one that expects true needs a single match. Keep that in mind when adding a pattern to an
// existing row.
struct ExcludeCase {
    // Ends up in the GoogleTest name of the row, so it must be unique within its table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    NameRules rules;
    std::vector<std::string> patterns;
    std::vector<Probe> probes;
};

// The rules are handed to the constructor instead of being taken from the system the test runs on,
// so rows for both systems run everywhere.
const NameRules Linux = LinuxNameRules;
const NameRules Windows = WindowsNameRules;

// The name is the path's last component, after either separator where "\" separates.
std::string NameOf(const std::string& path, NameRules rules) {
    // find_last_of takes a set of characters, so "/\\" finds whichever separator comes last:
    // "x\build" gives "build" under the Windows rules. Under the Linux rules a backslash belongs
    // to the name, and "q\" stays whole.
    const size_t slash = path.find_last_of(rules.backslash == Backslash::Separator ? "/\\" : "/");
    // Without a separator the entry lies at the top and its path is its name. A path ending in a
    // separator would give an empty name, so probes for folders are written without one.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A row states the answer for the entry itself: "a.tmp/b" is false under "*.tmp" even though its
// folder matches. "ab*ba" misses "aba" because the literal start and end need four characters and
// may not share the "b". The long pattern has 141 single-character pieces, more than a 64-bit word
// could hold at one bit each, and its second probe lacks one "a". Some literals are split after a
// hex escape because the next letter, such as "b", is itself a hex digit and would be read as part
// of the escape.
const ExcludeCase excludeCases[] = {
    {"NameAtAnyDepth",
     Linux,
     {"Thumbs.db"},
     {{"Thumbs.db", F, true},
      {"a/b/Thumbs.db", F, true},
      {"a/Thumbs.db.bak", F, false},
      {"a/xThumbs.db", F, false},
      {"Thumbs.db/x", F, false}}},
    {"SuffixOfAName",
     Linux,
     {"*.tmp"},
     {{"a.tmp", F, true},
      {"x/y/a.tmp", D, true},
      {".tmp", F, true},
      {"a.tmp.txt", F, false},
      {"a.tmp/b", F, false}}},
    {"PrefixOfAName", Linux, {"~$*"}, {{"docs/~$report.docx", F, true}, {"docs/a~$b", F, false}}},
    {"StarMatchesALeadingDot", Linux, {"*"}, {{".hidden", F, true}, {"a/.git", D, true}}},
    {"StarDoesNotCrossASlash",
     Linux,
     {"docs/*.txt"},
     {{"docs/a.txt", F, true}, {"docs/sub/a.txt", F, false}, {"x/docs/a.txt", F, false}}},
    {"QuestionMarkIsOneCharacter",
     Linux,
     {"a?c", "x/p?q"},
     {{"abc", F, true},
      {"ac", F, false},
      {"abbc", F, false},
      {"x/p/q", F, false},
      {"x/p-q", F, true}}},
    {"QuestionMarkIsOneUtf8Character",
     Linux,
     {"caf?", "\xf0\x9f\x98\x80?"},
     {{"caf\xc3\xa9", F, true}, {"caf\xc3\xa9s", F, false}, {"\xf0\x9f\x98\x80!", F, true}}},
    {"QuestionMarkIsOneByteOfWhatIsNotUtf8",
     Linux,
     {"a?b"},
     {{"a\xff"
       "b",
       F, true},
      {"a\xc3"
       "b",
       F, true}}},
    {"DoubleStarCrossesSlashes",
     Linux,
     {"src/**.c"},
     {{"src/a.c", F, true}, {"src/x/y/a.c", F, true}, {"lib/a.c", F, false}}},
    {"DoubleStarSlashAtTheStartIsAnyFolders",
     Linux,
     {"**/cache"},
     {{"cache", D, true}, {"a/b/cache", F, true}, {"a/xcache", D, false}, {"a/cache/x", F, false}}},
    {"DoubleStarSlashInTheMiddleMatchesNoFolderToo",
     Linux,
     {"a/**/b"},
     {{"a/b", F, true},
      {"a/x/b", F, true},
      {"a/x/y/b", F, true},
      {"ab", F, false},
      {"a/xb", F, false},
      {"x/a/b", F, false}}},
    {"DoubleStarSlashTwice",
     Linux,
     {"**/a/**/b"},
     {{"a/b", F, true}, {"x/a/y/b", F, true}, {"x/ay/b", F, false}}},
    {"DoubleStarSlashesInARow",
     Linux,
     {"a/**/**/b", "c/*/**/d"},
     {{"a/b", F, true},
      {"a/x/b", F, true},
      {"a/x/y/b", F, true},
      {"a/xb", F, false},
      {"c/d", F, false},
      {"c/x/d", F, true},
      {"c/x/y/d", F, true}}},
    {"TrailingDoubleStarIsEverythingInside",
     Linux,
     {"a/**"},
     {{"a/x", F, true}, {"a/x/y", D, true}, {"a", D, false}, {"ab/x", F, false}}},
    {"TrailingSlashIsFoldersOnly",
     Linux,
     {"build/", "*.app/", "a/**/"},
     {{"x/build", D, true},
      {"x/build", F, false},
      {"Foo.app", D, true},
      {"Foo.app", F, false},
      {"a/x", D, true},
      {"a/x", F, false}}},
    {"TrailingSlashOfAPath",
     Linux,
     {"docs/tmp/"},
     {{"docs/tmp", D, true}, {"docs/tmp", F, false}, {"x/docs/tmp", D, false}}},
    {"ANameForFoldersAndForAll",
     Linux,
     {"x/", "x", "y", "y/"},
     {{"x", F, true}, {"x", D, true}, {"y", F, true}, {"a/y", D, true}}},
    {"PathIsFromTheTop",
     Linux,
     {"docs/tmp"},
     {{"docs/tmp", F, true}, {"x/docs/tmp", F, false}, {"docs/tmp/x", F, false}}},
    {"SlashAtTheStartAnchors", Linux, {"/build"}, {{"build", D, true}, {"x/build", D, false}}},
    {"DotSlashAtTheStartAnchors",
     Linux,
     {"./build", "./src/*.o"},
     {{"build", F, true}, {"x/build", F, false}, {"src/a.o", F, true}, {"x/src/a.o", F, false}}},
    {"SetOfARange",
     Linux,
     {"file[0-9].txt"},
     {{"file7.txt", F, true}, {"filex.txt", F, false}, {"file10.txt", F, false}}},
    {"SetNegatedWithExclamationMark",
     Linux,
     {"[!a-c]*"},
     {{"dog", F, true}, {"cat", F, false}, {"bat", F, false}}},
    {"SetNegatedWithCaret", Linux, {"[^a-c]og"}, {{"dog", F, true}, {"bog", F, false}}},
    {"SetWithTheBracketFirst",
     Linux,
     {"[]]x", "y[!]]"},
     {{"]x", F, true}, {"ax", F, false}, {"y]", F, false}, {"ya", F, true}}},
    {"SetWithADashAtAnEnd",
     Linux,
     {"[a-]", "[-z]"},
     {{"-", F, true}, {"a", F, true}, {"z", F, true}, {"b", F, false}}},
    {"SetOfAClass",
     Linux,
     {"[[:digit:]]*", "[[:upper:]][[:alpha:]_]"},
     {{"7up", F, true}, {"up", F, false}, {"Ab", F, true}, {"A_", F, true}, {"ab", F, false}}},
    {"SetOfNonAsciiCharacters",
     Linux,
     {"[\xc3\xa9\xc3\xa8]t\xc3\xa9"},
     {{"\xc3\xa9t\xc3\xa9", F, true}, {"\xc3\xa8t\xc3\xa9", F, true}, {"et\xc3\xa9", F, false}}},
    {"SetNeverMatchesASlash",
     Linux,
     {"x/a[!b]c", "x/d[/]e"},
     {{"x/a/c", F, false}, {"x/a-c", F, true}, {"x/d/e", F, false}}},
    {"BackslashTakesAwayAWildcardsMeaningOnLinux",
     Linux,
     {"a\\*", "\\[x]", "q\\"},
     {{"a*", F, true}, {"ab", F, false}, {"[x]", F, true}, {"x", F, false}, {"q\\", F, true}}},
    {"CaseCountsOnLinux",
     Linux,
     {"*.TMP", "Thumbs.db", "Docs/x"},
     {{"a.tmp", F, false}, {"thumbs.db", F, false}, {"docs/x", F, false}, {"a.TMP", F, true}}},
    {"CaseDoesNotCountOnWindows",
     Windows,
     {"*.TMP", "Thumbs.DB", "DOCS/x", "~$*", "a*b[c]"},
     {{"a.tmp", F, true},
      {"thumbs.db", F, true},
      {"docs/X", F, true},
      {"Docs/X/y", F, false},
      {"~$Report", F, true},
      {"AxxBC", F, true}}},
    {"CaseDoesNotCountOnWindowsBeyondAscii",
     Windows,
     {"\xc3\x89T\xc3\x89", "*\xce\xa3"},
     {{"\xc3\xa9t\xc3\xa9", F, true},
      {"\xce\xb1\xcf\x83", F, true},
      {"\xce\xb1\xcf\x82", F, true}}},
    {"SetRangeOnWindowsIsInTheFolding",
     Windows,
     {"[A-C]*", "[[:upper:]]x"},
     {{"bat", F, true}, {"Bat", F, true}, {"dog", F, false}, {"qx", F, true}}},
    {"BackslashSeparatesOnWindows",
     Windows,
     {"docs\\tmp", "\\build", "src\\*.o"},
     {{"docs/tmp", F, true},
      {"docs\\tmp", F, true},
      {"build", F, true},
      {"x\\build", F, false},
      {"src\\a.o", F, true},
      {"src\\sub\\a.o", F, false}}},
    {"DotBackslashAnchorsOnWindows", Windows, {".\\a"}, {{"a", F, true}, {"x\\a", F, false}}},
    {"NamesThatAreNotUtf8",
     Linux,
     {"\xff*", "*.tmp", "x\xfe"},
     {{"\xff\xfe", F, true},
      {"\xfe\xff", F, false},
      {"\xfe.tmp", F, true},
      {"x\xfe", F, true},
      {"x\xc3\xa9", F, false}}},
    {"NamesThatAreNotUtf8OnWindows",
     Windows,
     {"*.TMP", "A\xff"},
     {{"\xff.tmp", F, true}, {"a\xff", F, true}, {"a\xfe", F, false}}},
    {"OneCharacterEndsBeyondAscii",
     Linux,
     {"*.[\xc3\xa9"
      "a]",
      "?x*", "*\xc3\xa9?"},
     {{"x.\xc3\xa9", F, true},
      {"x.a", F, true},
      {"x.b", F, false},
      {"\xc3\xa9x-", F, true},
      {"\xc3\xa9y-", F, false},
      {"a\xc3\xa9"
       "b",
       F, true},
      {"a\xc3\xa9", F, false}}},
    {"ALiteralStartAndEndThatWouldOverlap",
     Linux,
     {"ab*ba"},
     {{"aba", F, false}, {"abba", F, true}, {"ab-x-ba", F, true}}},
    {"StarsAroundLetters",
     Linux,
     {"*a*b*c*"},
     {{"xaybzc", F, true}, {"abc", F, true}, {"xacb", F, false}}},
    {"ALongPatternBeyondOneWordOfStates",
     Linux,
     {"*" + std::string(70, 'a') + "*" + std::string(70, 'b') + "?"},
     {{"x" + std::string(70, 'a') + std::string(70, 'b') + "!", F, true},
      {"x" + std::string(69, 'a') + std::string(70, 'b') + "!", F, false}}},
    {"AnyOfSeveral",
     Linux,
     {"*.o", "build/", "Thumbs.db", "docs/*.bak"},
     {{"src/a.o", F, true},
      {"src/a.c", F, false},
      {"build", D, true},
      {"docs/x.bak", F, true},
      {"x/Thumbs.db", F, true}}},
};

// Holds no state, since the test body builds what it needs from the row. The class exists to give
// the parameterized tests their type and the middle part of their names.
class Exclusions : public testing::TestWithParam<ExcludeCase> {};

// Adds all patterns before the first probe, so the answers come from the complete set. A pattern
// refused by mistake throws out of Add, which GoogleTest reports as a failure of that row.
TEST_P(Exclusions, ExcludeWhatTheRowSays) {
    const ExcludeCase& c = GetParam();
    ExcludePatterns patterns(c.rules);
    for (const std::string& p : c.patterns)
        patterns.Add(p);
    // Each accepted Add counts once, even where two patterns differ by just the final slash: "x/",
    // "x", "y", "y/" must give 4.
    EXPECT_EQ(patterns.Count(), c.patterns.size());
    // EXPECT lets the remaining probes run after a mismatch. The message adds "(folder)" because a
    // row may ask about the same path once as a file and once as a folder.
    for (const Probe& probe : c.probes)
        EXPECT_EQ(patterns.Excludes(probe.path, NameOf(probe.path, c.rules), probe.type),
                  probe.excluded)
            << probe.path << (probe.type == D ? " (folder)" : "");
}

// The last argument turns a row into its test name, so a failure shows as
// ExcludePatterns/Exclusions.ExcludeWhatTheRowSays/NameAtAnyDepth instead of a bare index.
INSTANTIATE_TEST_SUITE_P(ExcludePatterns, Exclusions, testing::ValuesIn(excludeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The starting state must be usable: asking before any Add gives false, not an error.
TEST(ExcludePatterns, NoPatternExcludesNothing) {
    const ExcludePatterns patterns(LinuxNameRules);
    EXPECT_TRUE(patterns.Empty());
    EXPECT_FALSE(patterns.Excludes("a", "a", F));
}

// A pattern that Add must refuse, with the complete error text and not just a part of it, so a
// change of wording in the error has to be made here too.
struct BadPattern {
    const char* name;
    std::string pattern;
    std::string message;
};

// A "]" directly after "[" or "[!" is a member of the set, which is why "[]" and "x[!]" count as
// unclosed. "/" and "./" are refused like the empty pattern, because nothing is left to match once
// the anchor is taken off. The text quotes the pattern as it was given, anchor included.
const BadPattern badPatterns[] = {
    {"UnclosedSet", "file[", "exclusion pattern 'file[' has a '[' without a ']' to close it"},
    {"SetOfOnlyABracket", "[]", "exclusion pattern '[]' has a '[' without a ']' to close it"},
    {"NegatedSetOfOnlyABracket", "x[!]",
     "exclusion pattern 'x[!]' has a '[' without a ']' to close it"},
    {"UnclosedClass", "[[:alpha]",
     "exclusion pattern '[[:alpha]' has a '[' without a ']' to close it"},
    {"Empty", "", "exclusion pattern '' names no entry"},
    {"OnlyASlash", "/", "exclusion pattern '/' names no entry"},
    {"OnlyTheTop", "./", "exclusion pattern './' names no entry"},
    {"RangeBackwards", "[z-a]", "exclusion pattern '[z-a]' has the range 'z-a' backwards"},
    {"UnknownClass", "[[:vowel:]]",
     "exclusion pattern '[[:vowel:]]' names the class [:vowel:], which does not exist"},
    {"EquivalenceClass", "[[=a=]]",
     "exclusion pattern '[[=a=]]' has '[=', which this program does not take: name the "
     "characters themselves"},
};

class BadPatterns : public testing::TestWithParam<BadPattern> {};

// Checks two promises of a failed Add: the exact message, and that no part of the pattern stays
// behind.
TEST_P(BadPatterns, AreRefusedWithTheirText) {
    ExcludePatterns patterns(LinuxNameRules);
    try {
        patterns.Add(GetParam().pattern);
        // Reached when Add accepted the pattern. FAIL returns from the test at once, so the check
        // after the catch is skipped.
        FAIL() << "no error";
    } catch (const RuleError& e) {
        // One side is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(e.what(), GetParam().message);
    }
    EXPECT_TRUE(patterns.Empty());
}

INSTANTIATE_TEST_SUITE_P(ExcludePatterns, BadPatterns, testing::ValuesIn(badPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

// An --exclude-from file: a pattern a line, comments and blank lines passed over, CR LF as LF,
// and a byte order mark (which some Windows editors write) dropped.
TEST(ExcludeFromText, TakesAPatternALine) {
    ExcludePatterns patterns(LinuxNameRules);
    // Seven lines give four patterns: "*.tmp", "node_modules/", " #x" and "last". The comment, the
    // empty line and the line of blanks drop out, and the last line counts although no line end
    // follows it.
    patterns.AddFromText("\xEF\xBB\xBF*.tmp\r\n# build/\n\n  \t\nnode_modules/\r\n #x\nlast", "ex");
    EXPECT_EQ(patterns.Count(), 4u);
    // Would fail if the byte order mark stayed in front of the star, as the name would then have
    // to begin with those bytes.
    EXPECT_TRUE(patterns.Excludes("a.tmp", "a.tmp", F));
    // Asked as a folder on purpose: "build/" would not match a file anyway, so F could not show
    // that the line was skipped.
    EXPECT_FALSE(patterns.Excludes("build", "build", D));
    // A carriage return left after the "/" would make this a path pattern with an inner slash, and
    // the folder would no longer match.
    EXPECT_TRUE(patterns.Excludes("x/node_modules", "node_modules", D));
    EXPECT_TRUE(patterns.Excludes(" #x", " #x", F)); // only a "#" first makes a comment
    // The blank in front of "#x" is part of the pattern, so leading blanks must not be trimmed.
    EXPECT_FALSE(patterns.Excludes("#x", "#x", F));
    EXPECT_TRUE(patterns.Excludes("last", "last", F));
}

// Both texts go into the same object, so the one check at the end covers them together. A line
// holding nothing but CR LF has to count as blank.
TEST(ExcludeFromText, AnEmptyTextHasNoPattern) {
    ExcludePatterns patterns(LinuxNameRules);
    patterns.AddFromText("", "ex");
    patterns.AddFromText("\r\n\n# only comments\n", "ex");
    EXPECT_TRUE(patterns.Empty());
}

TEST(ExcludeFromText, ABadPatternNamesItsFileAndLine) {
    ExcludePatterns patterns(LinuxNameRules);
    try {
        patterns.AddFromText("*.tmp\r\n# fine\r\nbad[\r\n", "exclude.txt");
        FAIL() << "no error";
    } catch (const RuleError& e) {
        // Both sides are C strings here, so EXPECT_EQ would compare addresses.
        EXPECT_STREQ(e.what(),
                     "exclude.txt:3: exclusion pattern 'bad[' has a '[' without a ']' to close it");
    }
}

} // namespace
