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

void Win32WindowThread::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    PostMessageW(receiver_, CallsQueued, 0, 0);
}

void Win32WindowThread::Send(std::function<void()> call) {
    if (IsCurrent()) { // waiting for our own message loop would never end
        call();
        return;
    }
    struct Pending {
        std::function<void()> call;
        bool finished = false; // guarded by mutex_
    };
    auto pending = std::make_shared<Pending>();
    pending->call = std::move(call);
    std::unique_lock lock(mutex_);
    if (closed_)
        return;
    calls_.push_back([this, pending] {
        {
            std::lock_guard running(mutex_);
            if (closed_)
                return;
        }
        // Marks the call finished even if it throws, so that its sender is never left waiting.
        struct Finish {
            Win32WindowThread& thread;
            Pending& pending;
            ~Finish() {
                {
                    std::lock_guard done(thread.mutex_);
                    pending.finished = true;
                }
                thread.changed_.notify_all();
            }
        } finish{*this, *pending};
        pending->call();
    });
    PostMessageW(receiver_, CallsQueued, 0, 0);
    changed_.wait(lock, [&] { return pending->finished || closed_; });
}

void Win32WindowThread::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

void Win32WindowThread::RunQueued() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty())
                return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
}

LRESULT CALLBACK Win32WindowThread::Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CallsQueued) {
        if (auto* thread =
                reinterpret_cast<Win32WindowThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            thread->RunQueued();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
