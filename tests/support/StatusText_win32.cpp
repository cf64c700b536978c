// talvo-status-text: what the status line of the running TALVO window says, for the window's
// test under Wine, which has no other way to read it. Prints one line for each part of each status
// bar of the window: the bar's number, the part's, a colon and the part's text in UTF-8
// ("1400 0: Completed in 0.2 s: 9 differences, 1 error"). Ends with status 1 when there is no
// such window.

#include "platform/utf16.h"

#include <windows.h>

#include <commctrl.h>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

// The text of one part of a status bar in another process: the bar writes it into memory of its
// own process, which is read from there.
std::wstring PartText(HWND bar, int part, HANDLE process) {
    const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
    const size_t bytes = (static_cast<size_t>(length) + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (remote == nullptr)
        return L"<no memory>";
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(remote));
    std::wstring text(length, L'\0');
    SIZE_T read = 0;
    ReadProcessMemory(process, remote, text.data(), length * sizeof(wchar_t), &read);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    text.resize(read / sizeof(wchar_t));
    return text;
}

BOOL CALLBACK PrintBar(HWND child, LPARAM) {
    wchar_t kind[64] = {};
    GetClassNameW(child, kind, 64);
    if (std::wstring(kind) != STATUSCLASSNAMEW)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(child, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    const int parts = static_cast<int>(SendMessageW(child, SB_GETPARTS, 0, 0));
    for (int part = 0; part < parts; ++part) {
        const std::string line = std::to_string(GetDlgCtrlID(child)) + " " + std::to_string(part) +
                                 ": " + Utf8(PartText(child, part, process)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    CloseHandle(process);
    return TRUE;
}

} // namespace

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    HWND window = FindWindowW(nullptr, L"TALVO Ver 2.0a");
    if (window == nullptr)
        return 1;
    EnumChildWindows(window, &PrintBar, 0);
    return 0;
}
