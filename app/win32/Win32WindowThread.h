#pragma once

#include "platform/thread.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The window thread as Win32 runs it: calls from other threads are queued here and a message to
// a hidden window of the thread that made this object wakes its message loop to run them. Calls
// still queued when it goes are dropped.
class Win32WindowThread : public WindowThread {
public:
    Win32WindowThread();
    ~Win32WindowThread() override;
    Win32WindowThread(const Win32WindowThread&) = delete;
    Win32WindowThread& operator=(const Win32WindowThread&) = delete;

    void Post(std::function<void()> call) override;
    void Send(std::function<void()> call) override;
    void Close() override;
    bool IsCurrent() const override { return std::this_thread::get_id() == owner_; }

private:
    static LRESULT CALLBACK Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RunQueued();

    const std::thread::id owner_ = std::this_thread::get_id();
    HWND receiver_ = nullptr; // message-only window of the window thread
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    bool closed_ = false;
};
