#pragma once

// The trees that the command-line tests run talvo-check over, and what its summary says.

#include "tests/support/TempTree.h"

#include <string>

// The kinds of trees a test runs over.
enum class Trees {
    Equal,        // the same files and folder on both sides
    Differing,    // one entry of each kind of outcome
    Unreadable,   // a left file that cannot be opened (a FIFO), beside an equal pair
    Locked,       // a left file without read permission, for an unprivileged run
    LockedFolder, // a left folder without any permission, for an unprivileged run
    DirTimeOnly,  // a folder pair whose only difference is its time
    HostileName,  // a left file that cannot be opened, named with what a terminal acts on
    BesideALink,  // a left tree deep/A beside deep/er, which the link lnk points to; another A
};

// The name of the file of Trees::HostileName: an escape sequence, a C1 control in UTF-8 and
// alone, and a byte that is not UTF-8.
extern const std::string HostileName;

// Two trees of a kind, and a folder for the logs, all given to the unprivileged user when one
// will run over them.
struct CheckTrees {
    explicit CheckTrees(Trees kind, bool forNobody = false);
    TempTree left, right, logs;

    // text with {L}, {R} and {D} for the roots of the trees and of the logs folder, and, for the
    // differing trees, {FULL} and {QUICK} for the result lines of such a run in the order the
    // walk meets them, each ended by lineEnd.
    std::string Expand(const std::string& text, const std::string& lineEnd = "\n") const;
};

// The summary that talvo-check writes on standard error: the thirteen counters (every one 0 but
// those named in nonZero, "FilesDone=2 FilesOK=1"), then the closing line, with {S} for its
// seconds.
std::string Summary(const std::string& nonZero, const std::string& closing);
