// The window's controls as Win32 draws them, built from the form's table: places and sizes
// scaled to the monitor, texts, fonts, colours, hints, and the compare buttons drawn by hand.

#include "app/Form1Layout.h"
#include "app/win32/Win32Form1.h"
#include "platform/utf16.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Each base plus a control's number in the form is its id: edits are 1001 to 1017, labels 1101 to
// 1117, buttons 1201 to 1203. StaticColours and DrawButton work from the id, so the ranges must
// not meet.
constexpr int ButtonId = 1200;
constexpr int EditId = 1000;
constexpr int LabelId = 1100;
constexpr int ListId = 1300;
constexpr int DriveId = 1310;
constexpr int GaugeId = 1320;
constexpr int CheckBoxId = 1330;

// The scalable twin of "MS Sans Serif", whose own bitmaps do not scale with the screen.
constexpr const wchar_t* FaceName = L"Microsoft Sans Serif";
// The status line's text: the size of the system's own status and menu texts.
constexpr int StatusTextPixels = 12;

// The negative height asks for the size of the characters themselves, without the leading above
// them. The caller owns the font and must delete it, as MakeFonts does.
HFONT Face(int pixels, bool bold, UINT dpi) {
    return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, FaceName);
}

COLORREF ColourOf(form::Colour c) {
    return RGB(c.red, c.green, c.blue);
}

