#pragma once

#include "platform/QueuedCalls.h"

#include <windows.h>

// The window thread as Win32 runs it: a message to a hidden window of the thread that made this
// object wakes its message loop to run the queued calls. Calls still queued when it goes are
// dropped.
class Win32WindowThread : public QueuedCalls {
public:
    Win32WindowThread();
    ~Win32WindowThread() override;

private:
    void Wake() override;
    static LRESULT CALLBACK Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND receiver_ = nullptr; // message-only window of the window thread
};
