/*
 * Implements the directory list, the drive box and the percentage gauge on plain Win32 windows,
 * with the icons and drawing code they share. The list and the box are owner-drawn: the Windows
 * control holds only row numbers, while items_ holds the texts and paths, so the two must be
 * refilled together and in the same order. SetDirectory records the folder opened on a drive, and
 * SetDrive returns to it. The gauge has a window class of its own, which Register must set up
 * before Create.
 */
#include "app/win32/Win32Controls.h"

#include "platform/path.h"

#include "app/DriveFolders.h"
#include "app/Form1Layout.h"
#include "platform/IOError.h"
#include "platform/escape.h"
#include "platform/fs.h"
#include "platform/utf16.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr int IndentStep = 8; // pixels per level of the directory list, at 96 dpi
constexpr int IconPixels = 16;

// The shell's icon, large, drawn smaller: it stays sharp at 150 and 200 per cent. Where the
// system has no stock icon of that kind, the same picture from shell32.dll by its resource
// number there.
HICON StockIcon(SHSTOCKICONID id, int shell32Resource) {
    // The call fails unless cbSize has been set.
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof info;
    if (SUCCEEDED(SHGetStockIconInfo(id, SHGSI_ICON | SHGSI_LARGEICON, &info)) &&
        info.hIcon != nullptr)
        return info.hIcon;
    HICON icon = nullptr;
    // A negative index asks for the icon with that resource number rather than the one at that
    // position.
    if (ExtractIconExW(L"shell32.dll", -shell32Resource, &icon, nullptr, 1) == 0)
        return nullptr;
    // The caller owns the icon, from either source, and must destroy it; ShellIcons does so in its
    // destructor.
    return icon;
}

void DrawIcon(HDC dc, HICON icon, int x, int y, UINT dpi) {
    if (icon != nullptr)
        DrawIconEx(dc, x, y, icon, Scaled(IconPixels, dpi), Scaled(IconPixels, dpi), 0, nullptr,
                   DI_NORMAL);
}

// An item's background and text colours as selection and focus call for.
void DrawItemText(const DRAWITEMSTRUCT& item, const std::wstring& text, int textLeft) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT r = item.rcItem;
    r.left = textLeft;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The focus rectangle is drawn by inverting pixels, so it has to come after the background and
    // the text. ODS_NOFOCUSRECT is set while Windows hides its keyboard cues.
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0)
        DrawFocusRect(dc, &item.rcItem);
}

struct Subdirectory {
    std::string name;   // as listed
    std::wstring shown; // as the user reads it
};