// The control starts with no size; Layout gives it its place and font. For a child window the menu
// argument carries the control's id, which is why the number is cast to a menu handle.
HWND Child(HWND parent, const wchar_t* kind, const std::string& text, DWORD style, int id) {
    return CreateWindowExW(0, kind, Utf16(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void Place(HWND hwnd, form::Rect r, UINT dpi) {
    MoveWindow(hwnd, Scaled(r.left, dpi), Scaled(r.top, dpi), Scaled(r.width, dpi),
               Scaled(r.height, dpi), TRUE);
}

// Text drawn with a dark rim one pixel wide, so that a light caption reads on a light face.
void DrawOutlinedText(HDC dc, const std::wstring& text, RECT r, COLORREF colour) {
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    SetTextColor(dc, RGB(0, 0, 0));
    // Eight black copies, one for each neighbouring pixel, make the rim; the coloured text must
    // come last to lie on top. The caller has set a transparent background, or each copy would
    // blot out the ones before it.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            RECT shifted = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shifted, format);
        }
    }
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

} // namespace

// Needs hwnd_ and leaves the controls without place or font, so Layout must follow. The arrays are
// indexed by the form's own numbers, from 1, so that Named can look a control up by the number in
// its name.
void Win32Form1::CreateControls() {
    // Created in tab order, which is also the order Windows gives the focus in.
    list1_.Create(hwnd_, ListId + 1);
    drive1_.Create(hwnd_, DriveId + 1);
    list2_.Create(hwnd_, ListId + 2);
    drive2_.Create(hwnd_, DriveId + 2);
    // BS_OWNERDRAW makes Windows ask the parent to paint these buttons, which DrawButton does.
    const DWORD button = WS_TABSTOP | BS_OWNERDRAW;
    buttons_[1] = Child(hwnd_, L"BUTTON", form::Button1.caption, button, ButtonId + 1);
    for (const form::Box& box : form::Boxes) {
        DWORD style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (box.readOnly ? ES_READONLY : 0);
        edits_[static_cast<size_t>(box.n)] = Child(hwnd_, L"EDIT", "", style, EditId + box.n);
    }
    buttons_[2] = Child(hwnd_, L"BUTTON", form::Button2.caption, button, ButtonId + 2);
    checkBox_ =
        Child(hwnd_, L"BUTTON", form::CheckBox1Caption, WS_TABSTOP | BS_AUTOCHECKBOX, CheckBoxId);
    buttons_[3] = Child(hwnd_, L"BUTTON", form::Button3.caption, button, ButtonId + 3);
    gauge_.Create(hwnd_, GaugeId);
    for (const form::Label& label : form::Labels)
        labels_[static_cast<size_t>(label.n)] = Child(
            hwnd_, L"STATIC", label.caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, LabelId + label.n);
}

// Must run after CreateControls, because Named hands out the window handles stored there.
void Win32Form1::CreateHints() {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    for (const form::Hint& hint : form::Hints) {
        std::wstring text = Utf16(hint.text);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND says that uId is a window handle rather than a number, and TTF_SUBCLASS
        // lets the tooltip watch that window's mouse messages by itself, with no relaying from
        // here.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(Named(hint.control));
        tool.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// A null handle means that no font has been made yet. On later calls the old fonts are deleted
// here, so the controls that hold them must be given the new ones, which Layout and
// PlaceStatusLine do.
void Win32Form1::MakeFonts(UINT dpi) {
    for (HFONT font : {windowFont_, labelFont_, compareFont_, stopFont_, statusFont_})
        if (font != nullptr)
            DeleteObject(font);
    windowFont_ = Face(form::TextPixels, false, dpi);
    statusFont_ = Face(StatusTextPixels, false, dpi);
    labelFont_ = Face(form::TextPixels, true, dpi);
    compareFont_ = Face(form::CompareCaptionPixels, true, dpi);
    stopFont_ = Face(form::StopCaptionPixels, true, dpi);
}

// Can run again for another dpi. dpi_ and the fonts must be set before the rest, because
// PlaceStatusLine measures with statusFont_ and, through FitStatusParts, reads dpi_, as DrawButton
// does later.
void Win32Form1::Layout(UINT dpi) {
    dpi_ = dpi;
    MakeFonts(dpi);
    const auto font = [](HWND hwnd, HFONT f) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    };
    Place(list1_.hwnd, form::DirectoryListBox1, dpi);
    Place(list2_.hwnd, form::DirectoryListBox2, dpi);
    for (HWND list : {list1_.hwnd, list2_.hwnd}) {
        font(list, windowFont_);
        SendMessageW(list, LB_SETITEMHEIGHT, 0, Scaled(form::ListItemHeight, dpi));
    }
    // A drop-down's height is that of its open list; the closed box is as high as its field.
    for (auto [drive, place] : {std::pair{drive1_.hwnd, form::DriveComboBox1},
                                std::pair{drive2_.hwnd, form::DriveComboBox2}}) {
        font(drive, windowFont_);
        // The height given includes eight list rows on top of the closed box, which is the space
        // the list opens into.
        MoveWindow(drive, Scaled(place.left, dpi), Scaled(place.top, dpi), Scaled(place.width, dpi),
                   Scaled(place.height + 8 * form::ListItemHeight, dpi), TRUE);
        // Item -1 is the closed field, set 6 pixels less high than its place in the table; item 0,
        // below, stands for the rows of the list.
        SendMessageW(drive, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                     Scaled(place.height, dpi) - 6);
        SendMessageW(drive, CB_SETITEMHEIGHT, 0, Scaled(form::ListItemHeight, dpi));
    }
    Place(gauge_.hwnd, form::Gauge1, dpi);
    for (const form::Box& box : form::Boxes) {
        Place(edits_[static_cast<size_t>(box.n)], box.place, dpi);
        font(edits_[static_cast<size_t>(box.n)], windowFont_);
    }
    for (const form::Label& label : form::Labels) {
        Place(labels_[static_cast<size_t>(label.n)],
              {label.left, label.top, label.width, form::LabelHeight}, dpi);
        font(labels_[static_cast<size_t>(label.n)], labelFont_);
    }
    // DrawButton picks the font for button 3 by the same test, so a change here needs the same
    // change there.
    for (const form::Button* b : {&form::Button1, &form::Button2, &form::Button3}) {
        Place(buttons_[static_cast<size_t>(b->n)], b->place, dpi);
        font(buttons_[static_cast<size_t>(b->n)], b->n == 3 ? stopFont_ : compareFont_);
    }
    Place(checkBox_, form::CheckBox1, dpi);
    font(checkBox_, labelFont_);
    if (tooltip_ != nullptr)
        font(tooltip_, windowFont_);

    // The form's client area as it always was, and the status line's two lines below it; the
    // menu bar is in the frame.
    const int statusLine = PlaceStatusLine(dpi);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
    RECT client = {0, 0, Scaled(form::ClientWidth, dpi),
                   Scaled(form::ClientHeight, dpi) + 2 * statusLine};
    const RECT window = WindowRectAround(client, style, exStyle, dpi, GetMenu(hwnd_) != nullptr);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

HWND Win32Form1::Named(const std::string& name) const {
    // The number after the kind, or 0 when the name starts otherwise or no digits follow. "Edit12"
    // gives 12 and so edits_[12], while "Edit18" fails its range test, matches nothing further
    // down and ends at null.
    const auto number = [&](const char* kind) {
        return name.starts_with(kind) ? std::atoi(name.c_str() + std::strlen(kind)) : 0;
    };
    if (name == "DirectoryListBox1")
        return list1_.hwnd;
    if (name == "DirectoryListBox2")
        return list2_.hwnd;
    if (name == "DriveComboBox1")
        return drive1_.hwnd;
    if (name == "DriveComboBox2")
        return drive2_.hwnd;
    if (name == "CheckBox1")
        return checkBox_;
    if (int n = number("Edit"); n >= 1 && n <= 17)
        return edits_[static_cast<size_t>(n)];
    if (int n = number("Button"); n >= 1 && n <= 3)
        return buttons_[static_cast<size_t>(n)];
    if (int n = number("Label"); n >= 1 && n <= 17)
        return labels_[static_cast<size_t>(n)];
    return nullptr;
}

// Windows asks for a read-only edit's colours with the same message as for a label's, so the id
// tells them apart. The caller must not delete the brush: one is the system's, the other is kept
// in background_ for the next call.
HBRUSH Win32Form1::StaticColours(HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    if (id > EditId && id <= EditId + 17) { // a read-only box: the system's window colours
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    // Labels and the check box: bold white on the window's grey.
    SetTextColor(dc, ColourOf(form::LabelText));
    SetBkColor(dc, ColourOf(form::Background));
    return background_;
}

void Win32Form1::DrawButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const int n = static_cast<int>(item.CtlID) - ButtonId;
    const std::wstring caption = Utf16(n == 1   ? form::Button1.caption
                                       : n == 2 ? form::Button2.caption
                                                : form::Button3.caption);
    if (pushed)
        OffsetRect(&r, 1, 1);
    SelectObject(dc, n == 3 ? stopFont_ : compareFont_);
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (disabled) { // engraved grey, as the system draws a disabled caption
        // The light copy goes down first, a pixel lower and to the right, so that the grey one
        // covers all but its edge.
        RECT light = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &light, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, format);
    } else if (n == 3) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, format);
    } else {
        DrawOutlinedText(dc, caption, r, ColourOf(form::CompareCaption));
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
        // Taken from the item again, not from r, so that the focus mark stays still while the
        // button is pushed. DrawFocusRect inverts pixels, so a second call on the same place would
        // remove it.
        RECT focus = item.rcItem;
        InflateRect(&focus, -Scaled(4, dpi_), -Scaled(4, dpi_));
        DrawFocusRect(dc, &focus);
    }
}
