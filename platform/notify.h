#pragma once

// A desktop notification: how a window that is not in front says that a long run has ended.

#include <string>

// Shows summary and body in a notification of the desktop (org.freedesktop.Notifications on
// the session bus), from TALVO with its icon. False where the desktop has no notification
// server, or no session bus. Linux only: the Windows window says it on its taskbar button.
bool ShowDesktopNotification(const std::string& summary, const std::string& body);
