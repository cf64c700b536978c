#pragma once

#include "app/Form1.h"
#include "app/win32/Win32Controls.h"
#include "app/win32/Win32Taskbar.h"
#include "app/win32/Win32WindowThread.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

// The program's window on Win32: the standard controls at their places, scaled to the monitor's
// dots per inch, forwarding their events to the window's handlers (Form); the menu bar from the
// menu's table in the window's frame, so that the form's client area is as it always was; the
// status line below the form, the window taller by its height.
class Win32Form1 : public Form1Controls {
public:
    // Keeps the window's settings at settingsPath ("" for none).
    explicit Win32Form1(const std::string& settingsPath);
    // Stops a run that is still going and waits until its worker has gone.
    ~Win32Form1() override;
    Win32Form1(const Win32Form1&) = delete;
    Win32Form1& operator=(const Win32Form1&) = delete;

    TForm1& Form() { return form_; }
    HWND Handle() const { return hwnd_; }
    // Shows the window centred on its monitor, the focus in DirectoryListBox1.
    void Show(int showCommand);
    // The window's keys before the control with the focus sees them: Tab and Shift+Tab in the tab
    // order, Esc as STOP, Enter on a button or a directory list. True when the message is taken.
    bool TakeKey(const MSG& msg);

    // Form1Controls.
    std::string ListDirectory(Side side) const override;
    void MoveList(Side side, const std::string& dir) override;
    void MoveListToChosenDrive(Side side) override;
    void ShowDriveOfList(Side side) override;
    bool CountFirstTicked() const override;
    std::string EditText(int n) const override;
    void SetEditText(int n, const std::string& text) override;
    void SetEditHint(int n, const std::string& hint) override;
    void SetGaugeProgress(int percent) override;
    void SetGaugeMaxValue(int maxValue) override;
    void EnableCompareButtons(bool enabled) override;
    void SetLogBoxesReadOnly(bool readOnly) override;
    void FocusButton(int n) override;
    bool ButtonFocused(int n) const override;
    void SetBusyPointer(bool busy) override;
    void StartRefresh() override;
    void StopRefresh() override;
    void ShowErrorBox(const std::string& description) override;
    void ShowStatus(const StatusLine& status) override;
    bool ShowRulesDialog(RulesFields& fields) override;
    std::string OpenDocument(const std::string& path) override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void CloseWindow() override;
    void ShowTaskProgress(const TaskProgress& progress) override;
    void AnnounceRunEnd(const RunEnd& end) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void CreateHints();
    void SetInitialContents();
    // Fonts, places and sizes for dpi, and the window's size around its client area.
    void Layout(UINT dpi);
    void MakeFonts(UINT dpi);
    void Command(int id, int code, HWND control);
    // The menu bar from the table, and an item chosen in it; the check marks as a menu opens.
    HMENU CreateMenuBar();
    bool MenuCommand(int id);
    void MarkMenu(HMENU menu);
    // The two lines of the status bar, and their place and font at dpi; the height of one.
    void CreateStatusLine();
    int PlaceStatusLine(UINT dpi);
    // The line's parts: as much room for how the run ended as its text needs, within bounds.
    void FitStatusParts(const std::string& run);
    void Clicked(int button); // 1, 2 or 3, as its handler
    void ListChosen(Side side);
    // A character typed in a list or a drive box: true when one of them took it.
    bool TakeTyped(const MSG& msg);
    void DrawButton(const DRAWITEMSTRUCT& item);
    HBRUSH StaticColours(HDC dc, HWND control);
    HWND Named(const std::string& name) const;
    DirectoryListBox& List(Side side) { return side == Side::Left ? list1_ : list2_; }
    const DirectoryListBox& List(Side side) const { return side == Side::Left ? list1_ : list2_; }
    DriveComboBox& Drive(Side side) { return side == Side::Left ? drive1_ : drive2_; }

    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    DirectoryListBox list1_, list2_;
    DriveComboBox drive1_, drive2_;
    Gauge gauge_;
    std::array<HWND, 18> edits_{};  // Edit1 to Edit17 at their numbers
    std::array<HWND, 18> labels_{}; // Label1 to Label17
    std::array<HWND, 4> buttons_{}; // Button1 to Button3
    HWND checkBox_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND statusRun_ = nullptr;  // how the last run ended | the rules in force
    HWND statusNote_ = nullptr; // a note on the settings, or on the last run's lines
    HFONT windowFont_ = nullptr, labelFont_ = nullptr, compareFont_ = nullptr, stopFont_ = nullptr,
          statusFont_ = nullptr;
    HBRUSH background_ = nullptr;
    ShellIcons icons_;
    bool busy_ = false;
    HWND enterPressedOn_ = nullptr; // the button Enter went down on
    HWND focusBeforeDeactivation_ = nullptr;
    std::unique_ptr<Win32Taskbar> taskbar_; // once the window exists
    Win32WindowThread windowThread_;
    TForm1 form_; // after the window thread it uses
};
