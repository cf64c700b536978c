#include "app/win32/Win32Form1.h"
#include "platform/places.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

namespace {

// Every position and size follows the dots per inch of the monitor the window is on.
void BecomeAwareOfEachMonitor() {
    using SetContextCall = BOOL(WINAPI*)(HANDLE);
    const auto call = reinterpret_cast<SetContextCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (call == nullptr || !call(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        SetProcessDPIAware();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // A drive without a medium is an error to show in the window, not the system's own box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    BecomeAwareOfEachMonitor();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    int status = 0;
    {
        Win32Form1 window(SettingsPath());
        Form1 = &window.Form();
        window.Show(showCommand);
        MSG msg;
        BOOL got;
        while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
            if (window.TakeKey(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        status = got == -1 ? 1 : static_cast<int>(msg.wParam);
        Form1 = nullptr;
    }
    CoUninitialize();
    return status;
}
