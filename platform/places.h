#pragma once

// Where the window's own files are on this system: its settings, its guide, where its default
// logs go and where its lists start. Only the window uses them; talvo-check never reads settings
// and names no log of its own, so that a check depends only on its command line.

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

// The folder the window's default log names point into: the user's desktop folder where it
// exists, else the documents folder where it exists, else the home folder (named even when it
// does not exist: a start then says so). Linux: XDG_DESKTOP_DIR and XDG_DOCUMENTS_DIR as
// user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config) sets them, else ~/Desktop and ~/Documents.
// Windows: the known folders Desktop, Documents and Profile. "" when the system names no home.
std::string LogsFolder();

// The full name of the default log file called name: in LogsFolder(), or name alone (taken from
// the folder the program started in) when there is none.
std::string InLogsFolder(const std::string& name);

// The folder both directory lists start in: the current directory, except when the program was
// started in the folder that holds it, as an installed or unzipped program is from a shortcut
// without a working folder or a double-click, where nothing of the user's lies: the documents
// folder then, where it exists, else the home folder where that exists. A program kept in one
// of the user's own folders (the desktop, the documents folder, the home) and started there
// stays there. "" when the current directory has gone.
std::string ListsStartFolder();
