/*
 * Joins the form's logic, form_, to the Qt widgets in both directions. Signals of the controls
 * call handlers of form_, and the Form1Controls methods let it read and change the widgets.
 * Between StartRefresh and StopRefresh a timer calls ApplyPublished, which brings a run's display
 * up to date. Paths stay byte strings in the interface and become QString only at the widgets.
 */
#include "app/qt/QtForm1.h"

#include "app/qt/ErrorBox.h"
#include "app/qt/QtRulesDialog.h"
#include "platform/IOError.h"
#include "platform/notify.h"
#include "platform/places.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

namespace {

// Uses Qt's encoding for file names, and Shown is the way back, so a path typed into a box reaches
// the logic in the form the file system uses.
std::string Bytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString Shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string StartingDirectory() {
    const std::string dir = ListsStartFolder();
    return dir.empty() ? std::string("/") : dir;
}

// One refresh of the screen; a run's display is brought up to date this often.
int RefreshInterval(const QScreen* screen) {
    // Whole milliseconds, rounded down: 60 Hz gives 16 and 144 Hz gives 6. No screen, or a rate
    // outside 20 to 240, gives 16.
    const qreal rate = screen ? screen->refreshRate() : 0;
    return rate >= 20 && rate <= 240 ? int(1000 / rate) : 16;
}

} // namespace

// form_ is constructed before CreateControls has run, so the control pointers are not yet set at
// that moment and no Form1Controls method that uses a widget may be called from its constructor.
QtForm1::QtForm1(QWidget* parent) : QWidget(parent), form_(*this, windowThread_) {
    CreateControls();
    // Copies the pointers, so it must follow CreateControls. Index 0 stays null because the boxes
    // count from 1.
    edits_ = {nullptr, Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit6,  Edit7,  Edit8,
              Edit9,   Edit10, Edit11, Edit12, Edit13, Edit14, Edit15, Edit16, Edit17};
    SetTabOrder();
    ConnectHandlers();
    SetInitialContents();
    // Qt's default coarse timer may drift by about 5 percent of the interval; this one keeps to
    // milliseconds.
    refresh_.setTimerType(Qt::PreciseTimer);
    connect(&refresh_, &QTimer::timeout, this, [this] { form_.ApplyPublished(); });
}

QtForm1::~QtForm1() = default;

