#pragma once

#include "core/CompareFlags.h"
#include "core/Entry.h"
#include "core/Reasons.h"
#include "platform/escape.h" // LogText, for the names of a line

#include <cstdint>
#include <optional>
#include <string>

// Opens the result log and the error log under the names given (creating a missing one), holds
// them for the run, then empties both; the regular files among them become RunState.LogFiles.
// Throws IOError, with neither emptied, when either cannot be opened.
void ResetLogs(const std::string& logName, const std::string& errName);
// Lets the logs of the run go, once its worker has finished.
void ReleaseLogs();

// What the walk knows of a result line beyond its text: the two entries and what was found.
struct ResultDetail {
    const DirEntry* left = nullptr;          // the left entry; null for an entry only on the right
    const DirEntry* right = nullptr;         // its partner, or the entry only on the right; null
                                             // where there is none
    NoPartner noPartner = NoPartner::Absent; // for a missing name: what the right side holds
    std::optional<uint64_t> firstDifferentByte = {}; // for contents that differ, where known
};

// What a written result line says, for a window that shows more than the log: the line's
// relative path and bits, its reason, and what the walk knew.
struct ResultLine {
    const std::string& rel;
    CompareFlags flags;
    LineReason reason;
    const ResultDetail& detail;
};

// Appends the line for one entry to the result log of the run, and counts its reason (the
// window is told both). Writes nothing for an empty set. Throws IOError.
void LogResult(const std::string& rel, CompareFlags flags, const ResultDetail& detail = {});

// Records code in LastIOStatus and appends "I/O Error reading " and path to the error log of the
// run. Throws IOError.
void LogReadError(int32_t code, const std::string& path);

// The five-character status column of a result line.
std::string StatusColumn(CompareFlags flags);
