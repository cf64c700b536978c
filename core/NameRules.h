#pragma once

// How a system's names compare, for the rules that match or pair names: whether letter case
// counts, and whether "\" separates path components or is a character like any other. Each
// system gives its own (SystemNameRules, platform/names.h); tests take either.

enum class LetterCase {
    Counts,  // "A.txt" and "a.txt" are two names (Linux)
    Ignored, // they are one name (Windows)
};

enum class Backslash {
    InName,    // a character of a name; in a pattern it takes away the meaning of the next one
    Separator, // a separator, as "/" is (Windows)
};

struct NameRules {
    LetterCase letterCase = LetterCase::Counts;
    Backslash backslash = Backslash::InName;
};

inline constexpr NameRules LinuxNameRules{LetterCase::Counts, Backslash::InName};
inline constexpr NameRules WindowsNameRules{LetterCase::Ignored, Backslash::Separator};