void QtForm1::ConnectHandlers() {
    connect(DriveComboBox1, &DriveComboBox::OnChange, this,
            [this] { form_.DriveComboBox1Change(); });
    connect(DriveComboBox2, &DriveComboBox::OnChange, this,
            [this] { form_.DriveComboBox2Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { form_.Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { form_.Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { form_.Button3Click(); });
    // STOP is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // click() does nothing on a disabled button, so Esc acts only while Button3 is enabled.
    connect(escape, &QShortcut::activated, Button3, &QPushButton::click);
    connect(DirectoryListBox1, &DirectoryListBox::directoryChanged, this,
            [this] { form_.DirectoryListBox1Change(); });
    connect(DirectoryListBox2, &DirectoryListBox::directoryChanged, this,
            [this] { form_.DirectoryListBox2Change(); });
}

// The handlers are already connected, but SetDirectory and ShowDriveOf do not emit the signals
// that stand for a user's choice, so none of them runs here.
void QtForm1::SetInitialContents() {
    const std::string start = StartingDirectory();
    for (DirectoryListBox* list : {DirectoryListBox1, DirectoryListBox2}) {
        try {
            list->SetDirectory(start);
        } catch (const IOError&) { // the list keeps the directory it found for itself
        }
    }
    // Asks the list instead of using start, since the list stays elsewhere when it could not enter
    // start.
    DriveComboBox1->ShowDriveOf(DirectoryListBox1->Directory());
    DriveComboBox2->ShowDriveOf(DirectoryListBox2->Directory());
    Edit1->setText(Shown(InLogsFolder("talvo.log")));
    Edit4->setText(Shown(InLogsFolder("talvo.err")));
}

void QtForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets this event again whenever it is shown again; centring only once leaves the
    // window where the user has moved it.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The window the form is in, with its menu bar and status line when it has them.
    QWidget* shown = window();
    if (const QScreen* screen = shown->screen()) {
        QRect frame = shown->frameGeometry();
        // move() places the corner of the frame, not of the client area, so it is the frame that
        // is centred, in the part of the screen that panels leave free.
        frame.moveCenter(screen->availableGeometry().center());
        shown->move(frame.topLeft());
    }
    DirectoryListBox1->setFocus(Qt::OtherFocusReason);
}

void QtForm1::closeEvent(QCloseEvent* event) {
    form_.FormClose();
    QWidget::closeEvent(event);
}

DirectoryListBox* QtForm1::List(Side side) const {
    return side == Side::Left ? DirectoryListBox1 : DirectoryListBox2;
}

DriveComboBox* QtForm1::Drive(Side side) const {
    return side == Side::Left ? DriveComboBox1 : DriveComboBox2;
}

// Null outside 1 to 17. EditText, SetEditText and SetEditHint use the result directly, so their n
// must be in that range.
QLineEdit* QtForm1::EditBox(int n) const {
    return n >= 1 && n < int(edits_.size()) ? edits_[size_t(n)] : nullptr;
}

std::string QtForm1::ListDirectory(Side side) const {
    return List(side)->Directory();
}

// An IOError from the list passes through to the caller, here and in MoveListToChosenDrive.
void QtForm1::MoveList(Side side, const std::string& dir) {
    List(side)->SetDirectory(dir);
}

void QtForm1::MoveListToChosenDrive(Side side) {
    List(side)->SetDrive(Drive(side)->Drive());
}

// The opposite direction of MoveListToChosenDrive: the drive box follows the list, and the list
// does not move.
void QtForm1::ShowDriveOfList(Side side) {
    Drive(side)->ShowDriveOf(List(side)->Directory());
}

bool QtForm1::CountFirstTicked() const {
    return CheckBox1->isChecked();
}

std::string QtForm1::EditText(int n) const {
    return Bytes(EditBox(n)->text());
}

void QtForm1::SetEditText(int n, const std::string& text) {
    EditBox(n)->setText(Shown(text));
}

void QtForm1::SetEditHint(int n, const std::string& hint) {
    const QString shown = Shown(hint);
    EditBox(n)->setToolTip(shown);
    // Lets a screen reader give the same hint that the mouse brings up as a tooltip.
    EditBox(n)->setAccessibleDescription(shown);
}

void QtForm1::SetGaugeProgress(int percent) {
    Gauge1->SetProgress(percent);
}

void QtForm1::SetGaugeMaxValue(int maxValue) {
    Gauge1->SetMaxValue(maxValue);
}

void QtForm1::EnableCompareButtons(bool enabled) {
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
}

// Edit1 and Edit4 are the boxes that SetInitialContents fills with the log file names.
void QtForm1::SetLogBoxesReadOnly(bool readOnly) {
    for (QLineEdit* box : {Edit1, Edit4}) {
        box->setReadOnly(readOnly);
        // The arrow, as over every box that cannot be typed into.
        if (readOnly)
            box->setCursor(Qt::ArrowCursor);
        else
            box->unsetCursor();
    }
}

// Any n other than 1 and 2 means Button3.
Button* QtForm1::ButtonN(int n) const {
    return n == 1 ? Button1 : n == 2 ? Button2 : Button3;
}

void QtForm1::FocusButton(int n) {
    ButtonN(n)->setFocus(Qt::OtherFocusReason);
}

bool QtForm1::ButtonFocused(int n) const {
    // focusWidget() remembers the control last focused in this window, so the answer holds even
    // while another window is active.
    return focusWidget() == ButtonN(n);
}

// Qt keeps override cursors on a stack, so each call with true needs exactly one with false; a
// second true would leave the wait pointer after a single false.
void QtForm1::SetBusyPointer(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtForm1::StartRefresh() {
    // The screen is asked at each start, so a window moved to another monitor takes that monitor's
    // rate the next time.
    refresh_.start(RefreshInterval(screen()));
}

void QtForm1::StopRefresh() {
    refresh_.stop();
}

// The leading :: selects the free function of the same name; without it this method would call
// itself.
void QtForm1::ShowErrorBox(const std::string& description) {
    ::ShowErrorBox(this, description);
}

void QtForm1::ShowStatus(const StatusLine&) {
    emit StatusChanged();
}

bool QtForm1::ShowRulesDialog(RulesFields& fields) {
    QtRulesDialog dialog(fields, window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only when the dialog was accepted; after a cancel nothing is copied back.
    fields = dialog.Fields();
    return true;
}

// An empty string means success. openUrl tells only that the request was handed over, not that the
// program could then read the document.
std::string QtForm1::OpenDocument(const std::string& path) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(Shown(path))))
        return "";
    return path + ": the desktop has no program to open it";
}

void QtForm1::ShowMessageBox(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Information, Shown(caption), QString(), QMessageBox::Ok, window());
    // Keeps Qt from reading markup in the text, which is shown without the ScreenText step of the
    // error box.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.exec();
}

void QtForm1::CloseWindow() {
    // The close event goes to the outermost window. When the form sits inside another one,
    // closeEvent above is not called by this.
    window()->close();
}

// Linux desktops have no one place for a window's progress outside it: the window shows its own.
void QtForm1::ShowTaskProgress(const TaskProgress&) {}

void QtForm1::AnnounceRunEnd(const RunEnd& end) {
    // The run must be strictly longer than the limit: with the default, one of exactly 10 seconds
    // is not announced.
    if (end.took > NotifyRunsLongerThan && !isActiveWindow())
        ShowDesktopNotification("TALVO", end.text); // without a notification server, no more
}
