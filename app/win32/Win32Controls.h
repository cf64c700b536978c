#pragma once

// The window's own controls on Win32: the directory list and the drive box (both owner-drawn,
// with the shell's folder and drive icons) and the gauge. The form places them and forwards
// their messages here.

#include "app/TypeAhead.h"
#include "core/GaugeRange.h"

#include <windows.h>

#include <string>
#include <vector>

// Pixels at 96 dots per inch, at dpi.
inline int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// The window rectangle around a client area of that size, for the window's styles at dpi, with a
// menu bar of one line in the frame or none.
RECT WindowRectAround(RECT client, DWORD style, DWORD exStyle, UINT dpi, bool menu);

// The shell's small icons the lists and drive boxes draw, loaded once.
struct ShellIcons {
    HICON folderOpen = nullptr;
    HICON folderClosed = nullptr;
    HICON driveFixed = nullptr;
    HICON driveRemovable = nullptr;
    HICON driveCd = nullptr;
    HICON driveNet = nullptr;
    HICON driveRam = nullptr;
    ShellIcons();
    ~ShellIcons();
    ShellIcons(const ShellIcons&) = delete;
    ShellIcons& operator=(const ShellIcons&) = delete;
};

// The drive letter of a full path ("C:\..."), upper case; 0 for a path on no drive.
wchar_t DriveOf(const std::string& path);

// The path from the drive's root down to one directory, followed by that directory's
// subdirectories in the order a user expects; double-click or Enter on an item moves there, a
// letter typed only moves the highlight.
class DirectoryListBox {
public:
    HWND hwnd = nullptr;

    void Create(HWND parent, int id);
    // The directory shown: "C:\" for a root, else without a trailing "\".
    const std::string& Directory() const { return directory_; }
    // Moves to dir ("." and ".." taken by name, a relative one from the current directory);
    // nothing when dir is the directory shown. Throws IOError and stays when dir cannot be
    // entered; a directory whose contents cannot be read shows no subdirectories. Remembers dir
    // as the last directory a list showed on its drive.
    void SetDirectory(const std::string& dir);
    // Moves to a drive: nothing when the directory shown is on it; else to the last directory a
    // list showed there, else the drive's current directory as the process has it, else its
    // root. Throws IOError like SetDirectory.
    void SetDrive(wchar_t letter);
    // The user chose the selected item: moves there. False, after showing the error box, when
    // it cannot be entered; false too when it is the directory shown.
    bool EnterSelected(const std::wstring& errorCaption);
    // A character typed (UTF-8): moves the highlight as TypeAhead says, and nothing else.
    void Typed(const std::string& character);

    void Draw(const DRAWITEMSTRUCT& item, const ShellIcons& icons, UINT dpi) const;

private:
    struct Item {
        std::string path;  // full path, as the walk would give it
        std::wstring text; // as shown
        int level;
        bool open; // on the way to the directory shown, or that directory itself
    };
    void Rebuild();

    std::string directory_;
    std::vector<Item> items_;
    TypeAhead typing_;
};

// The drives present, each as its letter (upper case) with its icon and label.
class DriveComboBox {
public:
    HWND hwnd = nullptr;

    void Create(HWND parent, int id);
    // Lists the drives present now, keeping the chosen one where it is still there.
    void Fill();
    // The letter of the chosen drive; 0 when none is.
    wchar_t Drive() const;
    // Selects the drive that holds dir. Raises no change.
    void ShowDriveOf(const std::string& dir);
    // A character typed (UTF-8): selects the drive TypeAhead says, or highlights it in the open
    // list; true when the selection or the highlight moved. Raises no change.
    bool Typed(const std::string& character);

    void Draw(const DRAWITEMSTRUCT& item, const ShellIcons& icons, UINT dpi) const;

private:
    struct Item {
        wchar_t letter;
        UINT type; // GetDriveTypeW
        std::wstring text;
    };
    std::vector<Item> items_;
    TypeAhead typing_;
};

// A vertical bar that fills from the bottom, aqua on white, with the percentage done written in
// its middle.
class Gauge {
public:
    HWND hwnd = nullptr;

    static void Register();
    void Create(HWND parent, int id);
    void SetMaxValue(int value);
    // Repaints only when the percentage shown changes.
    void SetProgress(int value);
    int PercentDone() const { return range_.PercentDone(); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Changed(int oldPercent);

    GaugeRange range_;
};
