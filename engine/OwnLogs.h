#pragma once

// The run's own log files, which the walks pass over wherever they meet them: a log compared
// while the run writes it could only differ, and reading it would race the run's own lines.

#include "platform/fs.h"

#include <string>

// True when the entry name in dir (links followed) is one of the run's log files. Only a name
// that a log file has in its own folder is looked up, letter case aside, so that the walk pays for
// nothing else.
bool IsOwnLog(Directory& dir, const std::string& name);
// True when stamp is that of one of the run's log files.
bool IsOwnLog(const FileStamp& stamp);
// The walk passes over the log file at path: the window is told.
void PassOverOwnLog(const std::string& path);
