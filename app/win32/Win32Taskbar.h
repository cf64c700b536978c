#pragma once

#include "app/Form1.h"

#include <windows.h>

#include <shobjidl.h>

// The window's button on the taskbar: a run's progress on it (ITaskbarList3), and a flash when a
// run ends while the window is not in front. Window thread, with COM begun on it.
class Win32Taskbar {
public:
    explicit Win32Taskbar(HWND window);
    ~Win32Taskbar();
    Win32Taskbar(const Win32Taskbar&) = delete;
    Win32Taskbar& operator=(const Win32Taskbar&) = delete;

    // Shows progress on the button: S_OK, else the failure of the shell's call (a shell
    // without a taskbar has none to give). The progress is kept, to be shown again when the
    // taskbar makes the button anew (Explorer started again): ButtonCreated.
    HRESULT Show(const TaskProgress& progress);
    // The message the taskbar sends when it has made the window's button, and what it does.
    static UINT ButtonCreatedMessage();
    HRESULT ButtonCreated();
    // Flashes the button until the user brings the window to the front, where it is not in front
    // now; true when it was not.
    bool FlashUnlessInFront();

private:
    HRESULT Connect();

    HWND window_;
    ITaskbarList3* list_ = nullptr;
    TaskProgress shown_;
};
