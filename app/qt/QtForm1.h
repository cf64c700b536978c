#pragma once

#include "app/Form1.h"
#include "app/qt/Button.h"
#include "app/qt/DirectoryListBox.h"
#include "app/qt/DriveComboBox.h"
#include "app/qt/Gauge.h"
#include "app/qt/QtWindowThread.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>

// The caption of the form's window, and its border: fixed in size, a system menu, minimise and
// close, no maximise.
void SetFormWindowLook(QWidget* window);

// The program's form on Qt: the controls at their places, drawn by Qt and forwarding their
// events to the window's handlers (Form). The program shows it inside QtMainWindow, below the
// menu bar and above the status line; without a parent it is a window of its own, with neither,
// as tests and benchmarks of the form use it. The controls are public, as the form's own
// fields, so that a test or a benchmark can drive it the way a user does.
class QtForm1 : public QWidget, public Form1Controls {
    Q_OBJECT
public:
    explicit QtForm1(QWidget* parent = nullptr);
    // Stops a run that is still going and waits until its worker has gone.
    ~QtForm1() override;

    // The handlers and the display behind this window.
    TForm1& Form() { return form_; }

    DirectoryListBox* DirectoryListBox1;
    DriveComboBox* DriveComboBox1;
    DirectoryListBox* DirectoryListBox2;
    DriveComboBox* DriveComboBox2;
    Button* Button1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    Gauge* Gauge1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLineEdit* Edit3;
    QLabel* Label9;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLabel* Label10;
    QLabel* Label11;
    QLineEdit* Edit11;
    QLabel* Label12;
    QLineEdit* Edit12;
    QLabel* Label13;
    QLineEdit* Edit13;
    QLabel* Label14;
    QLineEdit* Edit14;
    QLabel* Label15;
    QLineEdit* Edit15;
    QLabel* Label16;
    QLabel* Label17;
    QLineEdit* Edit16;
    QLineEdit* Edit17;
    Button* Button2;
    QCheckBox* CheckBox1;
    Button* Button3;

    // The box EditN, 1 to 17.
    QLineEdit* EditBox(int n) const;

    // A run that took longer than this and ends while the window is not active is told by a
    // notification of the desktop: the user has turned to something else meanwhile, and a
    // shorter run is still being watched.
    std::chrono::steady_clock::duration NotifyRunsLongerThan = std::chrono::seconds(10);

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

signals:
    // The status line has changed: Form().Status() holds it.
    void StatusChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();     // the controls at their places, with their texts and fonts
    void SetTabOrder();        // the order of the table, DirectoryListBox1 first
    void ConnectHandlers();    // the handlers and the Esc key
    void SetInitialContents(); // lists and drives on the current directory, default log names
    DirectoryListBox* List(Side side) const;
    DriveComboBox* Drive(Side side) const;
    Button* ButtonN(int n) const;

    std::array<QLineEdit*, 18> edits_{}; // Edit1 to Edit17 at their numbers
    QtWindowThread windowThread_;
    QTimer refresh_;
    bool shownOnce_ = false;
    TForm1 form_; // after the window thread it uses; the widgets outlive it as children
};
