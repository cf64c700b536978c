#pragma once

// The window's settings, kept between starts in an INI file (app/Ini.h) where the system keeps
// such files (platform/places.h):
//
//   [Rules]
//   TimeTolerance=2        whole seconds, 0 to 86400
//   TimeShift=1,2          hours, H or H:MM, each up to 14:00; empty for none
//   ContentsOnly=false     true or false (also yes/no, on/off, 1/0 when written by hand)
//   IgnoreDirTimes=true
//   Exclude=*.tmp          one line for each pattern, in their order; none for no pattern
//   Exclude=Thumbs.db
//   Extra=false
//   IgnoreCase=false
//   NormalizeNames=false
//   [Logs]
//   KeepNames=true         the two log names below are kept between starts
//   ResultLog=/home/ana/Desktop/talvo.log
//   ErrorLog=/home/ana/Desktop/talvo.err
//
// Reading never fails a start: a missing, unreadable or damaged file gives the defaults, and a
// value that cannot be taken (out of range, not true or false, a pattern that cannot be read) or
// a key that is unknown is passed over; each says so in a note for the status line.

#include "app/RulesDialog.h"
#include "core/CompareRules.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Settings {
    CompareRules rules;
    bool keepLogNames = false;
    std::string resultLog; // the log names kept; "" for none
    std::string errorLog;
};

struct SettingsRead {
    Settings settings;
    std::vector<std::string> notes; // what was wrong, each naming the file and the line
};

// A settings file is small; anything larger is not one.
inline constexpr size_t MostSettingsBytes = size_t{1} << 20;

// The settings in a file's text; source names the file in the notes.
SettingsRead SettingsFromText(std::string_view text, const std::string& source);
// The text of a settings file with these settings, each line ended with lineEnd. Log names are
// written only while they are kept, and one that holds a line break is not written at all.
std::string SettingsText(const Settings& settings, std::string_view lineEnd);

// The settings in the file at path; the defaults, with a note, when it is missing, cannot be
// read or is damaged.
SettingsRead ReadSettingsFile(const std::string& path);
// Replaces the file at path with these settings, whole. Throws IOError.
void WriteSettingsFile(const std::string& path, const Settings& settings);
