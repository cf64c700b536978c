#pragma once

// What the engine's tests share: two trees, a folder for the logs, a recording window, and
// readable forms of what a run leaves behind.

#include "engine/RunState.h"
#include "platform/fs.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The counters that are not 0, by name, in the order of RunState: "FilesDone=3 FilesOK=2".
// Comparing this whole text checks every other counter is 0 as well.
inline std::string NonZeroCounters() {
    const TRunState& s = RunState;
    const std::pair<const char*, int64_t> fields[] = {{"TotalFiles", s.TotalFiles},
                                                      {"TotalBytes", s.TotalBytes},
                                                      {"TotalDirs", s.TotalDirs},
                                                      {"FilesDone", s.FilesDone},
                                                      {"BytesDone", s.BytesDone},
                                                      {"DirsDone", s.DirsDone},
                                                      {"FilesOK", s.FilesOK},
                                                      {"FilesDifferent", s.FilesDifferent},
                                                      {"FilesDiffAttr", s.FilesDiffAttr},
                                                      {"FilesNotFound", s.FilesNotFound},
                                                      {"DirsNotFound", s.DirsNotFound},
                                                      {"IOErrors", s.IOErrors},
                                                      {"BytesCompared", s.BytesCompared}};
    std::string text;
    for (const auto& [name, value] : fields) {
        if (value != 0)
            text += std::string(text.empty() ? "" : " ") + name + "=" + std::to_string(value);
    }
    return text;
}

// The names a directory lists, "." and ".." left out, in the order the file system gives them:
// the order the walk meets them in.
inline std::vector<std::string> ListedNames(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// The first name a directory lists, "." and ".." included.
inline std::string FirstListed(const std::string& dir) {
    std::string name;
    if (DIR* d = opendir(dir.c_str())) {
        if (struct dirent* e = readdir(d))
            name = e->d_name;
        closedir(d);
    }
    return name;
}

// Descriptors open in this process now.
inline int OpenDescriptors() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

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

// Table rows print as their names. (Every unnamed namespace of a file is one namespace, so the
// rows that the tests declare in theirs find this.)
namespace {
template <class Case>
requires requires(const Case& c) {
    std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
} // namespace
