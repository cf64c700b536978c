#pragma once

// The entries the run's rules leave out (CompareRules::exclude): neither compared, walked,
// counted nor pre-counted, on either side.

#include "platform/fs.h"

#include <string>

// True when the run's patterns leave out the entry name of dir, a directory or not.
bool IsExcluded(const Directory& dir, const std::string& name, bool directory);
