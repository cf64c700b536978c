#include "app/Form1.h"

#include "engine/Run.h"
#include "platform/IOError.h"
#include "platform/widgets/ErrorBox.h"
#include "report/Display.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>

TForm1* Form1 = nullptr;

namespace {

std::string Bytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

std::string StartingDirectory() {
    std::error_code error;
    std::string dir = std::filesystem::current_path(error).string();
    return error ? std::string("/") : dir;
}

// One refresh of the screen; a run's display is brought up to date this often.
int RefreshInterval(const QScreen* screen) {
    const qreal rate = screen ? screen->refreshRate() : 0;
    return rate >= 20 && rate <= 240 ? int(1000 / rate) : 16;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    SetInitialContents();
    refresh_.setTimerType(Qt::PreciseTimer);
    connect(&refresh_, &QTimer::timeout, this, &TForm1::ApplyPublished);
    ActiveWindow = this;
}

TForm1::~TForm1() {
    if (!Button1->isEnabled())
        RequestStop();
    windowThread_.Close();
    AwaitWorkers(std::nullopt); // a stopped worker ends within a block; it may still call us
    if (ActiveWindow == this)
        ActiveWindow = nullptr;
}

void TForm1::ConnectHandlers() {
    connect(DriveComboBox1, &DriveComboBox::OnChange, this, &TForm1::DriveComboBox1Change);
    connect(DriveComboBox2, &DriveComboBox::OnChange, this, &TForm1::DriveComboBox2Change);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    // STOP is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, Button3, &QPushButton::click);
    connect(DirectoryListBox1, &DirectoryListBox::directoryChanged, this,
            [this] { DriveComboBox1->ShowDriveOf(DirectoryListBox1->Directory()); });
    connect(DirectoryListBox2, &DirectoryListBox::directoryChanged, this,
            [this] { DriveComboBox2->ShowDriveOf(DirectoryListBox2->Directory()); });
    // A log line reads the cell, so an edit counts from the next line on, without a round trip.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { logName_.Set(Bytes(text)); });
    connect(Edit4, &QLineEdit::textChanged, this,
            [this](const QString& text) { errorLogName_.Set(Bytes(text)); });
}

void TForm1::SetInitialContents() {
    const std::string start = StartingDirectory();
    for (DirectoryListBox* list : {DirectoryListBox1, DirectoryListBox2}) {
        try {
            list->SetDirectory(start);
        } catch (const IOError&) { // the list keeps the directory it found for itself
        }
    }
    DriveComboBox1->ShowDriveOf(DirectoryListBox1->Directory());
    DriveComboBox2->ShowDriveOf(DirectoryListBox2->Directory());
    // Kept even where the desktop folder does not exist: a start then reports it.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    Edit1->setText(desktop + "/talvo.log");
    Edit4->setText(desktop + "/talvo.err");
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    DirectoryListBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!Button1->isEnabled())
        RequestStop();
    windowThread_.Close();
    refresh_.stop();
    QWidget::closeEvent(event);
}

bool TForm1::AwaitWorkers(std::optional<std::chrono::milliseconds> limit) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (limit)
        deadline = std::chrono::steady_clock::now() + *limit;
    return windowThread_.RunPostsUntil([] { return TThread::LiveCount() == 0; }, deadline);
}

// The handlers. Qt carries no exception through its event loop, so each shows its own failure.

void TForm1::DriveComboBox1Change() {
    DriveChange(DirectoryListBox1, DriveComboBox1);
}

void TForm1::DriveComboBox2Change() {
    DriveChange(DirectoryListBox2, DriveComboBox2);
}

void TForm1::DriveChange(DirectoryListBox* list, DriveComboBox* drive) {
    try {
        list->SetDrive(drive->Drive());
    } catch (const IOError& e) {
        ShowError(e.what());
    }
}

void TForm1::Button1Click() {
    StartCompare(false);
}

void TForm1::Button2Click() {
    StartCompare(true);
}

void TForm1::StartCompare(bool quick) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Gauge1->SetProgress(0);
    try {
        StartRun(quick, CheckBox1->isChecked(), DirectoryListBox1->Directory(),
                 DirectoryListBox2->Directory(), Bytes(Edit1->text()), Bytes(Edit4->text()),
                 windowThread_, [this](TThread& sender) { threadDone(sender); });
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor(); // normal again before the box shows
        ShowError(e.what());
        return;
    }
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    QApplication::restoreOverrideCursor();
    refresh_.start(RefreshInterval(screen()));
    ShowCounters();
    ShowCurrentName("");
    UpdateGauge();
}

void TForm1::Button3Click() {
    RequestStop();
}

void TForm1::threadDone(TThread&) {
    refresh_.stop();
    ApplyPublished(); // the run's last values, exactly
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}
