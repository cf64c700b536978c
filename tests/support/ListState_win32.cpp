// talvo-list-state: where the directory lists and drive boxes of the running TALVO window stand,
// for the window's test under Wine, which cannot read owner-drawn items otherwise. Prints one
// line for each list and box: its control number, the item selected (-1 for none), how many
// items it holds, and whether its list is open ("1000 selected 5 of 9"; "1100 selected 1 of 2
// open"). Ends with status 1 when there is no such window.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK PrintList(HWND child, LPARAM) {
    wchar_t kind[64] = {};
    GetClassNameW(child, kind, 64);
    const std::wstring name = kind;
    const bool list = _wcsicmp(name.c_str(), L"ListBox") == 0;
    const bool box = _wcsicmp(name.c_str(), L"ComboBox") == 0;
    if (!list && !box)
        return TRUE;
    const LRESULT selected = SendMessageW(child, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageW(child, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    const bool open = box && SendMessageW(child, CB_GETDROPPEDSTATE, 0, 0) != 0;
    std::printf("%d selected %ld of %ld%s\n", GetDlgCtrlID(child), static_cast<long>(selected),
                static_cast<long>(count), open ? " open" : "");
    return TRUE;
}

} // namespace

int wmain() {
    HWND window = FindWindowW(nullptr, L"TALVO Ver 2.0a");
    if (window == nullptr)
        return 1;
    EnumChildWindows(window, &PrintList, 0);
    return 0;
}
