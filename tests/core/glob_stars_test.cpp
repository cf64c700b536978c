// The stars against a regular expression that says what each means: "*" any characters but
// "/", "**" any characters, and "**/" at the start or after a "/" any folders or none. Seeded
// random patterns of stars, slashes and letters, each against seeded random paths.

#include "core/Glob.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

const char* const Pieces[] = {"a", "b", "/", "*", "**", "?", "**/", "/**/", "***", "ab"};
const char Letters[] = "ab/";

// The regular expression a pattern of these pieces means, written out one rule at a time.
std::string Meaning(const std::string& pattern) {
    std::string re;
    for (size_t at = 0; at < pattern.size();) {
        const char c = pattern[at];
        if (c != '*') {
            re += c == '?' ? std::string("[^/]") : std::string(1, c);
            ++at;
            continue;
        }
        size_t stars = 0;
        while (at + stars < pattern.size() && pattern[at + stars] == '*')
            ++stars;
        const bool afterSlash = at == 0 || pattern[at - 1] == '/';
        at += stars;
        if (stars == 1) {
            re += "[^/]*";
        } else if (afterSlash && at < pattern.size() && pattern[at] == '/') {
            re += "(?:.*/)?";
            ++at;
        } else {
            re += ".*";
        }
    }
    return re;
}

TEST(GlobStars, MatchWhatTheyMean) {
    SeededRandom random(23);
    for (int round = 0; round < 5000; ++round) {
        std::string pattern;
        for (int n = 1 + random.Below(6); n > 0; --n)
            pattern += Pieces[random.Below(static_cast<int>(std::size(Pieces)))];
        GlobPattern read = ReadGlob(pattern, LinuxNameRules);
        MarkAnyFolders(read);
        const GlobMatcher glob(read);
        const std::regex meaning(Meaning(pattern));
        for (int t = 0; t < 20; ++t) {
            std::string text;
            for (int n = random.Below(9); n > 0; --n)
                text += Letters[random.Below(3)];
            ASSERT_EQ(glob.Matches(text), std::regex_match(text, meaning))
                << "pattern '" << pattern << "' (" << Meaning(pattern) << "), text '" << text
                << "'";
        }
    }
}

} // namespace
