#include "app/win32/Win32WindowThread.h"

namespace {

constexpr UINT CallsQueued = WM_APP + 1;
constexpr const wchar_t* ReceiverClass = L"TalvoWindowThread";

} // namespace

Win32WindowThread::Win32WindowThread() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Win32WindowThread::Receive;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = ReceiverClass;
    RegisterClassW(&wc); // fails harmlessly when a second one registers it again
    receiver_ = CreateWindowExW(0, ReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
    SetWindowLongPtrW(receiver_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32WindowThread::~Win32WindowThread() {
    Close();
    DestroyWindow(receiver_);
}

void Win32WindowThread::Wake() {
    PostMessageW(receiver_, CallsQueued, 0, 0);
}

LRESULT CALLBACK Win32WindowThread::Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CallsQueued) {
        // One message may find several calls: a message lost to a full queue loses none.
        if (auto* thread =
                reinterpret_cast<Win32WindowThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            thread->RunQueued();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
