#pragma once

// Names as this system takes them, and as Unicode writes them.

#include "core/NameRules.h"

#include <string>

// Whether letter case counts in this system's names and whether "\" separates: Linux's rules
// here, Windows' there.
extern const NameRules SystemNameRules;

// name in Unicode normalisation form C (composed: "e" and a combining acute become "é"), as
// copies from systems that write names decomposed differ from the original. A name that is not
// valid UTF-8 comes back unchanged: it pairs only with exactly the same bytes.
std::string NfcName(const std::string& name);