// Lists links of neither kind, "." and "..", and keeps both forms of the name: the listed one
// builds paths, the UTF-16 one is sorted and shown.
std::vector<Subdirectory> SortedSubdirectories(const std::string& dir) {
    std::vector<Subdirectory> subdirs;
    DirListing listing(dir);
    DirEntry entry;
    while (listing.Next(entry))
        if (IsDirectory(entry) && !IsDotOrDotDot(entry))
            subdirs.push_back({entry.name, Utf16(entry.name)});
    // Explorer's order: letter case ignored, digits as numbers ("x9" before "x10").
    std::sort(subdirs.begin(), subdirs.end(), [](const Subdirectory& a, const Subdirectory& b) {
        const int order = StrCmpLogicalW(a.shown.c_str(), b.shown.c_str());
        // Names that compare equal, such as two that differ only in case, are ordered by their
        // bytes, so the order is the same on each listing.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return subdirs;
}

// The directory the process keeps for a drive, as it started with it; "" when it has none.
std::string DriveCurrentDirectory(wchar_t letter) {
    // A drive with no backslash after it, such as "C:", means that drive's current directory, and
    // GetFullPathNameW expands it to the full path.
    const wchar_t drive[] = {letter, L':', L'\0'};
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(drive, static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success n is the length without the closing null. When the buffer is too small it is the
    // size needed, which is why n at or above the size counts as failure.
    if (n == 0 || n >= full.size())
        return {};
    full.resize(n);
    return Utf8(full);
}

// A list's or a box's selected item as TypeAhead takes it: none for LB_ERR or CB_ERR.
std::optional<size_t> Selected(LRESULT index) {
    // LB_ERR and CB_ERR are both -1, so one test serves both kinds of control.
    if (index < 0)
        return std::nullopt;
    return static_cast<size_t>(index);
}

// The drive as the lists' memory names it: "C:"; "" for none.
std::string DriveName(wchar_t letter) {
    if (letter == 0)
        return {};
    return {static_cast<char>(letter), ':'};
}

} // namespace

ShellIcons::ShellIcons()
    : folderOpen(StockIcon(SIID_FOLDEROPEN, 5)), folderClosed(StockIcon(SIID_FOLDER, 4)),
      driveFixed(StockIcon(SIID_DRIVEFIXED, 9)), driveRemovable(StockIcon(SIID_DRIVEREMOVE, 8)),
      driveCd(StockIcon(SIID_DRIVECD, 12)), driveNet(StockIcon(SIID_DRIVENET, 10)),
      driveRam(StockIcon(SIID_DRIVERAM, 13)) {}

ShellIcons::~ShellIcons() {
    for (HICON icon :
         {folderOpen, folderClosed, driveFixed, driveRemovable, driveCd, driveNet, driveRam})
        if (icon != nullptr)
            DestroyIcon(icon);
}

// Grows a client rectangle to the window rectangle that encloses it. The edges move outwards, so a
// client area at 0,0 gives a negative left and top.
RECT WindowRectAround(RECT client, DWORD style, DWORD exStyle, UINT dpi, bool menu) {
    using AdjustCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // Looked up by name, once per process, because older Windows lacks the function and a direct
    // import would keep the program from starting there. The fallback takes no dpi.
    static const auto call = reinterpret_cast<AdjustCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (call != nullptr)
        call(&client, style, menu, exStyle, dpi);
    else
        AdjustWindowRectEx(&client, style, menu, exStyle);
    return client;
}

// The upper-case letter of a path such as "c:\x", here 'C', or 0 for a path without one, such as
// "\\server\share".
wchar_t DriveOf(const std::string& path) {
    if (path.size() < 2 || path[1] != ':')
        return 0;
    // Through unsigned char, so that a byte above 127 does not reach towupper as a negative value.
    return static_cast<wchar_t>(towupper(static_cast<unsigned char>(path[0])));
}

// ---- DirectoryListBox ----

void DirectoryListBox::Create(HWND parent, int id) {
    hwnd = CreateWindowExW(0, L"LISTBOX", L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL |
                               LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// Without a move target the list stays as it is. Otherwise the folder is noted under its drive
// before the rows are rebuilt; a network path has no drive name and is not noted.
void DirectoryListBox::SetDirectory(const std::string& dir) {
    const std::optional<std::string> target = ListMoveTarget(directory_, dir);
    if (!target)
        return;
    directory_ = *target;
    if (const std::string drive = DriveName(DriveOf(directory_)); !drive.empty())
        ListedFolders().Remember(drive, directory_);
    Rebuild();
}

void DirectoryListBox::SetDrive(wchar_t letter) {
    // DriveOf gives upper case, so the letter must too before the two are compared.
    letter = static_cast<wchar_t>(towupper(letter));
    if (letter == 0 || DriveOf(directory_) == letter)
        return;
    const std::string root = std::string(1, static_cast<char>(letter)) + ":\\";
    // The folder last listed on the drive comes first, then the process's current directory there,
    // and the root last.
    if (const auto last = ListedFolders().LastOn(DriveName(letter)))
        return SetDirectory(*last);
    const std::string current = DriveCurrentDirectory(letter);
    if (!current.empty() && current != root) {
        try {
            return SetDirectory(current);
        } catch (const IOError&) { // gone since the process started: the root then
        }
    }
    SetDirectory(root);
}

// Returns true only when the list was asked to move and no IOError came back; a failure has
// already been shown to the user by then.
bool DirectoryListBox::EnterSelected(const std::wstring& errorCaption) {
    const LRESULT selected = SendMessageW(hwnd, LB_GETCURSEL, 0, 0);
    if (selected < 0 || static_cast<size_t>(selected) >= items_.size())
        return false;
    // A copy, not a reference: SetDirectory rebuilds items_, which would destroy the string while
    // it is in use.
    const std::string path = items_[static_cast<size_t>(selected)].path;
    // The row of the folder already open is no move.
    if (NormalizedPath(path) == directory_)
        return false;
    try {
        SetDirectory(path);
    } catch (const IOError& e) {
        const std::wstring text = Utf16(ScreenText(e.what())); // as the window's error box
        MessageBoxW(GetAncestor(hwnd, GA_ROOT), text.c_str(), errorCaption.c_str(),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Moves only the selection. LB_SETCURSEL sends the parent no notification, so typing does not open
// the folder it finds.
void DirectoryListBox::Typed(const std::string& character) {
    std::vector<std::string> names;
    names.reserve(items_.size());
    for (const Item& item : items_)
        names.push_back(Utf8(item.text));
    if (const auto found = typing_.Typed(character, TypeAhead::Clock::now(), names,
                                         Selected(SendMessageW(hwnd, LB_GETCURSEL, 0, 0))))
        SendMessageW(hwnd, LB_SETCURSEL, *found, 0);
}

// Fills the rows with the root, the folders down to directory_, and then its subfolders. For
// "C:\a\b" the open folders are "C:\" at level 0, "a" at 1 and "b" at 2, and the subfolders stand
// at level 3.
void DirectoryListBox::Rebuild() {
    items_.clear();
    size_t start = 0;
    std::string root;
    if (directory_.size() >= 2 && directory_[1] == ':') {
        root = directory_.substr(0, 3); // "C:\"
        start = 3;
    } else { // \\server\share
        // The root runs to the second backslash after the leading pair: "\\server\share\x" has
        // backslashes at 8 and 14, so the root is the first 14 characters and start is 15.
        size_t end = directory_.find('\\', 2);
        end = end == std::string::npos ? directory_.size() : directory_.find('\\', end + 1);
        if (end == std::string::npos)
            end = directory_.size();
        root = directory_.substr(0, end);
        start = end + 1;
    }
    items_.push_back({root, Utf16(root), 0, true});
    int level = 0;
    while (start < directory_.size()) {
        size_t end = directory_.find('\\', start);
        if (end == std::string::npos)
            end = directory_.size();
        // The path is everything up to this component, while the text is the component alone:
        // "C:\a\b" is shown as "b".
        items_.push_back({directory_.substr(0, end), Utf16(directory_.substr(start, end - start)),
                          ++level, true});
        start = end + 1;
    }
    // The last open folder is directory_ itself. Its row is taken now, before the subfolders are
    // added, and selected below.
    const size_t shown = items_.size() - 1;
    // A drive's root already ends in a backslash; a second one would give "C:\\name".
    const std::string prefix = directory_.back() == '\\' ? directory_ : directory_ + '\\';
    for (const Subdirectory& subdir : SortedSubdirectories(directory_))
        items_.push_back({prefix + subdir.name, subdir.shown, level + 1, false});
    // Redrawing is off while the rows are replaced, so that the list does not flicker; turning it
    // on again does not repaint by itself, hence InvalidateRect.
    SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
    // The box has no LBS_HASSTRINGS, so it stores this number instead of a string, and no
    // LBS_SORT, so row i stays items_[i].
    for (size_t i = 0; i < items_.size(); ++i)
        SendMessageW(hwnd, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    SendMessageW(hwnd, LB_SETCURSEL, shown, 0);
    SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void DirectoryListBox::Draw(const DRAWITEMSTRUCT& item, const ShellIcons& icons, UINT dpi) const {
    // With an empty list Windows still asks for item -1, to show the focus.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= items_.size()) {
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
        if ((item.itemState & ODS_FOCUS) != 0)
            DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    const Item& it = items_[item.itemID];
    // At level 2 the icon starts 2 + 8 * 2 = 18 pixels in, before scaling, and the text another 16
    // + 4 after it.
    const int left = item.rcItem.left + Scaled(2 + IndentStep * it.level, dpi);
    DrawItemText(item, it.text, left + Scaled(IconPixels + 4, dpi));
    const int top =
        item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - Scaled(IconPixels, dpi)) / 2;
    DrawIcon(item.hDC, it.open ? icons.folderOpen : icons.folderClosed, left, top, dpi);
}

// ---- DriveComboBox ----

void DriveComboBox::Create(HWND parent, int id) {
    hwnd = CreateWindowExW(0, L"COMBOBOX", L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                               CBS_OWNERDRAWFIXED,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
    Fill();
}

// Lists the drives present now and keeps the chosen one if it is still there, else selects the
// first. The choice is read before items_ is cleared, since Drive() looks the letter up in it; on
// the first call there is none.
void DriveComboBox::Fill() {
    const wchar_t chosen = Drive();
    items_.clear();
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, bit 1 for B and so on, so a mask of 12 (bits 2 and 3) means C and D.
        if ((drives & (1u << i)) == 0)
            continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        const UINT type = GetDriveTypeW(root);
        std::wstring text = {letter, L':'};
        // A network drive may take long to answer: it is shown by its letter alone.
        wchar_t label[MAX_PATH + 1] = L"";
        if (type != DRIVE_REMOTE &&
            GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                                  0) &&
            label[0] != L'\0')
            text += std::wstring(L" [") + label + L"]";
        items_.push_back({letter, type, text});
    }
    SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
    int select = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        SendMessageW(hwnd, CB_ADDSTRING, 0, static_cast<LPARAM>(i));
        if (items_[i].letter == chosen)
            select = static_cast<int>(i);
    }
    SendMessageW(hwnd, CB_SETCURSEL, select, 0);
}

wchar_t DriveComboBox::Drive() const {
    // Gives 0 before the window exists and when nothing is selected.
    const LRESULT selected = hwnd ? SendMessageW(hwnd, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (selected < 0 || static_cast<size_t>(selected) >= items_.size())
        return 0;
    return items_[static_cast<size_t>(selected)].letter;
}

// A path with no drive letter, or on a drive not listed, leaves the selection alone.
void DriveComboBox::ShowDriveOf(const std::string& dir) {
    const wchar_t letter = DriveOf(dir);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].letter == letter)
            SendMessageW(hwnd, CB_SETCURSEL, i, 0);
}

// Returns true only when the selection really changed. CB_SETCURSEL sends no CBN_SELCHANGE, so the
// result is how the caller learns of a new drive.
bool DriveComboBox::Typed(const std::string& character) {
    std::vector<std::string> names;
    names.reserve(items_.size());
    for (const Item& item : items_)
        names.push_back(Utf8(item.text)); // "C: [System]": the letter first
    const LRESULT selected = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
    const auto found = typing_.Typed(character, TypeAhead::Clock::now(), names, Selected(selected));
    if (!found || static_cast<LRESULT>(*found) == selected)
        return false;
    SendMessageW(hwnd, CB_SETCURSEL, *found, 0);
    return true;
}

void DriveComboBox::Draw(const DRAWITEMSTRUCT& item, const ShellIcons& icons, UINT dpi) const {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= items_.size()) {
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    const Item& it = items_[item.itemID];
    const int left = item.rcItem.left + Scaled(2, dpi);
    DrawItemText(item, it.text, left + Scaled(IconPixels + 4, dpi));
    // Types without an icon of their own here, unknown ones included, get the fixed drive's.
    HICON icon = it.type == DRIVE_REMOVABLE ? icons.driveRemovable
                 : it.type == DRIVE_CDROM   ? icons.driveCd
                 : it.type == DRIVE_REMOTE  ? icons.driveNet
                 : it.type == DRIVE_RAMDISK ? icons.driveRam
                                            : icons.driveFixed;
    const int top =
        item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - Scaled(IconPixels, dpi)) / 2;
    DrawIcon(item.hDC, icon, left, top, dpi);
}

// ---- Gauge ----

namespace {
constexpr const wchar_t* GaugeClass = L"TalvoGauge";
}

// Sets no background brush, because Paint covers the whole client area itself.
void Gauge::Register() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Gauge::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GaugeClass;
    RegisterClassW(&wc);
}

// Hands this to WindowProc through the creation data. The window keeps the raw pointer, so the
// Gauge must stay at its address for as long as the window lives.
void Gauge::Create(HWND parent, int id) {
    hwnd = CreateWindowExW(0, GaugeClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), this);
}

// As in SetProgress, the percentage is read before and after the change, so that a step too small
// to alter it causes no repaint.
void Gauge::SetMaxValue(int value) {
    const int old = PercentDone();
    range_.SetMaxValue(value);
    Changed(old);
}

void Gauge::SetProgress(int value) {
    const int old = PercentDone();
    range_.SetProgress(value);
    Changed(old);
}

void Gauge::Changed(int oldPercent) {
    // Values set before Create are kept and appear with the first paint.
    if (PercentDone() != oldPercent && hwnd != nullptr)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void Gauge::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT frame;
    GetClientRect(hwnd, &frame);
    // One pixel on each side is left for the black frame.
    RECT inside = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    // The bar rises from the bottom, and the division rounds down: 33 per cent of 50 rows is 16
    // rows.
    const int filled = (inside.bottom - inside.top) * PercentDone() / 100;
    HBRUSH white =
        CreateSolidBrush(RGB(form::GaugeEmpty.red, form::GaugeEmpty.green, form::GaugeEmpty.blue));
    HBRUSH aqua = CreateSolidBrush(
        RGB(form::GaugeFilled.red, form::GaugeFilled.green, form::GaugeFilled.blue));
    FillRect(dc, &inside, white);
    RECT bar = {inside.left, inside.bottom - filled, inside.right, inside.bottom};
    FillRect(dc, &bar, aqua);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DeleteObject(white);
    DeleteObject(aqua);
    // The gauge stores no font of its own, so it asks its parent for the one in use.
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::wstring text = std::to_wstring(PercentDone()) + L"%";
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font belongs to the parent, so it is only taken out of the device context, not deleted
    // as the brushes are.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK Gauge::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE brings the pointer given to CreateWindowExW. A message that arrives before it
    // finds a null gauge and goes to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* gauge = reinterpret_cast<Gauge*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_PAINT && gauge != nullptr) {
        // Set here too, because a message can arrive before CreateWindowExW has returned the
        // handle to Create.
        gauge->hwnd = hwnd;
        gauge->Paint();
        return 0;
    }
    // Claims the background as erased; clearing it before each paint would make the gauge flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
