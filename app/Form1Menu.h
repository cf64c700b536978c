#pragma once

// The window's menu bar, for every front-end: each menu and its items, with "&" before each
// access key, and the handler of TForm1 that each item calls. A checkable item shows the state
// its `checked` member gives.

#include "app/Form1.h"

#include <span>
#include <string>

namespace form {

struct MenuItem {
    const char* caption;
    void (TForm1::*click)();
    bool (TForm1::*checked)() const = nullptr; // a check mark beside it shows this state
    bool separatorBefore = false;
};

struct Menu {
    const char* caption;
    std::span<const MenuItem> items;
};

inline constexpr MenuItem FileItems[] = {
    {"Open &Result Log", &TForm1::OpenResultLogClick},
    {"Open &Error Log", &TForm1::OpenErrorLogClick},
    {"E&xit", &TForm1::ExitClick, nullptr, true},
};
inline constexpr MenuItem OptionsItems[] = {
    {"&Comparison Rules...", &TForm1::ComparisonRulesClick},
    {"&Keep Log Names", &TForm1::KeepLogNamesClick, &TForm1::KeepLogNames},
};
inline constexpr MenuItem HelpItems[] = {
    {"&Using TALVO", &TForm1::UsingTalvoClick},
    {"&About TALVO", &TForm1::AboutTalvoClick, nullptr, true},
};

inline constexpr Menu MenuBar[] = {
    {"&File", FileItems},
    {"&Options", OptionsItems},
    {"&Help", HelpItems},
};

} // namespace form

// The way to an item through the menus, as a person reads it: "Options > Comparison Rules".
std::string MenuPathOf(void (TForm1::*click)());
// A menu's caption as it reads, without its "&" and a closing "...".
std::string MenuText(const char* caption);
