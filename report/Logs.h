#pragma once

#include "core/CompareFlags.h"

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

// A name or path as a log line carries it: control bytes (below 0x20, and 0x7F) become a
// backslash and three octal digits, so that no name can split or forge a line, and so does a
// backslash where it is no separator ("\134"), so that each escaped name reads back to one name.
// Where the backslash is the separator, DEL is written as it is: its escape would read as a
// separator and a name.
std::string LogText(const std::string& bytes);
