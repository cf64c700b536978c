#pragma once

#include "core/CompareFlags.h"
#include "platform/escape.h" // LogText, for the names of a line

#include <cstdint>
#include <string>

// Opens the result log and the error log under the names given (creating a missing one), holds
// them for the run, then empties both; the regular files among them become RunState.LogFiles.
// Throws IOError, with neither emptied, when either cannot be opened.
void ResetLogs(const std::string& logName, const std::string& errName);
// Lets the logs of the run go, once its worker has finished.
void ReleaseLogs();

// Appends the line for one left entry to the result log of the run. Writes nothing for an empty
// set. Throws IOError.
void LogResult(const std::string& rel, CompareFlags flags);

// Records code in LastIOStatus and appends "I/O Error reading " and path to the error log of the
// run. Throws IOError.
void LogReadError(int32_t code, const std::string& path);

// The five-character status column of a result line.
std::string StatusColumn(CompareFlags flags);
