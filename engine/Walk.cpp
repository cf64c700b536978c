#include "engine/Walk.h"

#include "engine/CompareFiles.h"
#include "engine/RunState.h"
#include "platform/fs.h"
#include "report/Display.h"
#include "report/Logs.h"

namespace {

bool IsDotOrDotDot(const std::string& name) {
    return name == "." || name == "..";
}

bool StopRequested() {
    return RunState.StopRequested.load(std::memory_order_relaxed);
}

} // namespace

std::string WithSeparator(const std::string& path) {
    if (!path.empty() && path.back() == '/')
        return path;
    return path + '/';
}

void CompareTrees(const std::string& leftDir, const std::string& rightDir,
                  const std::string& relPrefix) {
    ShowDirectories(leftDir, rightDir);
    const std::string left = WithSeparator(leftDir);
    const std::string right = WithSeparator(rightDir);
    {
        DirListing listing(left);
        DirEntry entry;
        DirEntry partner;
        // The stop is tested only after an entry has been handled, so that every listing that
        // is opened has its first entry handled.
        bool more = listing.Next(entry);
        while (more) {
            if (!IsDotOrDotDot(entry.name)) {
                ShowCurrentName(entry.name);
                const bool found = LookUp(right, entry.name, partner);
                const std::string leftPath = left + entry.name;
                std::string rel = relPrefix + '/' + entry.name;
                CompareFlags flags = 0;
                if (!found && IsDirectory(entry)) {
                    CountMissingTree(leftPath);
                    ++RunState.DirsNotFound;
                    ++RunState.DirsDone;
                    ShowCounters();
                    flags = cfNotFound;
                    rel += '/';
                } else if (!found) {
                    RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
                    ++RunState.FilesNotFound;
                    ++RunState.FilesDone;
                    ShowCounters();
                    flags = cfNotFound;
                } else if (IsDirectory(entry) && IsDirectory(partner)) {
                    CompareTrees(leftPath, right + entry.name, rel);
                    flags = CompareDirTimes(entry, partner);
                    rel += '/';
                } else if (IsDirectory(entry)) { // shadowed by a right file: not walked
                    ++RunState.DirsNotFound;
                    ++RunState.DirsDone;
                    ShowCounters();
                    flags = cfNotFound;
                    rel += '/';
                } else {
                    flags = CompareFiles(entry, partner, leftPath, right + entry.name);
                }
                LogResult(rel, flags);
            }
            more = listing.Next(entry) && !StopRequested();
        }
    }
    ++RunState.DirsDone;
    ShowCounters();
    ShowDirectories(left, right);
}

void CountMissingTree(const std::string& dir) {
    const std::string path = WithSeparator(dir);
    DirListing listing(path);
    DirEntry entry;
    bool more = listing.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry.name)) {
            if (IsDirectory(entry)) {
                ++RunState.DirsNotFound;
                ++RunState.DirsDone;
                ShowCounters();
                CountMissingTree(path + entry.name);
            } else {
                RunState.BytesDone += static_cast<int64_t>(EntrySize(entry));
                ++RunState.FilesNotFound;
                ++RunState.FilesDone;
                ShowCounters();
            }
        }
        more = listing.Next(entry) && !StopRequested();
    }
}
