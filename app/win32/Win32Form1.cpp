/*
 * Builds the main window and links its controls to the form object. WindowProc hands a message to
 * Handle, which draws, colours, or passes a click or selection to a form_ handler; the form
 * answers through the overridden methods, which read or change the controls. Keys take another
 * way: the message loop offers each message to TakeKey before dispatch, and a true result means it
 * is used up. During a run a timer calls ApplyPublished, so the display is updated on the window's
 * own thread. hwnd_ is set at WM_NCCREATE and cleared at WM_DESTROY, and code that may run after
 * closing tests it.
 */
#include "app/win32/Win32Form1.h"

#include "app/Form1Layout.h"
#include "platform/IOError.h"
#include "platform/escape.h"
#include "platform/places.h"
#include "platform/utf16.h"

#include <commctrl.h>

namespace {

constexpr const wchar_t* FormClass = L"TalvoForm1";
constexpr UINT_PTR RefreshTimer = 1;
// The id ranges must stay apart, because Handle and Command tell controls by id alone: buttons are
// 1201 to 1203, edits 1001 to 1017, lists 1301 and 1302, drive boxes 1311 and 1312.
constexpr int ButtonId = 1200; // + n for ButtonN
constexpr int EditId = 1000;   // + n for EditN
constexpr int ListId = 1300;   // + 1 or 2
constexpr int DriveId = 1310;  // + 1 or 2

// The calls of Windows 10 for dots per inch per monitor, where the system has them.
UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    // Looked up by name once and kept, so the program still starts where user32.dll lacks the
    // call; the pointer is null there and the device context below answers instead.
    static const auto call = reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (call != nullptr)
        if (const UINT dpi = call(hwnd); dpi != 0)
            return dpi;
    HDC dc = GetDC(hwnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// One refresh of the screen; a run's display is brought up to date this often.
UINT RefreshInterval(HWND hwnd) {
    // The rate is held to 20 to 240 because a driver may report 0 or 1 for its default, and 1000 /
    // 0 would fail. 60 Hz gives 1000 / 60 = 16 ms; a rate outside the range gives 16 as well.
    HDC dc = GetDC(hwnd);
    const int rate = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(hwnd, dc);
    return rate >= 20 && rate <= 240 ? static_cast<UINT>(1000 / rate) : 16;
}

std::string WindowText(HWND hwnd) {
    // The length reported may exceed what is then copied, so the string is cut to the count
    // GetWindowTextW returns. The extra unit holds the terminating null, which that cut also
    // removes; an empty control gives "".
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got));
    return Utf8(text);
}

const std::wstring& Caption() {
    // Converted once and kept for the life of the program, so pointers from c_str() stay valid.
    static const std::wstring caption = Utf16(form::Caption);
    return caption;
}

} // namespace

// The order matters: the window must exist before the taskbar object and the controls, the
// controls before Layout places them, and the lists and boxes before their first contents go in.
// Settings are attached last, when there is a filled window for them to act on.
Win32Form1::Win32Form1(const std::string& settingsPath) : form_(*this, windowThread_) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Win32Form1::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = FormClass;
    RegisterClassW(&wc);
    Gauge::Register();
    background_ =
        CreateSolidBrush(RGB(form::Background.red, form::Background.green, form::Background.blue));
    // A single border of fixed size, the system menu and minimise; no maximise.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // The result is not stored because WindowProc sets hwnd_ during this call, from the "this"
    // passed as the last argument. The size given is provisional: Layout sets the real one around
    // the client area.
    CreateWindowExW(0, FormClass, Caption().c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    form::ClientWidth, form::ClientHeight, nullptr, CreateMenuBar(), wc.hInstance,
                    this);
    taskbar_ = std::make_unique<Win32Taskbar>(hwnd_);
    CreateControls();
    CreateStatusLine();
    Layout(WindowDpi(hwnd_));
    CreateHints();
    SetInitialContents();
    form_.KeepSettingsIn(settingsPath);
}

