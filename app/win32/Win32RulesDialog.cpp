/*
 * Builds a dialog box in memory from the table of rules, runs it modally and carries values
 * between its controls and a RulesFields. Show writes the Template and starts the dialog;
 * DialogProc finds the object again and hands messages to Handle, which fills the controls through
 * Write at the start and passes commands to Command. A rule's place in RuleRows gives its
 * control's id, and building, reading and writing all rely on that. After construction fields_
 * changes only in Ok, once CheckRules finds no error, so Cancel leaves the rules as they were.
 */
#include "app/win32/Win32RulesDialog.h"

#include "platform/utf16.h"

#include <commctrl.h>

#include <iterator>
#include <string>

namespace {

// The controls' numbers: each rule's at RuleId plus its row, the presets' at PresetId plus theirs.
constexpr int RuleId = 3000;
// Rule ids start at 3000, so the table has room for 100 rows before they would run into this one;
// the presets have the same room below ErrorId.
constexpr int PatternId = 3100; // the box a pattern is typed in
constexpr int ListId = 3101;
constexpr int AddId = 3102;
constexpr int RemoveId = 3103;
constexpr int PresetId = 3200;
constexpr int ErrorId = 3300;
constexpr int NoId = -1;

// The system's own window classes, by the numbers a dialog template names them with.
constexpr WORD ButtonClass = 0x0080, EditClass = 0x0081, StaticClass = 0x0082,
               ListBoxClass = 0x0083;

// Sizes in dialog units.
constexpr short Width = 360;
constexpr short Margin = 7;
constexpr short FieldLeft = 112;
constexpr short ExplanationHeight = 9; // one line

// A dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items) written word by word.
class Template {
public:
    explicit Template(const std::wstring& title) {
        const DWORD style =
            DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        Words({1, 0xFFFF}); // version 1 of the extended template
        Dword(0);           // help
        Dword(0);           // extended style
        Dword(style);
        // The number of items and the height are known only at the end, so their places are kept:
        // eight words come before the count, so count_ is 8 and height_ becomes 12.
        count_ = words_.size();
        Words({0, 0, 0, static_cast<WORD>(Width), 0}); // items, x, y, width, height (later)
        height_ = words_.size() - 1;
        Words({0, 0}); // no menu, the dialog's own class
        Text(title);
        Words({8, FW_NORMAL, 0}); // 8 points, regular, not italic, the default character set
        Text(L"MS Shell Dlg");
    }

    void Item(WORD kind, int id, DWORD style, short x, short y, short cx, short cy,
              const std::wstring& text = L"") {
        while (words_.size() % 2 != 0) // each item starts on a DWORD
            words_.push_back(0);
        Dword(0); // help
        Dword(0); // extended style
        Dword(WS_CHILD | style);
        Words({static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(cx),
               static_cast<WORD>(cy)});
        Dword(static_cast<DWORD>(id));
        Words({0xFFFF, kind});
        Text(text);
        Words({0}); // no creation data
        ++words_[count_];
    }

