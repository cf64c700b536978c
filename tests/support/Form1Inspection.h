#pragma once

// What the tests read of TForm1 beyond what it shows: the rules the next run compares with, and
// its runs (whether one is active, whether a worker is left).

#include "app/Form1.h"

struct Form1Inspection {
    static const CompareRules& Rules(const TForm1& form) { return form.rules_; }
    static const RunOwner& Runs(const TForm1& form) { return form.runs_; }
};

inline const CompareRules& RulesOf(const TForm1& form) {
    return Form1Inspection::Rules(form);
}

inline const RunOwner& RunsOf(const TForm1& form) {
    return Form1Inspection::Runs(form);
}
