#pragma once

// The simple case folding of Unicode as one table, generated into CaseFoldTable.cpp by
// scripts/make-case-fold-table.py. Code points not in it fold to themselves.

#include <cstddef>

struct CaseFoldPair {
    char32_t from; // a code point that folds
    char32_t to;   // what it folds to
};

// In ascending order of from, each from once.
extern const CaseFoldPair CaseFoldTable[];
extern const size_t CaseFoldTableSize;
