// The window's menu bar and status line on Win32, and what its menu's handlers ask of it: the
// rules dialog, a file opened in its program, a message box, the window closed.

#include "app/Form1Layout.h"
#include "app/Form1Menu.h"
#include "app/win32/Win32Form1.h"
#include "app/win32/Win32RulesDialog.h"
#include "platform/utf16.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int MenuId = 2000; // + the item's place in the menus, counted across them
constexpr int StatusRunId = 1400;
constexpr int StatusNoteId = 1401;

// The items of every menu, in order: MenuId plus its place here is an item's number.
const std::vector<const form::MenuItem*>& MenuItems() {
    static const std::vector<const form::MenuItem*> items = [] {
        std::vector<const form::MenuItem*> all;
        for (const form::Menu& menu : form::MenuBar)
            for (const form::MenuItem& item : menu.items)
                all.push_back(&item);
        return all;
    }();
    return items;
}

int MenuIdOf(const form::MenuItem& item) {
    const auto& items = MenuItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == &item)
            return MenuId + static_cast<int>(i);
    return 0;
}

HWND StatusBar(HWND parent, int id) {
    // Placed by the window, below the form: not at the bottom of its parent, as a status bar
    // places itself, and as high as the window makes it.
    return CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                           WS_CHILD | WS_VISIBLE | SBARS_TOOLTIPS | CCS_NOPARENTALIGN |
                               CCS_NORESIZE | CCS_NODIVIDER,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// A part's text, and the same as its tooltip for when it is cut short.
void SetPart(HWND bar, int part, const std::string& text, const wchar_t* align = L"") {
    const std::wstring wide = align + Utf16(text);
    SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(wide.c_str()));
    const std::wstring tip = Utf16(text);
    SendMessageW(bar, SB_SETTIPTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(tip.c_str()));
}

} // namespace

HMENU Win32Form1::CreateMenuBar() {
    HMENU bar = CreateMenu();
    for (const form::Menu& menu : form::MenuBar) {
        HMENU popup = CreatePopupMenu();
        for (const form::MenuItem& item : menu.items) {
            if (item.separatorBefore)
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(MenuIdOf(item)),
                        Utf16(item.caption).c_str());
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Utf16(menu.caption).c_str());
    }
    return bar;
}

bool Win32Form1::MenuCommand(int id) {
    const auto& items = MenuItems();
    if (id < MenuId || id >= MenuId + static_cast<int>(items.size()))
        return false;
    (form_.*items[static_cast<size_t>(id - MenuId)]->click)();
    return true;
}

void Win32Form1::MarkMenu(HMENU menu) {
    for (const form::MenuItem* item : MenuItems())
        if (item->checked != nullptr)
            CheckMenuItem(menu, static_cast<UINT>(MenuIdOf(*item)),
                          MF_BYCOMMAND | ((form_.*item->checked)() ? MF_CHECKED : MF_UNCHECKED));
}

void Win32Form1::CreateStatusLine() {
    statusRun_ = StatusBar(hwnd_, StatusRunId);
    statusNote_ = StatusBar(hwnd_, StatusNoteId);
}

int Win32Form1::PlaceStatusLine(UINT dpi) {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ before = SelectObject(dc, statusFont_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(hwnd_, dc);
    const int height = metrics.tmHeight + Scaled(8, dpi);
    const int width = Scaled(form::ClientWidth, dpi);
    const int top = Scaled(form::ClientHeight, dpi);
    for (HWND bar : {statusRun_, statusNote_}) {
        SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(statusFont_), TRUE);
        SendMessageW(bar, SB_SETMINHEIGHT, static_cast<WPARAM>(height), 0);
    }
    MoveWindow(statusRun_, 0, top, width, height, TRUE);
    MoveWindow(statusNote_, 0, top + height, width, height, TRUE);
    FitStatusParts(form_.Status().run);
    return height;
}

void Win32Form1::FitStatusParts(const std::string& run) {
    // How the run ended on the left, as wide as its text between two fifths and three of the
    // line; the rules, which may be longer, on the right.
    const std::wstring text = Utf16(run);
    HDC dc = GetDC(statusRun_);
    HGDIOBJ before = SelectObject(dc, statusFont_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(statusRun_, dc);
    const int width = Scaled(form::ClientWidth, dpi_);
    const int parts[] = {
        std::clamp(static_cast<int>(size.cx) + Scaled(16, dpi_), width * 2 / 5, width * 3 / 5), -1};
    SendMessageW(statusRun_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void Win32Form1::ShowStatus(const StatusLine& status) {
    FitStatusParts(status.run);
    SetPart(statusRun_, 0, status.run);
    SetPart(statusRun_, 1, status.rules);
    SetPart(statusNote_, 0, status.note);
}

bool Win32Form1::ShowRulesDialog(RulesFields& fields) {
    Win32RulesDialog dialog(fields);
    if (!dialog.Show(hwnd_))
        return false;
    fields = dialog.Fields();
    return true;
}

std::string Win32Form1::OpenDocument(const std::string& path) {
    const std::wstring file = Utf16(path);
    const auto opened = [&](const wchar_t* program, const std::wstring& argument) {
        return reinterpret_cast<INT_PTR>(
            ShellExecuteW(hwnd_, L"open", program, argument.c_str(), nullptr, SW_SHOWNORMAL));
    };
    INT_PTR answer = opened(file.c_str(), L"");
    // A kind of file that no program has taken (as .err has none) is text: Notepad shows it.
    if (answer == SE_ERR_NOASSOC || answer == SE_ERR_ASSOCINCOMPLETE)
        answer = opened(L"notepad.exe", L"\"" + file + L"\"");
    if (answer > 32)
        return "";
    return path + ": no program could open it (" + std::to_string(answer) + ")";
}

void Win32Form1::ShowMessageBox(const std::string& caption, const std::string& text) {
    MessageBoxW(hwnd_, Utf16(text).c_str(), Utf16(caption).c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32Form1::CloseWindow() {
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}
