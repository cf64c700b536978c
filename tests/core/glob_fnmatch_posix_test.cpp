// The patterns against the C library's fnmatch (FNM_PATHNAME), on many seeded random patterns
// and texts: wherever the two syntaxes agree ("*", "?", sets, escapes; not "**", which fnmatch
// does not cross "/" with), so must the answers, through every path a pattern may take (a name
// looked up, a name's start or end, the automaton with and without its literal start and end).

#include "core/ExcludePatterns.h"
#include "core/Glob.h"
#include "core/RuleError.h"
#include "tests/support/SeededRandom.h"

#include <algorithm>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Pieces patterns are made of, wildcards and sets among them.
const char* const PatternPieces[] = {"a",    "b",    ".",     "-",     "/",           "*",
                                     "?",    "[",    "]",     "!",     "^",           "\\",
                                     "[ab]", "[!a]", "[a-c]", "[]a]",  "[[:alpha:]]", "[^./]",
                                     "\\*",  "ab",   "A",     "[A-C]", "[[:upper:]]"};
const char TextBytes[] = "ab.-/]![*?\\cAB";

std::string RandomPattern(SeededRandom& random) {
    std::string pattern;
    for (int n = 1 + random.Below(6); n > 0; --n)
        pattern += PatternPieces[random.Below(static_cast<int>(std::size(PatternPieces)))];
    return pattern;
}

std::string RandomText(SeededRandom& random) {
    std::string text;
    for (int n = random.Below(9); n > 0; --n)
        text += TextBytes[random.Below(static_cast<int>(std::size(TextBytes) - 1))];
    return text;
}

// Where the two syntaxes mean the same: no "**", and no lone "\" at the end (which fnmatch
// never matches and ours takes for itself).
bool BothTake(const std::string& pattern) {
    if (pattern.find("**") != std::string::npos)
        return false;
    size_t backslashes = 0;
    for (size_t i = pattern.size(); i > 0 && pattern[i - 1] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

bool Fnmatch(const std::string& pattern, const std::string& text, int flags = 0) {
    return fnmatch(pattern.c_str(), text.c_str(), FNM_PATHNAME | flags) == 0;
}

// Seeded patterns, each against seeded texts, under rules and fnmatch's flags.
void CompareTheAutomaton(uint64_t seed, NameRules rules, int flags) {
    SeededRandom random(seed);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string pattern = RandomPattern(random);
        // Where case is ignored, fnmatch's [:upper:] takes no letter at all (it asks of the
        // folded letter); ours takes every letter.
        const bool upper = pattern.find("[:upper:]") != std::string::npos;
        if (!BothTake(pattern) || (upper && (flags & FNM_CASEFOLD)))
            continue;
        GlobPattern read;
        try {
            read = ReadGlob(pattern, rules);
        } catch (const RuleError&) {
            continue; // refused here (a "[" never closed): fnmatch takes it as a "["
        }
        const GlobMatcher glob(read);
        for (int t = 0; t < 20; ++t) {
            const std::string text = RandomText(random);
            std::string scratch;
            ASSERT_EQ(glob.Matches(MatchKey(text, rules, scratch)), Fnmatch(pattern, text, flags))
                << "pattern '" << pattern << "', text '" << text << "'";
            ++compared;
        }
    }
    EXPECT_GT(compared, 100000); // the patterns both take are most of them
}

TEST(GlobAgainstFnmatch, TheAutomatonMatchesAlike) {
    CompareTheAutomaton(20, LinuxNameRules, 0);
}

// Windows' case rule, with "\" still an escape, as fnmatch has it.
TEST(GlobAgainstFnmatch, TheAutomatonMatchesAlikeWhereCaseIsIgnored) {
    CompareTheAutomaton(22, {LetterCase::Ignored, Backslash::InName}, FNM_CASEFOLD);
}

// Names and paths through ExcludePatterns: a pattern without "/" (outside a set) against names,
// one with "/" against paths; not one with "/" at its start or end, which say more than
// fnmatch does.
TEST(GlobAgainstFnmatch, ExcludePatternsMatchAlike) {
    SeededRandom random(21);
    for (int round = 0; round < 20000; ++round) {
        const std::string pattern = RandomPattern(random);
        if (!BothTake(pattern))
            continue;
        ExcludePatterns patterns(LinuxNameRules);
        std::vector<GlobToken> tokens;
        try {
            patterns.Add(pattern);
            tokens = ReadGlob(pattern, LinuxNameRules).tokens;
        } catch (const RuleError&) {
            continue;
        }
        const bool anchored = tokens[0].IsChar('/') ||
                              (tokens.size() > 1 && tokens[0].IsChar('.') && tokens[1].IsChar('/'));
        if (anchored || tokens.back().IsChar('/'))
            continue;
        const bool path = std::any_of(tokens.begin(), tokens.end(),
                                      [](const GlobToken& t) { return t.IsChar('/'); });
        for (int t = 0; t < 20; ++t) {
            std::string text = RandomText(random);
            if (!path)
                text = text.substr(text.rfind('/') + 1);
            if (text.empty() || text.starts_with('/') || text.ends_with('/'))
                continue;
            const std::string name = text.substr(text.rfind('/') + 1);
            ASSERT_EQ(patterns.Excludes(text, name, EntryType::File), Fnmatch(pattern, text))
                << "pattern '" << pattern << "', path '" << text << "'";
        }
    }
}

} // namespace