    // The pointer leads into words_, so the Template must outlive its use and take no more items
    // afterwards.
    const DLGTEMPLATE* Finish(short height) {
        words_[height_] = static_cast<WORD>(height);
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
    }

private:
    void Words(std::initializer_list<WORD> words) { words_.insert(words_.end(), words); }
    void Dword(DWORD d) { Words({LOWORD(d), HIWORD(d)}); }
    void Text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
    size_t count_ = 0;  // where the number of items is
    size_t height_ = 0; // where the dialog's height is
};

std::wstring Wide(const char* text) {
    return Utf16(text);
}

// Item does not add WS_VISIBLE by itself; the error line leaves it out and stays hidden until Ok
// shows it.
constexpr DWORD Visible = WS_VISIBLE;
constexpr DWORD Label = Visible | SS_LEFT;
constexpr DWORD Explanation = Visible | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD Push = Visible | WS_TABSTOP | BS_PUSHBUTTON;

// The member pointer that is set decides the kind of control, and the list is what remains. y
// moves on past the rule: 12 + 12 = 24 units for a check box, 14 + 12 = 26 for a text box, 16 + 46
// + 12 = 74 for the list.
void AddRule(Template& t, const RuleRow& row, int id, short& y) {
    // Under the check box's text, and for a box under its caption: the whole width for the line.
    const short explanationLeft = Margin + 12;
    if (row.tick != nullptr) {
        t.Item(ButtonClass, id, Visible | WS_TABSTOP | BS_AUTOCHECKBOX, Margin, y,
               Width - 2 * Margin, 10, Wide(row.caption));
        y += 12;
    } else if (row.text != nullptr) {
        t.Item(StaticClass, NoId, Label, Margin, y + 2, FieldLeft - Margin - 4, 8,
               Wide(row.caption));
        t.Item(EditClass, id, Visible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, FieldLeft, y, 90,
               12);
        y += 14;
    } else {
        // The caption names the box a pattern is typed in, which Enter or Add puts in the list.
        t.Item(StaticClass, NoId, Label, Margin, y + 2, FieldLeft - Margin - 4, 8,
               Wide(row.caption));
        t.Item(EditClass, PatternId, Visible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, FieldLeft,
               y, 150, 12);
        t.Item(ButtonClass, AddId, Push, FieldLeft + 156, y, 58, 14, Wide(AddPatternCaption));
        y += 16;
        t.Item(ListBoxClass, id,
               Visible | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
               FieldLeft, y, 150, 44);
        t.Item(ButtonClass, RemoveId, Push, FieldLeft + 156, y, 58, 14, Wide(RemovePatternCaption));
        y += 46;
    }
    t.Item(StaticClass, NoId, Explanation, explanationLeft, y, Width - explanationLeft - Margin,
           ExplanationHeight, Wide(row.explanation));
    y += ExplanationHeight + 3;
}

std::string Text(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return Utf8(text);
}

} // namespace

bool Win32RulesDialog::Show(HWND owner) {
    Template t(Wide(RulesDialogCaption));
    short y = Margin;
    t.Item(StaticClass, NoId, Label, Margin, y + 3, 30, 8, Wide(PresetsCaption));
    short x = Margin + 32;
    for (size_t i = 0; i < std::size(Presets); ++i) {
        // The buttons stand side by side with 4 units between them: the first at 39, the second at
        // 39 + 96 + 4 = 139, the third at 139 + 84 + 4 = 227.
        const short width = i == 0 ? 96 : i == 1 ? 84 : 70;
        t.Item(ButtonClass, PresetId + static_cast<int>(i), Push, x, y, width, 14,
               Wide(Presets[i].caption));
        x += width + 4;
    }
    y += 22;
    for (size_t i = 0; i < std::size(RuleRows); ++i)
        AddRule(t, RuleRows[i], RuleId + static_cast<int>(i), y);
    t.Item(StaticClass, ErrorId, SS_LEFT | SS_NOPREFIX, Margin, y, Width - 2 * Margin, 17);
    y += 20;
    t.Item(ButtonClass, IDOK, Visible | WS_TABSTOP | BS_DEFPUSHBUTTON, Width - Margin - 108, y, 50,
           14, L"OK");
    t.Item(ButtonClass, IDCANCEL, Push, Width - Margin - 50, y, 50, 14, L"Cancel");
    y += 14 + Margin;
    const INT_PTR answer =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Finish(y), owner,
                                &Win32RulesDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return answer == IDOK;
}

