#pragma once

// What the engine's tests share: two trees, a folder for the logs, a recording window, and
// readable forms of what a run leaves behind.

#include "core/RunState.h"
#include "platform/fs.h"
#include "tests/support/Listed.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The trees, logs and window of one run. Clears any fault the platform may still hold, before
// and after, so that no case leaks one into the next.
struct EngineCase {
    TempTree left, right, logs;
    RecordingWindow window{logs.path("talvo.log"), logs.path("talvo.err")};

    EngineCase() { ClearFaults(); }
    ~EngineCase() { ClearFaults(); }
    static void ClearFaults() {
        SetReadFault(0, 0);
        SetCloseFault(0, 0);
    }

    RunOutcome Run(RunOptions options = {}) {
        return RunToEnd(window, left.root(), right.root(), options);
    }
    std::string Log() const { return logs.read("talvo.log"); }
    std::string Err() const { return logs.read("talvo.err"); }
    // "I/O Error reading " and the full path of name in the left or right tree.
    std::string LeftErrorLine(const std::string& name) const {
        return "I/O Error reading " + left.path(name) + "\r\n";
    }
    std::string RightErrorLine(const std::string& name) const {
        return "I/O Error reading " + right.path(name) + "\r\n";
    }
    // text with {L} and {R} replaced by the two roots.
    std::string Expand(std::string text) const {
        for (auto [from, to] : {std::pair{"{L}", left.root()}, std::pair{"{R}", right.root()}}) {
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
                text.replace(at, 3, to);
        }
        return text;
    }
    // The events recorded after the first one equal to from (all of them for an empty from).
    std::vector<std::string> EventsAfter(const std::string& from) const {
        std::vector<std::string> all = window.events();
        auto at = from.empty() ? all.begin() : std::find(all.begin(), all.end(), from);
        if (at == all.end())
            return {"<no event " + from + ">"};
        return {from.empty() ? at : at + 1, all.end()};
    }
};
