#pragma once

// What Help > About TALVO says: the program and its version, when it was built, its copyright
// and licence, with the licence's terms. The date is the build's: SOURCE_DATE_EPOCH's when it is
// set, so that a reproducible build gives the same program, else the day the build was configured.

#include <string>

inline constexpr const char* AboutCaption = "About TALVO";

// A few lines, ended with "\n" each.
std::string AboutText();
