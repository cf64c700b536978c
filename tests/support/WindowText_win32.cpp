// talvo-window-text: what a window of another program shows, for the installer's test under
// Wine, which has no other way to read it: for each shown top-level window of that title (blanks
// at its end aside), every
// control in it, one a line, as its class, its state where it has one and its text in UTF-8:
// "Button [x]: Run TALVO" for a ticked box, "[ ]" for one not ticked, and for a tree of
// choices (the installer's parts) a line for each item, "item [3]: Add talvo-check to PATH", with
// its check image's number. Ends with status 1 when there is no such window.
//
//   talvo-window-text.exe TITLE

#include "platform/utf16.h"

#include <windows.h>

#include <commctrl.h>
#include <cstdio>
#include <string>

namespace {

void Say(const std::string& line) {
    const std::string bytes = line + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// What a control shows: WM_GETTEXT is carried between processes by the system itself.
std::wstring TextOf(HWND control) {
    const auto length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto got =
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

// The text of a tree item in another process: the tree writes it into memory of its own process,
// which is read from there.
std::wstring ItemText(HWND tree, HTREEITEM item, HANDLE process) {
    constexpr int Room = 512;
    const size_t bytes = sizeof(TVITEMW) + Room * sizeof(wchar_t);
    auto* remote =
        static_cast<char*>(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
    if (remote == nullptr)
        return L"<no memory>";
    TVITEMW asked{};
    asked.mask = TVIF_TEXT | TVIF_HANDLE;
    asked.hItem = item;
    asked.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
    asked.cchTextMax = Room;
    SIZE_T moved = 0;
    WriteProcessMemory(process, remote, &asked, sizeof asked, &moved);
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote));
    std::wstring text(Room, L'\0');
    ReadProcessMemory(process, remote + sizeof(TVITEMW), text.data(), Room * sizeof(wchar_t),
                      &moved);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    text.resize(wcsnlen(text.c_str(), Room));
    return text;
}

void SayTree(HWND tree) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        const auto state = SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                        TVIS_STATEIMAGEMASK);
        Say("item [" + std::to_string((state & TVIS_STATEIMAGEMASK) >> 12) +
            "]: " + Utf8(ItemText(tree, item, process)));
    }
    CloseHandle(process);
}

BOOL CALLBACK SayControl(HWND control, LPARAM) {
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    std::string line = Utf8(kind);
    const auto style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    if (line == "Button" && (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX))
        line += SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [x]" : " [ ]";
    Say(line + ": " + Utf8(TextOf(control)));
    if (std::wstring(kind) == WC_TREEVIEWW)
        SayTree(control);
    return TRUE;
}

struct Search {
    std::wstring title;
    int found = 0;
};

BOOL CALLBACK SayWindow(HWND window, LPARAM searched) {
    auto& search = *reinterpret_cast<Search*>(searched);
    std::wstring title = TextOf(window);
    title.erase(title.find_last_not_of(L' ') + 1); // NSIS ends its captions with a blank
    if (!IsWindowVisible(window) || title != search.title)
        return TRUE;
    ++search.found;
    Say("window: " + Utf8(search.title));
    EnumChildWindows(window, SayControl, 0);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: talvo-window-text TITLE\n", stderr);
        return 2;
    }
    Search search{argv[1]};
    EnumWindows(SayWindow, reinterpret_cast<LPARAM>(&search));
    return search.found > 0 ? 0 : 1;
}
