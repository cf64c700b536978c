#pragma once

#include <QString>

class QWidget;

// The standard error box: modal, OK only, the description as its text and the window's caption
// as its title.
void ShowErrorBox(QWidget* parent, const QString& description);
