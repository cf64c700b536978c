/*
 * Draws a run's progress on a window's taskbar button through a COM shell object, and flashes that
 * button. Show records the progress, has Connect make the shell object on first need, then sends
 * value and state to it. ButtonCreated sends the recorded progress again, for use when the message
 * from ButtonCreatedMessage arrives. COM must be running on the thread before Show, and still be
 * when the destructor releases the object.
 */
#include "app/win32/Win32Taskbar.h"

namespace {

TBPFLAG Flags(TaskProgress::State state) {
    switch (state) {
    case TaskProgress::State::None:
        return TBPF_NOPROGRESS;
    case TaskProgress::State::Indeterminate:
        return TBPF_INDETERMINATE;
    case TaskProgress::State::Normal:
        return TBPF_NORMAL;
    case TaskProgress::State::Failed:
        return TBPF_ERROR;
    }
    return TBPF_NOPROGRESS;
}

bool HasValue(TaskProgress::State state) {
    return state == TaskProgress::State::Normal || state == TaskProgress::State::Failed;
}

} // namespace

Win32Taskbar::Win32Taskbar(HWND window) : window_(window) {}

Win32Taskbar::~Win32Taskbar() {
    if (list_ != nullptr)
        list_->Release();
}

HRESULT Win32Taskbar::Connect() {
    if (list_ != nullptr)
        return S_OK;
    ITaskbarList3* list = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskbarList3, reinterpret_cast<void**>(&list));
    if (FAILED(hr))
        return hr;
    hr = list->HrInit();
    if (FAILED(hr)) {
        list->Release();
        return hr;
    }
    // Kept only once HrInit has succeeded: after a failure list_ stays null, and the next Show
    // starts over.
    list_ = list;
    return S_OK;
}

HRESULT Win32Taskbar::Show(const TaskProgress& progress) {
    // Recorded before anything can fail, so ButtonCreated can still show it later.
    shown_ = progress;
    HRESULT hr = Connect();
    // The value first: setting one turns a button without progress to normal progress.
    if (SUCCEEDED(hr) && HasValue(progress.state))
        hr = list_->SetProgressValue(window_, static_cast<ULONGLONG>(progress.percent), 100);
    if (SUCCEEDED(hr))
        hr = list_->SetProgressState(window_, Flags(progress.state));
    return hr;
}

UINT Win32Taskbar::ButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

HRESULT Win32Taskbar::ButtonCreated() {
    return Show(shown_);
}

bool Win32Taskbar::FlashUnlessInFront() {
    if (GetForegroundWindow() == window_)
        return false;
    FLASHWINFO flash{sizeof flash, window_, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
    return true;
}
