#pragma once

// Where the window's own files are on this system: its settings and its guide. Only the window
// uses them; talvo-check never reads settings, so that a check depends only on its command line.

#include <string>

// Where the window keeps its settings. Linux: $XDG_CONFIG_HOME/talvo/talvo.conf, or
// ~/.config/talvo/talvo.conf when XDG_CONFIG_HOME is unset or not a full path. Windows:
// talvo.ini beside talvo.exe when that file exists (a portable copy keeps its settings with it
// and leaves nothing on the machine), else %APPDATA%\TALVO\talvo.ini. "" when the system names no
// such place (no home folder).
std::string SettingsPath();

// The line end this system's editors write: LF here, CR LF on Windows.
extern const char* const SettingsLineEnd;

// The user guide that came with the program: on Linux the README, as the package installs it in
// share/doc/talvo/README.md beside the program's bin/, or the README of the checkout a build
// folder lies in; on Windows "TALVO Guide.txt" beside talvo.exe, as the zip and the installer
// put it. "" when there is none.
std::string GuidePath();