Win32Form1::~Win32Form1() {
    // A window the user closed has already cleared hwnd_ in WM_DESTROY, so it is not destroyed
    // twice. Fonts and brush go only after the window, since its controls use them until then.
    // form_, declared last, is the first member destroyed after this body.
    if (hwnd_ != nullptr)
        DestroyWindow(hwnd_);
    for (HFONT font : {windowFont_, labelFont_, compareFont_, stopFont_, statusFont_})
        DeleteObject(font);
    DeleteObject(background_);
}

void Win32Form1::SetInitialContents() {
    const std::string start = ListsStartFolder();
    for (DirectoryListBox* list : {&list1_, &list2_}) {
        try {
            list->SetDirectory(start);
        } catch (const IOError&) { // the start folder has gone: the root of its drive then
            // For a full path such as "C:\Data" the first three characters are "C:\". If the root
            // fails too, the list is left as it was and the window still opens.
            try {
                list->SetDirectory(start.substr(0, 3));
            } catch (const IOError&) {
            }
        }
    }
    // The boxes follow the lists, so this comes after both lists have settled, on the start folder
    // or the root. ShowDriveOf raises no change, so no handler runs here.
    drive1_.ShowDriveOf(list1_.Directory());
    drive2_.ShowDriveOf(list2_.Directory());
    SetWindowTextW(edits_[1], Utf16(InLogsFolder("talvo.log")).c_str());
    SetWindowTextW(edits_[4], Utf16(InLogsFolder("talvo.err")).c_str());
    SetWindowTextW(edits_[3], Utf16(form::StatusBoxText).c_str());
}

void Win32Form1::Show(int showCommand) {
    RECT window;
    GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The work area leaves out the taskbar, and its left and top need not be 0 on a second
    // monitor, so they are added. A window 800 wide in a work area 1920 wide starts (1920 - 800) /
    // 2 = 560 from its left edge.
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    // Set after ShowWindow, because activation gives the focus to the window itself by default.
    SetFocus(list1_.hwnd);
}

