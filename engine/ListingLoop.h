#pragma once

#include "core/RunState.h"
#include "engine/OwnLogs.h"
#include "platform/fs.h"

// Hands every entry of listing but "." and ".." and the run's own log files to handle, in the
// order the listing gives them. This is where a walk stops: the stop is tested only after an
// entry has been handled, so every listing that is opened has its first entry handled, even with
// a stop already asked for.
template <class Handle> void ForEachEntry(DirListing& listing, Handle handle) {
    DirEntry entry;
    bool more = listing.Next(entry);
    while (more) {
        if (!IsDotOrDotDot(entry) && IsOwnLog(listing, entry.name))
            PassOverOwnLog(listing.path() + entry.name);
        else if (!IsDotOrDotDot(entry))
            handle(entry);
        more = listing.Next(entry) && !StopAsked();
    }
}
