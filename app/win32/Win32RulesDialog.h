#pragma once

#include "app/RulesDialog.h"

#include <windows.h>

#include <vector>

// The Comparison Rules dialog on Win32, a dialog box built in memory from the rules' table: each
// rule with its caption and its explanation, the exclusion patterns in a list with a box to type
// one and Add and Remove, the presets, OK and Cancel. The dialog manager gives it Tab, the access
// keys, Enter for OK (Add while a pattern is typed) and Esc for Cancel. OK takes the rules only
// when every field can be taken; else it says what is wrong, and the field has the focus.
class Win32RulesDialog {
public:
    explicit Win32RulesDialog(const RulesFields& fields) : fields_(fields) {}
    // Modal over owner; true for OK, with Fields() as the user left them.
    bool Show(HWND owner);
    const RulesFields& Fields() const { return fields_; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id, int code);
    // The rule's box, check box or list.
    HWND Control(const RuleRow& row) const;
    RulesFields Read() const;
    void Write(const RulesFields& fields);
    void AddPattern();
    void RemovePattern();
    void Ok();

    RulesFields fields_;
    HWND hwnd_ = nullptr;
};
