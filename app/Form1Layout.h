#pragma once

// The window's form, for every front-end: each control's place and size in pixels at 96 dots per
// inch (relative to the client area), its caption, hint and character height, and the tab order.
// A front-end scales the pixels to its screen and draws the controls in its own toolkit.

#include "core/Counters.h"

#include <cstddef>

namespace form {

struct Rect {
    int left, top, width, height;
};

inline constexpr const char* Caption = "TALVO Ver 2.0a";
inline constexpr int ClientWidth = 632;
inline constexpr int ClientHeight = 453;

// Character heights in pixels, and the colours as red, green, blue.
inline constexpr int TextPixels = 10;           // the window, lists, boxes, labels, check box
inline constexpr int CompareCaptionPixels = 11; // FULL COMPARE and QUICK COMPARE, bold
inline constexpr int StopCaptionPixels = 16;    // STOP, bold
struct Colour {
    int red, green, blue;
};
inline constexpr Colour Background{128, 128, 128}; // the window's grey
inline constexpr Colour LabelText{255, 255, 255};  // labels and the check box caption, bold
inline constexpr Colour CompareCaption{255, 255, 0};
// The compare buttons' face: dark, so that their yellow captions stand out from it (about 7 to 1,
// where a light face gives barely 1 to 1). While a run lasts, when the buttons take no click,
// their captions turn grey.
inline constexpr Colour CompareFace{64, 64, 64};
inline constexpr Colour CompareCaptionDisabled{160, 160, 160};
inline constexpr Colour GaugeFilled{0, 255, 255};
inline constexpr Colour GaugeEmpty{255, 255, 255};
// The ring around the control that has the focus: white stands out from the window's grey by
// about 4 to 1, where the usual highlight blue would barely differ from it.
inline constexpr Colour FocusMark{255, 255, 255};

inline constexpr Rect DirectoryListBox1{7, 7, 282, 130};
inline constexpr Rect DriveComboBox1{7, 144, 306, 19};
inline constexpr Rect DirectoryListBox2{344, 7, 282, 130};
inline constexpr Rect DriveComboBox2{320, 144, 305, 19};
inline constexpr Rect Gauge1{296, 7, 41, 130};
inline constexpr int ListItemHeight = 16;

// The single-line boxes Edit1 to Edit17; the label beside each names it.
struct Box {
    int n;
    Rect place;
    const char* label;
    bool readOnly; // nothing can be typed, and the pointer over it is the arrow
};
inline constexpr Box Boxes[] = {
    {1, {64, 170, 225, 19}, "Log File:", false},
    {2, {88, 389, 225, 19}, "Current File:", true},
    {3, {123, 252, 98, 19}, "Last I/O Status:", true},
    {4, {408, 169, 217, 19}, "Error Log File:", false},
    {5, {123, 224, 98, 19}, CounterInBox(5)->caption, true},
    {6, {123, 279, 98, 19}, CounterInBox(6)->caption, true},
    {7, {527, 307, 98, 19}, CounterInBox(7)->caption, true},
    {8, {123, 197, 98, 19}, CounterInBox(8)->caption, true},
    {9, {470, 252, 155, 19}, CounterInBox(9)->caption, true},
    {10, {470, 197, 155, 19}, CounterInBox(10)->caption, true},
    {11, {527, 279, 98, 19}, CounterInBox(11)->caption, true},
    {12, {527, 334, 98, 19}, CounterInBox(12)->caption, true},
    {13, {123, 307, 98, 19}, CounterInBox(13)->caption, true},
    {14, {123, 334, 98, 19}, CounterInBox(14)->caption, true},
    {15, {527, 362, 98, 19}, CounterInBox(15)->caption, true},
    {16, {470, 224, 155, 19}, CounterInBox(16)->caption, true},
    {17, {123, 362, 98, 19}, CounterInBox(17)->caption, true},
};
inline constexpr const char* StatusBoxText = "OK"; // Edit3 before any error

// The static texts Label1 to Label17, 13 pixels high.
struct Label {
    int n;
    int left, top, width;
    const char* caption;
};
inline constexpr int LabelHeight = 13;
inline constexpr Label Labels[] = {
    {1, 7, 252, 92, "Last I/O Status:"},
    {2, 7, 173, 50, "Log File:"},
    {3, 7, 224, 65, CounterInBox(5)->caption},
    {4, 7, 279, 52, CounterInBox(6)->caption},
    {5, 324, 307, 84, CounterInBox(7)->caption},
    {6, 324, 252, 96, CounterInBox(9)->caption},
    {7, 7, 197, 64, CounterInBox(8)->caption},
    {8, 324, 197, 69, CounterInBox(10)->caption},
    {9, 324, 174, 81, "Error Log File:"},
    {10, 7, 392, 70, "Current File:"},
    {11, 324, 279, 172, CounterInBox(11)->caption},
    {12, 324, 334, 94, CounterInBox(12)->caption},
    {13, 7, 309, 61, CounterInBox(13)->caption},
    {14, 7, 334, 99, CounterInBox(14)->caption},
    {15, 324, 362, 124, CounterInBox(15)->caption},
    {16, 7, 362, 100, CounterInBox(17)->caption},
    {17, 324, 224, 70, CounterInBox(16)->caption},
};

// The push buttons, all 33 pixels high at the bottom.
struct Button {
    int n;
    Rect place;
    const char* caption;
    int captionPixels;
};
inline constexpr Button Button1{1, {352, 416, 273, 33}, "FULL COMPARE", CompareCaptionPixels};
inline constexpr Button Button2{2, {8, 416, 273, 33}, "QUICK COMPARE", CompareCaptionPixels};
inline constexpr Button Button3{3, {288, 416, 57, 33}, "STOP", StopCaptionPixels};

inline constexpr Rect CheckBox1{320, 392, 305, 17};
inline constexpr const char* CheckBox1Caption = "Count Files and Bytes Before Comparing";

// The tooltips; no other control has one.
struct Hint {
    const char* control;
    const char* text;
};
inline constexpr Hint Hints[] = {
    {"DirectoryListBox1", " HERE YOU SELECT WHICH DIRECTORY TO COMPARE ..."},
    {"DriveComboBox1", "DRIVE SELECTION"},
    {"DirectoryListBox2", " HERE YOU SELECT WHICH DIRECTORY TO COMPARE WITH ..."},
    {"DriveComboBox2", "DRIVE SELECTION"},
    {"Button1", "THIS COMPARES BYTES ..."},
    {"Edit1", "COMPARISON RESULTS ..."},
    {"Edit4", "COMPARISON ERRORS ... (NOT TOO MANY :-)"},
    {"Button2", "THIS COMPARES ONLY SIZES AND ATTRIBUTES ..."},
    {"CheckBox1", "CHECK THIS IF YOU WANT TO COUNT FILES BEFORE COMPARING ..."},
};

// The controls that take focus, in tab order; DirectoryListBox1 has it when the window shows.
inline constexpr const char* TabOrder[] = {"DirectoryListBox1",
                                           "DriveComboBox1",
                                           "DirectoryListBox2",
                                           "DriveComboBox2",
                                           "Button1",
                                           "Edit1",
                                           "Edit2",
                                           "Edit3",
                                           "Edit4",
                                           "Edit5",
                                           "Edit6",
                                           "Edit7",
                                           "Edit8",
                                           "Edit9",
                                           "Edit10",
                                           "Edit11",
                                           "Edit12",
                                           "Edit13",
                                           "Edit14",
                                           "Edit15",
                                           "Edit16",
                                           "Edit17",
                                           "Button2",
                                           "CheckBox1",
                                           "Button3"};

// Each table holds its controls at their numbers, 1 first.
template <class Table> constexpr bool Numbered(const Table& table) {
    int n = 0;
    for (const auto& row : table)
        if (row.n != ++n)
            return false;
    return true;
}
static_assert(Numbered(Boxes) && Numbered(Labels));

// Names for assistive technology, where a control has no caption of its own.
inline constexpr const char* LeftListName = "compare";
inline constexpr const char* RightListName = "compare with";
inline constexpr const char* LeftDriveName = "compare drive";
inline constexpr const char* RightDriveName = "compare with drive";
inline constexpr const char* GaugeName = "progress";

} // namespace form
