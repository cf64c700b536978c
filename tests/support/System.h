#pragma once

// What the tests ask of the system they run on, where POSIX and Windows differ.

// True where permissions stop no listing or open (root on POSIX; Windows, whose permissions are
// not mode bits), so that a row about an unreadable folder cannot be made.
bool PermissionsStopNothing();

// Makes this process's local time zone tz (a POSIX TZ value). False where the zone cannot be set
// for one process (Windows takes its zone from the system).
bool SetZone(const char* tz);
