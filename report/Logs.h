#pragma once

#include "core/CompareFlags.h"
#include "platform/escape.h" // LogText, for the names of a line

#include <cstdint>
#include <string>

// Creates or empties the result log, then the error log. Throws IOError; when the result log
// fails, the error log is not touched.
void ResetLogs(const std::string& logName, const std::string& errName);

// Appends the line for one left entry to the result log named in the Log File box now. Writes
// nothing for an empty set. Throws IOError.
void LogResult(const std::string& rel, CompareFlags flags);

// Records code in LastIOStatus and appends "I/O Error reading " and path to the error log named
// in the Error Log File box now. Throws IOError.
void LogReadError(int32_t code, const std::string& path);

// The five-character status column of a result line.
std::string StatusColumn(CompareFlags flags);
