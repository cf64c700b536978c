#pragma once

// One exclusion pattern in the glob syntax, read into tokens and matched without backtracking.
// Text is matched character by character: a valid UTF-8 sequence is one character, and each byte
// of anything else is one character of its own, so that names which are not UTF-8 match too.
//
//   *       any characters but "/"           ?       one character but "/"
//   **      any characters, "/" included      [...]   one character of the set, as in glob(7):
//   **/     at the start or after "/": any            ranges a-z, [!...] or [^...] for the
//           folders, none included, so that           others, "]" first stands for itself,
//           "a/**/b" matches "a/b" and "a/x/y/b"      [:alpha:] and the other classes (ASCII)
//
// A set never matches "/". Under LetterCase::Ignored, pattern and text are matched in their
// simple case folding. Under Backslash::Separator "\" is a "/"; under Backslash::InName it takes
// away the meaning of the character after it ("\*" is a star).

#include "core/NameRules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct GlobToken {
    // The kinds from Star on may match nothing.
    enum Kind : uint8_t {
        Char,       // the character point
        AnyChar,    // ?
        Set,        // [...]: sets[index]
        FolderEnd,  // the "/" that ends AnyFolders' folders
        Star,       // *
        GlobStar,   // **
        AnyFolders, // **/ : no folder (on past the GlobStar and FolderEnd after it), or those two
    };
    Kind kind = Char;
    char32_t point = 0; // for Char: the character (a byte that is no UTF-8: RawByte + byte)
    uint32_t index = 0; // for Set
    bool IsChar(char32_t c) const { return kind == Char && point == c; }
};

// The characters of one [...].
struct GlobSet {
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // single characters are ranges of one
    uint32_t classes = 0;                              // the [:name:] classes, one bit each
    bool Contains(char32_t point) const;
};

// A byte that is no UTF-8, as a character: past every code point.
inline constexpr char32_t RawByte = 0x110000;

struct GlobPattern {
    std::vector<GlobToken> tokens;
    std::vector<GlobSet> sets;
};

// Reads pattern as the rules say: characters folded where case is ignored, "\" a separator or
// an escape. Every "/" is a Char token '/', every "**" a GlobStar (see MarkAnyFolders).
// Throws RuleError naming the pattern (a "[" not closed, an unknown class, a range backwards).
GlobPattern ReadGlob(std::string_view pattern, NameRules rules);

// Turns each "**/" at the start or after a "/" into AnyFolders, GlobStar, FolderEnd, once the
// pattern's anchors are off.
void MarkAnyFolders(GlobPattern& pattern);

// The text of a stretch of Char tokens, as the bytes a matching text holds.
std::string TokensText(const std::vector<GlobToken>& tokens, size_t from, size_t to);

// text as patterns are matched against it: folded where case is ignored, "\" made "/" where it
// separates. Returns text itself when the rules change nothing, else the text made in scratch.
std::string_view MatchKey(std::string_view text, NameRules rules, std::string& scratch);

// A pattern ready to match keys (MatchKey) in time proportional to the text times the pattern.
class GlobMatcher {
public:
    explicit GlobMatcher(GlobPattern pattern);
    bool Matches(std::string_view key) const;

private:
    void MakeAutomaton();
    // The states token i's character moves on from (accept) and stays at (stay), one bit each.
    void Masks(char32_t c, uint64_t* accept, uint64_t* stay) const;
    bool FixedEndsMayMatch(std::string_view middle) const;
    bool MatchesMiddle(std::string_view middle) const;
    template <size_t Fixed> bool Run(std::string_view middle) const;

    GlobPattern pattern_;
    // The literal text before the first and after the last wildcard (of valid UTF-8 only), checked
    // as bytes; the tokens between them, [first_, last_), go through the automaton, and only
    // where the middle holds the longest run of literal text among them, run_.
    std::string head_, tail_, run_;
    size_t first_ = 0, last_ = 0;
    // How many of those tokens, from the start and from the end, take one character each.
    size_t fixedHead_ = 0, fixedTail_ = 0;
    size_t words_ = 1; // 64-bit words for the automaton's states, one more than its tokens
    // Masks for each ASCII character (128 rows of words_), and the states that pass on to the
    // next one (skip1_) or over the next three (skip3_, AnyFolders) without a character, which
    // skips_ passes take as far as they go.
    std::vector<uint64_t> accept_, stay_, skip1_, skip3_;
    size_t skips_ = 0;
};
