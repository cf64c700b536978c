#pragma once

// A left and a right tree with one entry of each kind of outcome, and the result lines a run over
// them writes: the trees that the window's tests and talvo-check's run over.

#include "tests/support/TempTree.h"

#include <string>

// Equal files (same.txt, sub/a.txt), a larger one (bigger.txt), one with other contents
// (differs.txt), a newer one (newer.txt), a file and a folder missing on the right
// (only-left.txt, gone/ with gone/b.txt).
void BuildOneOfEachOutcome(TempTree& left, TempTree& right);

// The result lines of a run over those trees, in the order the walk meets them, each ended by
// lineEnd; a quick run has no line for the contents.
std::string OneOfEachOutcomeLines(const std::string& leftRoot, bool quick,
                                  const std::string& lineEnd);
