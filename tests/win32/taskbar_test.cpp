// The taskbar button of a window: each state of a run's progress taken by the shell, and a flash
// only for a window that is not in front.

#include "app/win32/Win32Taskbar.h"

#include <gtest/gtest.h>

#include <objbase.h>

namespace {

// COM on this thread, as the program's window thread has it.
struct Com {
    Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Com() { CoUninitialize(); }
};

// A top-level window of its own, shown, so that the taskbar has a button for it.
struct TopWindow {
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"TALVO", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ~TopWindow() { DestroyWindow(hwnd); }
    // Brings it to the front, and whether it is there.
    bool ToFront() const {
        SetForegroundWindow(hwnd);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        return GetForegroundWindow() == hwnd;
    }
};

using enum TaskProgress::State;

TEST(Taskbar, TakesEachStateOfARun) {
    Com com;
    TopWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    Win32Taskbar taskbar(window.hwnd);
    const TaskProgress runs[] = {
        {Indeterminate, 0}, {None, 0},                               // without a pre-count
        {Normal, 0},        {Normal, 42},  {Normal, 100}, {None, 0}, // with one
        {Indeterminate, 0}, {Failed, 100},                           // a failure without
        {Normal, 0},        {Normal, 37},  {Failed, 37},             // and with a pre-count
    };
    for (const TaskProgress& progress : runs)
        EXPECT_EQ(taskbar.Show(progress), S_OK)
            << static_cast<int>(progress.state) << " " << progress.percent;
    // The button made anew shows the last state again.
    EXPECT_EQ(taskbar.ButtonCreated(), S_OK);
}

TEST(Taskbar, FlashesOnlyBehindAnotherWindow) {
    Com com;
    TopWindow ours, other;
    Win32Taskbar taskbar(ours.hwnd);
    if (!ours.ToFront())
        GTEST_SKIP() << "this desktop brings no window to the front on request";
    EXPECT_FALSE(taskbar.FlashUnlessInFront());
    ASSERT_TRUE(other.ToFront());
    EXPECT_TRUE(taskbar.FlashUnlessInFront());
}

} // namespace
