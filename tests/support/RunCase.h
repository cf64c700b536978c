#pragma once

// What the tests of runs share: two trees, a folder for the logs, a recording window, and
// readable forms of what a run leaves behind.

#include "core/RunState.h"
#include "platform/fs.h"
#include "tests/support/Listed.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// The trees, logs and window of one run. Clears any fault the platform may still hold, before
// and after, so that no case leaks one into the next.
struct RunCase {
    TempTree left, right, logs;
    RecordingWindow window{logs.path("talvo.log"), logs.path("talvo.err")};

    RunCase() { ClearFaults(); }
    ~RunCase() { ClearFaults(); }
    static void ClearFaults() {
        SetReadFault("", 0, 0);
        SetCloseFault("", 0);
        SetListingFault("", 0, 0);
        SetWriteFault("", 0, 0);
        SetChangeBeforeLook("", {});
        SetOpenDelay({});
    }

    RunResult Run(RunOptions options = {}) {
        return RunToEnd(window, left.root(), right.root(), options);
    }
    // The two logs, with "/" between levels whatever the system writes (AsWritten).
    std::string Log() const { return AsWritten(logs.read("talvo.log")); }
    std::string Err() const { return AsWritten(logs.read("talvo.err")); }
    // "I/O Error reading " and the full path of name in the left or right tree.
    std::string LeftErrorLine(const std::string& name) const {
        return "I/O Error reading " + left.path(name) + "\r\n";
    }
    std::string RightErrorLine(const std::string& name) const {
        return "I/O Error reading " + right.path(name) + "\r\n";
    }
    // The names the run showed, in order.
    std::vector<std::string> Names() const;
    // text with {L} and {R} replaced by the two roots, {G} by the logs' folder, {1} and {2} by
    // the first and second name shown.
    std::string Expand(std::string text) const;
    // The events recorded after the first one equal to from (all of them for an empty from).
    std::vector<std::string> EventsAfter(const std::string& from) const;
};

// text as one line of a log: followed by CR LF.
std::string Line(const std::string& text);

// The log's lines, each without its CR LF; adds a failure for any byte after the last CR LF or
// a lone CR or LF inside a line, so that every line is known to be whole.
std::vector<std::string> WholeLines(const std::string& bytes, const std::string& what);

enum class LineOrder {
    AsWritten, // the lines must come in the same order
    Any,       // entries come in the file system's order: only the set of lines counts
};

// "" when the two texts hold the same lines, else a line-by-line difference (- expected,
// + actual) with control bytes made visible.
std::string LineDifference(const std::string& expected, const std::string& actual, LineOrder order);

// Fails with the difference unless both texts hold the same whole lines, in any order.
void ExpectSameLines(const std::string& actual, const std::string& expected,
                     const std::string& what);

// Checks the result log and the error log of c against a row: each expected text (with Expand's
// placeholders) must hold the same lines, "<missing>" means the log must not be a regular file,
// and nullopt checks only that the lines present are whole.
void ExpectLogs(const RunCase& c, const std::optional<std::string>& resultLog,
                const std::optional<std::string>& errorLog);
