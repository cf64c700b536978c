#pragma once

#include <string>

class QWidget;

// The standard error box: modal, OK only, the description as its text and the window's caption
// as its title. The description is shown as plain text, with what it names escaped as on a
// terminal (ScreenText), so that no name can pass for markup or break its line.
void ShowErrorBox(QWidget* parent, const std::string& description);
