#pragma once

#include "app/Published.h"
#include "app/QtWindowThread.h"
#include "platform/thread.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/Gauge.h"
#include "report/ReportWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <optional>

// The program's window. Its controls are public, as the form's own fields, so that a test or a
// benchmark can drive it the way a user does.
//
// As the window of a run's display calls, it keeps what the worker publishes in one
// PublishedDisplay and shows the newest of it at each screen refresh and at the run's completion:
// the worker never waits for a paint. Calls made on the window thread itself act at once.
class TForm1 : public QWidget, public ReportWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // Stops a run that is still going and waits until its worker has gone.
    ~TForm1() override;

    DirectoryListBox* DirectoryListBox1;
    DriveComboBox* DriveComboBox1;
    DirectoryListBox* DirectoryListBox2;
    DriveComboBox* DriveComboBox2;
    QPushButton* Button1;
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
    QPushButton* Button2;
    QCheckBox* CheckBox1;
    QPushButton* Button3;

    // ReportWindow: any thread.
    void SetCounters(const CounterValues& values, bool ioError) override;
    void SetCurrentName(const std::string& name) override;
    void SetGaugeProgress(int percent) override;
    void SetGaugeMaxValue(int maxValue) override;
    void MoveLists(const std::string& left, const std::string& right) override;
    void MoveLeftList(const std::string& dir) override;
    std::string LogName() override;
    std::string ErrorLogName() override;
    void ShowError(const std::string& description) override;

    // Waits, running the workers' releases, until no worker thread is left or the time is up;
    // true when none is left. For the end of the program, after the window has closed.
    bool AwaitWorkers(std::optional<std::chrono::milliseconds> limit);

public slots:
    void DriveComboBox1Change();
    void DriveComboBox2Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void threadDone(TThread& sender);

protected:
    void showEvent(QShowEvent* event) override;
    // Ends the run with the window: asks it to stop and stops taking its calls.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();     // the controls at their places, with their texts and fonts
    void SetTabOrder();        // the order of the table, DirectoryListBox1 first
    void ConnectHandlers();    // the handlers, the Esc key and the log-name cells
    void SetInitialContents(); // lists and drives on the current directory, default log names
    void StartCompare(bool quick);
    void DriveChange(DirectoryListBox* list, DriveComboBox* drive);
    bool OnWindowThread() const;
    // Shows the newest published set; window thread only.
    void ApplyPublished();
    void ShowCounterValues(const CounterValues& values, bool ioError);
    void ShowName(const std::string& name);
    static void MoveList(DirectoryListBox* list, const std::string& dir);

    std::array<QLineEdit*, 13> counterBoxes_{}; // Edit5 to Edit17, in the counters' order
    PublishedDisplay published_;
    TextCell logName_;
    TextCell errorLogName_;
    QtWindowThread windowThread_;
    QTimer refresh_;
    bool shownOnce_ = false;
};

// The program's one window, created by main.
extern TForm1* Form1;
