#pragma once

// Unicode simple case folding: the one-to-one mapping that makes names equal when they differ
// only in letter case ("README" and "readme", "ΣΑΣ" and "σας"). It leaves a name's length in
// characters as it is, so "ß" stays "ß" (full folding would make it "ss"). The table is the
// program's own, so every system folds alike.

#include <string>
#include <string_view>

// What point folds to; points without a mapping fold to themselves.
char32_t FoldedCodePoint(char32_t point);

// name with every character folded. A name that is not valid UTF-8 comes back unchanged: its
// bytes are not characters, so it pairs only with exactly the same bytes.
std::string FoldedCase(std::string_view name);
