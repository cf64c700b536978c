#pragma once

#include "app/qt/QtForm1.h"

#include <QLabel>
#include <QMainWindow>
#include <string>

// A line of the status bar: its whole text is its text (for assistive technology and as its
// tooltip), drawn cut short with "..." where the line is too narrow for it, so that a long text
// never widens the window.
class StatusText : public QLabel {
    Q_OBJECT
public:
    explicit StatusText(const QString& name, QWidget* parent);
    void SetText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's window: the menu bar from the menu's table, the form below it exactly as it
// stands alone, and the status line below the form. The window is as wide as the form and as high
// as the three together, and cannot be resized.
class QtMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Keeps the window's settings at settingsPath ("" for none).
    explicit QtMainWindow(const std::string& settingsPath);
    ~QtMainWindow() override;

    QtForm1* Form1;          // the form, as its own fields name it
    StatusText* StatusRun;   // how the last run ended
    StatusText* StatusRules; // the rules in force
    StatusText* StatusNote;  // a note on the settings, or on the last run's lines

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateStatusLine();
    void ShowStatus();
};
