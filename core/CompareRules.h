#pragma once

// The rules of a run: what a copy on another file system, in another zone or by another tool
// could not keep, and is therefore not to count as a difference. Every rule is off by default:
// a run without rules compares exactly. talvo-check takes them from its command line, the window
// from its rules dialog; the engine reads them, fixed before the worker starts.

#include "core/TimeRules.h"

#include <string>
#include <vector>

struct CompareRules {
    TimeRules time = {};         // a tolerance and zone shifts: times compared as UTC instants
    bool contentsOnly = false;   // FULL only: times are not compared, every equal-size pair is read
    bool ignoreDirTimes = false; // a directory pair is not compared on its times
    // Patterns of the entries that are neither compared, walked nor counted.
    std::vector<std::string> exclude = {};
    bool extra = false;          // entries only on the right are reported too
    bool ignoreCase = false;     // a left name without an exact partner pairs with the one right
                                 // name equal to it under simple case folding
    bool normalizeNames = false; // likewise under Unicode's normal form C
};

// True when no rule is in force: the run compares exactly.
inline bool Exact(const CompareRules& rules) {
    return !TimeRulesActive(rules.time) && !rules.contentsOnly && !rules.ignoreDirTimes &&
           rules.exclude.empty() && !rules.extra && !rules.ignoreCase && !rules.normalizeNames;
}
