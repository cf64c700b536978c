/*
 * Folds letter case one code point at a time, through a binary search in a sorted table for
 * anything beyond ASCII.
 */
#include "core/CaseFold.h"

#include "core/CaseFoldTable.h"
#include "core/Utf8.h"

#include <algorithm>

char32_t FoldedCodePoint(char32_t point) {
    if (point < 0x80) // the common case, without a search
        return point >= 'A' && point <= 'Z' ? point + ('a' - 'A') : point;
    const CaseFoldPair* end = CaseFoldTable + CaseFoldTableSize;
    const CaseFoldPair* at = std::lower_bound(
        CaseFoldTable, end, point, [](const CaseFoldPair& p, char32_t c) { return p.from < c; });
    // lower_bound gives the first entry not below point, which may be a later code point or the
    // end.
    return at != end && at->from == point ? at->to : point;
}

std::string FoldedCase(std::string_view name) {
    // Past this check Utf8Sequence finds a sequence at each step, so the loop moves on.
    if (!ValidUtf8(name))
        return std::string(name);
    std::string folded;
    folded.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        char32_t point = 0;
        at += Utf8Sequence(name, at, point);
        AppendUtf8(folded, FoldedCodePoint(point));
    }
    return folded;
}