LRESULT CALLBACK Win32Form1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the object's pointer. The few that Windows sends before it
    // find no stored pointer and get default handling.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT Win32Form1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number comes from a call, so it cannot be a case label. taskbar_ is still null
    // while CreateWindowExW runs.
    if (message == Win32Taskbar::ButtonCreatedMessage() && taskbar_) {
        taskbar_->ButtonCreated();
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        // A menu item comes with no control handle and a zero high word. An id MenuCommand does
        // not take goes on to Command.
        if (lParam == 0 && HIWORD(wParam) == 0 && MenuCommand(LOWORD(wParam)))
            return 0;
        Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_INITMENUPOPUP:
        MarkMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == ListId + 1 || item.CtlID == ListId + 2)
            List(item.CtlID == ListId + 1 ? Side::Left : Side::Right).Draw(item, icons_, dpi_);
        else if (item.CtlID == DriveId + 1 || item.CtlID == DriveId + 2)
            Drive(item.CtlID == DriveId + 1 ? Side::Left : Side::Right).Draw(item, icons_, dpi_);
        else
            DrawButton(item);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Windows can send this while an owner-drawn control is being created; dpi_ starts at 96,
        // so the height is usable even before the first Layout.
        item.itemHeight = static_cast<UINT>(Scaled(form::ListItemHeight, dpi_));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(
            StaticColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_ERASEBKGND: { // the form's grey; the status line draws itself below it
        RECT client = {0, 0, Scaled(form::ClientWidth, dpi_), Scaled(form::ClientHeight, dpi_)};
        FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
        return 1;
    }
    case WM_SETCURSOR: {
        const auto over = reinterpret_cast<HWND>(wParam);
        // The bit of ES_READONLY means other things in other control classes, so the id must also
        // be that of an edit box. Returning TRUE keeps the control from setting its own pointer
        // afterwards.
        const bool readOnly = (GetWindowLongW(over, GWL_STYLE) & ES_READONLY) != 0 &&
                              GetDlgCtrlID(over) > EditId && GetDlgCtrlID(over) <= EditId + 17;
        if (busy_ || readOnly || over == buttons_[3]) {
            SetCursor(LoadCursorW(nullptr, busy_ ? IDC_WAIT : IDC_ARROW));
            return TRUE;
        }
        break;
    }
    case WM_TIMER:
        if (wParam == RefreshTimer)
            form_.ApplyPublished();
        return 0;
    case WM_DPICHANGED: {
        // Layout already sizes the window for the new dpi, so only the position is taken from the
        // suggested rectangle.
        Layout(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(windowFont_);
    case WM_ACTIVATE: // the control that had the focus has it again when the window comes back
        if (LOWORD(wParam) == WA_INACTIVE) {
            focusBeforeDeactivation_ = GetFocus();
        } else if (focusBeforeDeactivation_ != nullptr &&
                   IsChild(hwnd_, focusBeforeDeactivation_)) {
            SetFocus(focusBeforeDeactivation_);
            // Returns without the default handling, which would move the focus to the window
            // itself.
            return 0;
        }
        break;
    case WM_CLOSE:
        // The form closes while the window and its controls still exist, as its handlers may read
        // or change them.
        form_.FormClose();
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd_, RefreshTimer);
        // From here StopRefresh and the destructor find no window and leave it alone.
        hwnd_ = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Drive boxes act on CBN_SELENDOK, when a choice is final, so moving the highlight through the
// open list does not move the directory list.
void Win32Form1::Command(int id, int code, HWND) {
    if (id > ButtonId && id <= ButtonId + 3 && code == BN_CLICKED)
        return Clicked(id - ButtonId);
    if ((id == ListId + 1 || id == ListId + 2) && code == LBN_DBLCLK)
        return ListChosen(id == ListId + 1 ? Side::Left : Side::Right);
    if (id == DriveId + 1 || id == DriveId + 2) {
        DriveComboBox& drive = Drive(id == DriveId + 1 ? Side::Left : Side::Right);
        if (code == CBN_DROPDOWN)
            drive.Fill(); // a drive may have come or gone since the box last opened
        else if (code == CBN_SELENDCANCEL) // nothing chosen: the drive its list is on again
            ShowDriveOfList(id == DriveId + 1 ? Side::Left : Side::Right);
        else if (code == CBN_SELENDOK && id == DriveId + 1)
            form_.DriveComboBox1Change();
        else if (code == CBN_SELENDOK)
            form_.DriveComboBox2Change();
    }
}

// Esc and Enter arrive here from TakeKey without passing through the button, so a disabled Button1
// or Button2 has to be refused here. Button3 is passed on without that test.
void Win32Form1::Clicked(int button) {
    if (button == 3)
        return form_.Button3Click();
    if (!IsWindowEnabled(buttons_[static_cast<size_t>(button)]))
        return;
    button == 1 ? form_.Button1Click() : form_.Button2Click();
}

void Win32Form1::ListChosen(Side side) {
    // False covers both a directory that could not be entered and the one already shown; the
    // change handler runs only after a real move.
    if (!List(side).EnterSelected(Caption()))
        return;
    side == Side::Left ? form_.DirectoryListBox1Change() : form_.DirectoryListBox2Change();
}

bool Win32Form1::TakeTyped(const MSG& msg) {
    // One UTF-16 unit is one whole character only outside the surrogate range, which the
    // conversion of a single unit below relies on. Ctrl+A, for example, arrives as 1 and is left
    // to the control.
    const auto unit = static_cast<wchar_t>(msg.wParam);
    // Controls (Ctrl with a letter gives one) and halves of a surrogate pair type no letter.
    if (unit < L' ' || unit == 0x7F || (unit >= 0xD800 && unit <= 0xDFFF))
        return false;
    const std::string character = Utf8(&unit, 1);
    for (Side side : {Side::Left, Side::Right}) {
        if (msg.hwnd == List(side).hwnd) {
            List(side).Typed(character);
            return true;
        }
        DriveComboBox& drive = Drive(side);
        if (msg.hwnd != drive.hwnd)
            continue;
        // Chosen in the closed box, as an arrow key chooses; only highlighted in the open list,
        // where Enter chooses it.
        const bool open = SendMessageW(drive.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
        // Typed stands first so that it runs even with the list open. It raises no change itself,
        // so the handler is called here, and only when the selection moved in a closed box.
        if (drive.Typed(character) && !open)
            side == Side::Left ? form_.DriveComboBox1Change() : form_.DriveComboBox2Change();
        return true;
    }
    return false;
}

bool Win32Form1::TakeKey(const MSG& msg) {
    // Characters are handled before the test for an open drive box, so typing a letter also works
    // in the open list. In an edit box TakeTyped returns false and the character is typed as
    // usual.
    if (msg.message == WM_CHAR && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd)))
        return TakeTyped(msg);
    if ((msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) ||
        (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)))
        return false;
    HWND focus = GetFocus();
    const bool dropped = SendMessageW(drive1_.hwnd, CB_GETDROPPEDSTATE, 0, 0) ||
                         SendMessageW(drive2_.hwnd, CB_GETDROPPEDSTATE, 0, 0);
    if (dropped) // an open drive box takes its own keys
        return false;
    const bool down = msg.message == WM_KEYDOWN;
    switch (msg.wParam) {
    case VK_TAB: {
        // The release is taken too, so the control never sees half of a key press.
        if (!down)
            return true;
        const bool back = GetKeyState(VK_SHIFT) < 0;
        constexpr int count = static_cast<int>(std::size(form::TabOrder));
        // A focus that is not in the tab order counts as the first entry.
        int at = 0;
        for (int i = 0; i < count; ++i)
            if (Named(form::TabOrder[i]) == focus)
                at = i;
        // Going back adds count - step rather than subtracting, which keeps the index from going
        // negative: with 20 entries, from 0, the first step back gives (0 + 19) % 20 = 19.
        // Disabled and hidden controls are passed over, and the last step comes back to the start,
        // so the loop ends even if nothing else can take the focus.
        for (int step = 1; step <= count; ++step) {
            HWND next = Named(form::TabOrder[(at + (back ? count - step : step)) % count]);
            if (IsWindowEnabled(next) && IsWindowVisible(next)) {
                SetFocus(next);
                break;
            }
        }
        return true;
    }
    case VK_ESCAPE: // STOP is the window's cancel button
        if (down)
            Clicked(3);
        return true;
    case VK_RETURN:
        if (focus == list1_.hwnd || focus == list2_.hwnd) {
            if (down)
                ListChosen(focus == list1_.hwnd ? Side::Left : Side::Right);
            return true;
        }
        for (int n = 1; n <= 3; ++n) {
            if (focus != buttons_[static_cast<size_t>(n)])
                continue;
            // Clicked on release, and only where it went down: the Enter that starts a run moves
            // the focus to STOP, and must not stop it too.
            if (down) {
                enterPressedOn_ = focus;
            } else if (enterPressedOn_ == focus) {
                // Cleared before the click, whose handler may move the focus, so one press gives
                // one click.
                enterPressedOn_ = nullptr;
                Clicked(n);
            }
            return true;
        }
        return false;
    }
    return false;
}

