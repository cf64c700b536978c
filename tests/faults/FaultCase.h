#pragma once

#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A RecordingWindow that also hands every call it records to a hook, on the worker thread, so
// that a fault can strike at a chosen point of the run: on "name X" (just before X is looked up),
// on the k-th "counters" (after a block), on "lists ..." (a directory pair begun or finished).
class FaultWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    void SetCounters(const CounterValues& values, bool ioError) override;
    void SetCurrentName(const std::string& name) override;
    void MoveLists(const std::string& left, const std::string& right) override;

    std::function<void(const std::string& event)> onEvent;
    std::vector<std::string> names; // every name shown, in order

private:
    void Fire(const std::string& event);
};

// The trees, the logs and the window of one row.
struct FaultCase {
    TempTree left, right, logs;
    FaultWindow window{logs.path("talvo.log"), logs.path("talvo.err")};

    // {L} and {R} stand for the two roots, {1} and {2} for the first and second name shown.
    std::string Expand(const std::string& text) const;
};

// text as one line of a log: followed by CR LF.
std::string Line(const std::string& text);

// Checks the result log and the error log of c against a row: each expected text (with Expand's
// placeholders) must hold the same lines, "<missing>" means the log must not be a regular file,
// and nullopt checks only that the lines present are whole.
void ExpectLogs(const FaultCase& c, const std::optional<std::string>& resultLog,
                const std::optional<std::string>& errorLog);

// The log's lines, each without its CR LF; adds a failure for any byte after the last CR LF or
// a lone CR or LF inside a line, so that every line is known to be whole.
std::vector<std::string> WholeLines(const std::string& bytes, const std::string& what);

// Fails with both texts, line by line, unless they hold the same lines (in any order: entries
// come in the file system's order).
void ExpectSameLines(const std::string& actual, const std::string& expected,
                     const std::string& what);

// The resident memory of this process in KiB.
long ResidentKiB();

// Creates entries with the full power of the kernel's calls, for what TempTree cannot name.
void MakeSocket(const std::string& path);
// A chain of `levels` directories named `name` below root, each holding a file "f" ("x"), with
// `bottom` called on the deepest one's descriptor. Built by descriptor, as its paths may be longer
// than the kernel takes; every time is set to TempTree::DefaultTime.
void MakeDeepChain(const std::string& root, int levels, const std::string& name,
                   const std::function<void(int dirFd)>& bottom);
void MakeFileAt(int dirFd, const std::string& name, const std::string& bytes);
// Makes everything below root owned by uid/gid (links themselves, not their targets).
void ChownTree(const std::string& root, uid_t uid, gid_t gid);