INT_PTR CALLBACK Win32RulesDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32RulesDialog*>(lParam);
        // Must come before Handle gets this message, because Write looks the controls up through
        // hwnd_.
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    }
    auto* self = reinterpret_cast<Win32RulesDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, while no object is
    // stored yet; FALSE leaves them to the dialog manager.
    return self != nullptr ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR Win32RulesDialog::Handle(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Write(fields_);
        return TRUE; // the focus on the first control
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void Win32RulesDialog::Command(int id, int code) {
    if (id == IDOK) {
        // Enter in the pattern's box puts the pattern in the list; elsewhere it is OK.
        const HWND pattern = GetDlgItem(hwnd_, PatternId);
        // With a pattern typed, the first Enter adds it and empties the box, keeping the focus
        // there, so a second Enter goes on to Ok.
        if (GetFocus() == pattern && GetWindowTextLengthW(pattern) > 0)
            return AddPattern();
        return Ok();
    }
    if (id == IDCANCEL)
        EndDialog(hwnd_, IDCANCEL);
    else if (id == AddId && code == BN_CLICKED)
        AddPattern();
    else if (id == RemoveId && code == BN_CLICKED)
        RemovePattern();
    else if (id >= PresetId && id < PresetId + static_cast<int>(std::size(Presets)) &&
             code == BN_CLICKED) {
        // Starts from what the controls show now, not from fields_, so changes not yet confirmed
        // survive wherever the preset leaves them alone. fields_ itself waits for Ok.
        RulesFields fields = Read();
        ApplyPreset(Presets[id - PresetId], fields);
        Write(fields);
    }
}

// A pattern still in the typing box is not collected, only those already in the list, in their
// order there.
RulesFields Win32RulesDialog::Read() const {
    RulesFields fields;
    for (const RuleRow& row : RuleRows) {
        const HWND control = Control(row);
        if (row.text != nullptr) {
            fields.*row.text = Text(control);
        } else if (row.tick != nullptr) {
            fields.*row.tick = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        } else {
            const auto count = SendMessageW(control, LB_GETCOUNT, 0, 0);
            for (LRESULT item = 0; item < count; ++item) {
                // LB_GETTEXTLEN leaves out the closing zero that LB_GETTEXT writes, hence the one
                // more.
                std::wstring text(
                    static_cast<size_t>(SendMessageW(control, LB_GETTEXTLEN, item, 0)) + 1, L'\0');
                text.resize(static_cast<size_t>(SendMessageW(
                    control, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()))));
                (fields.*row.list).push_back(Utf8(text));
            }
        }
    }
    return fields;
}

void Win32RulesDialog::Write(const RulesFields& fields) {
    for (const RuleRow& row : RuleRows) {
        const HWND control = Control(row);
        if (row.text != nullptr) {
            SetWindowTextW(control, Utf16(fields.*row.text).c_str());
        } else if (row.tick != nullptr) {
            SendMessageW(control, BM_SETCHECK, fields.*row.tick ? BST_CHECKED : BST_UNCHECKED, 0);
        } else {
            // Write also runs after a preset, and without the reset the old patterns would stay
            // above the new ones.
            SendMessageW(control, LB_RESETCONTENT, 0, 0);
            for (const std::string& pattern : fields.*row.list)
                SendMessageW(control, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Utf16(pattern).c_str()));
        }
    }
}

// The index comes from the row's address, so row must be an element of RuleRows itself, never a
// copy: the third one, at index 2, gives id 3002.
HWND Win32RulesDialog::Control(const RuleRow& row) const {
    return GetDlgItem(hwnd_, RuleId + static_cast<int>(&row - RuleRows));
}

void Win32RulesDialog::AddPattern() {
    const HWND pattern = GetDlgItem(hwnd_, PatternId);
    const std::wstring text = Utf16(Text(pattern));
    const HWND list = Control(*RuleRowOf("Exclude"));
    if (!text.empty()) {
        const auto at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    SetWindowTextW(pattern, L"");
    // WM_NEXTDLGCTL, unlike SetFocus, also keeps the dialog manager's mark of the default button
    // right.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pattern), TRUE);
}

void Win32RulesDialog::RemovePattern() {
    const HWND list = Control(*RuleRowOf("Exclude"));
    const auto at = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        return;
    const auto left = SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    // left is the number of rows still there. The selection stays at the same index or moves to
    // the new last row: removing index 2 of three rows leaves two, so index 1 is selected. An
    // emptied list gets no selection.
    if (left > 0)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at < left ? at : left - 1), 0);
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
}

void Win32RulesDialog::Ok() {
    const RulesFields fields = Read();
    const RulesCheck check = CheckRules(fields);
    if (check.errors.empty()) {
        fields_ = fields;
        EndDialog(hwnd_, IDOK);
        return;
    }
    // Only the first error is shown; the next one appears when OK is pressed again after a
    // correction. first.row must point into RuleRows, since Control works from its address.
    const FieldError& first = check.errors.front();
    const HWND error = GetDlgItem(hwnd_, ErrorId);
    SetWindowTextW(error, Utf16(first.message).c_str());
    ShowWindow(error, SW_SHOW);
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(*first.row)), TRUE);
}