std::string Win32Form1::ListDirectory(Side side) const {
    return List(side).Directory();
}

void Win32Form1::MoveList(Side side, const std::string& dir) {
    List(side).SetDirectory(dir);
}

// An IOError from SetDrive passes to the caller, and the list stays where it was; ShowDriveOfList
// can then set the box back to match it.
void Win32Form1::MoveListToChosenDrive(Side side) {
    List(side).SetDrive(Drive(side).Drive());
}

void Win32Form1::ShowDriveOfList(Side side) {
    Drive(side).ShowDriveOf(List(side).Directory());
}

bool Win32Form1::CountFirstTicked() const {
    return SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string Win32Form1::EditText(int n) const {
    return WindowText(edits_[static_cast<size_t>(n)]);
}

void Win32Form1::SetEditText(int n, const std::string& text) {
    HWND edit = edits_[static_cast<size_t>(n)];
    const std::wstring wide = Utf16(text);
    SetWindowTextW(edit, wide.c_str());
    // Paints the box at once instead of waiting for the message loop, so the text shows even if
    // the caller goes on working.
    UpdateWindow(edit);
}

void Win32Form1::SetGaugeProgress(int percent) {
    gauge_.SetProgress(percent);
}

void Win32Form1::SetGaugeMaxValue(int maxValue) {
    gauge_.SetMaxValue(maxValue);
}

void Win32Form1::EnableCompareButtons(bool enabled) {
    EnableWindow(buttons_[1], enabled);
    EnableWindow(buttons_[2], enabled);
}

void Win32Form1::SetLogBoxesReadOnly(bool readOnly) {
    // ES_READONLY also gives them the arrow, as over every box that cannot be typed into.
    for (const int n : {1, 4})
        SendMessageW(edits_[static_cast<size_t>(n)], EM_SETREADONLY, readOnly, 0);
}

void Win32Form1::FocusButton(int n) {
    SetFocus(buttons_[static_cast<size_t>(n)]);
}

bool Win32Form1::ButtonFocused(int n) const {
    return GetFocus() == buttons_[static_cast<size_t>(n)];
}

void Win32Form1::SetEditHint(int n, const std::string& hint) {
    // The box's tool in the window's tooltip, made at the first hint and taken away while empty.
    TOOLINFOW tool{};
    // The tooltip knows a tool by hwnd and uId together, so both are set before the delete.
    // Deleting first means a changed hint replaces the old one instead of adding a second tool;
    // with no tool there yet, the delete does nothing.
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(edits_[static_cast<size_t>(n)]);
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (hint.empty())
        return;
    std::wstring text = Utf16(hint);
    // uId holds a window handle rather than a rectangle's id, and the tooltip watches that
    // window's mouse messages itself, so nothing needs to be relayed to it.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Form1::SetBusyPointer(bool busy) {
    busy_ = busy;
    // WM_SETCURSOR comes only when the mouse moves, so the pointer is changed here at once; busy_
    // keeps it right on later moves.
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Form1::StartRefresh() {
    // Starting again while the timer runs replaces it, as the id is the same, so there are never
    // two. The interval is worked out at each start.
    SetTimer(hwnd_, RefreshTimer, RefreshInterval(hwnd_), nullptr);
}

void Win32Form1::StopRefresh() {
    // Without a window, KillTimer would look for a timer of the thread instead.
    if (hwnd_ != nullptr)
        KillTimer(hwnd_, RefreshTimer);
}

void Win32Form1::ShowErrorBox(const std::string& description) {
    // A message box shows plain text; what the description names is escaped as on a terminal,
    // so that no name can break its line.
    const std::wstring text = Utf16(ScreenText(description));
    // The box runs its own message loop until it is closed: timer messages still reach Handle
    // meanwhile, so ApplyPublished can run before this returns.
    MessageBoxW(hwnd_, text.c_str(), Caption().c_str(), MB_OK | MB_ICONERROR);
}

void Win32Form1::ShowTaskProgress(const TaskProgress& progress) {
    taskbar_->Show(progress); // a shell without a taskbar shows none: nothing to do then
}

// However long the run took: a window behind others says nothing else of its end.
void Win32Form1::AnnounceRunEnd(const RunEnd&) {
    taskbar_->FlashUnlessInFront();
}
