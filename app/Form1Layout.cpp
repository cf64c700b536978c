// The window's controls: places, sizes, texts, fonts, colours and tab order.

#include "app/Form1.h"

#include <QFontMetricsF>
#include <QPalette>

namespace {

const QColor Grey(128, 128, 128);
const QColor Yellow(255, 255, 0);

// The window's face at a pixel height; "Sans Serif" is whatever sans-serif face the system has.
QFont Face(int pixels, bool bold) {
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

template <class W> W* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A label keeps its size; where the face at hand runs a few pixels wider than the one these sizes
// were made for, its letters move closer instead of its last ones being cut off.
QFont FittedFace(const QString& text, int width) {
    QFont font = Face(10, true);
    const qreal over = QFontMetricsF(font).horizontalAdvance(text) - width;
    if (over > 0 && text.size() > 1)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -(over + 0.5) / (text.size() - 1));
    return font;
}

QLabel* NewLabel(QWidget* parent, const char* name, int x, int y, int w, const char* caption) {
    auto* label = Place<QLabel>(parent, name, x, y, w, 13);
    label->setText(caption);
    label->setFont(FittedFace(caption, w));
    SetTextColour(label, QPalette::WindowText, Qt::white);
    label->setAccessibleName(caption);
    return label;
}

// A single-line box; read-only ones show the arrow, since nothing can be typed there.
QLineEdit* NewEdit(QWidget* parent, const char* name, int x, int y, int w, const QString& label,
                   bool readOnly) {
    auto* edit = Place<QLineEdit>(parent, name, x, y, w, 19);
    edit->setStyleSheet("border: 1px solid black");
    edit->setAccessibleName(QString(label).remove(':'));
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setCursor(Qt::ArrowCursor);
    }
    return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, int x, int w, int captionPixels,
                       const char* caption) {
    auto* button = Place<QPushButton>(parent, name, x, 416, w, 33);
    button->setText(caption);
    button->setFont(Face(captionPixels, true));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

} // namespace

void TForm1::CreateControls() {
    setObjectName("Form1");
    setWindowTitle("TALVO Ver 2.0a");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(632, 453);
    setFont(Face(10, false));
    SetTextColour(this, QPalette::Window, Grey);
    setAutoFillBackground(true);

    DirectoryListBox1 = Place<DirectoryListBox>(this, "DirectoryListBox1", 7, 7, 282, 130);
    DriveComboBox1 = Place<DriveComboBox>(this, "DriveComboBox1", 7, 144, 306, 19);
    DirectoryListBox2 = Place<DirectoryListBox>(this, "DirectoryListBox2", 344, 7, 282, 130);
    DriveComboBox2 = Place<DriveComboBox>(this, "DriveComboBox2", 320, 144, 305, 19);
    for (DriveComboBox* drive : {DriveComboBox1, DriveComboBox2})
        drive->setStyleSheet("QComboBox { border: 1px solid black; background: white; }");
    for (DirectoryListBox* list : {DirectoryListBox1, DirectoryListBox2}) {
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
    }
    DirectoryListBox1->setAccessibleName("compare");
    DirectoryListBox2->setAccessibleName("compare with");
    DriveComboBox1->setAccessibleName("compare drive");
    DriveComboBox2->setAccessibleName("compare with drive");

    Button1 = NewButton(this, "Button1", 352, 273, 11, "FULL COMPARE");
    Edit1 = NewEdit(this, "Edit1", 64, 170, 225, "Log File:", false);
    Edit2 = NewEdit(this, "Edit2", 88, 389, 225, "Current File:", true);
    Gauge1 = Place<Gauge>(this, "Gauge1", 296, 7, 41, 130);
    Gauge1->SetMinValue(0);
    Gauge1->SetMaxValue(100);
    Gauge1->SetProgress(0);
    Gauge1->setAccessibleName("progress");
    Label1 = NewLabel(this, "Label1", 7, 252, 92, "Last I/O Status:");
    Label2 = NewLabel(this, "Label2", 7, 173, 50, "Log File:");
    Label3 = NewLabel(this, "Label3", 7, 224, 65, "Files Done:");
    Label4 = NewLabel(this, "Label4", 7, 279, 52, "Files OK:");
    Label5 = NewLabel(this, "Label5", 324, 307, 84, "Files Different:");
    Label6 = NewLabel(this, "Label6", 324, 252, 96, "Bytes Compared:");
    Label7 = NewLabel(this, "Label7", 7, 197, 64, "Total Files:");
    Label8 = NewLabel(this, "Label8", 324, 197, 69, "Total Bytes:");
    Edit3 = NewEdit(this, "Edit3", 123, 252, 98, "Last I/O Status:", true);
    Label9 = NewLabel(this, "Label9", 324, 174, 81, "Error Log File:");
    Edit4 = NewEdit(this, "Edit4", 408, 169, 217, "Error Log File:", false);
    Edit5 = NewEdit(this, "Edit5", 123, 224, 98, "Files Done:", true);
    Edit6 = NewEdit(this, "Edit6", 123, 279, 98, "Files OK:", true);
    Edit7 = NewEdit(this, "Edit7", 527, 307, 98, "Files Different:", true);
    Edit8 = NewEdit(this, "Edit8", 123, 197, 98, "Total Files:", true);
    Edit9 = NewEdit(this, "Edit9", 470, 252, 155, "Bytes Compared:", true);
    Edit10 = NewEdit(this, "Edit10", 470, 197, 155, "Total Bytes:", true);
    Label10 = NewLabel(this, "Label10", 7, 392, 70, "Current File:");
    Label11 = NewLabel(this, "Label11", 324, 279, 172, "Files With Different Attributes:");
    Edit11 = NewEdit(this, "Edit11", 527, 279, 98, "Files With Different Attributes:", true);
    Label12 = NewLabel(this, "Label12", 324, 334, 94, "Files Not Found:");
    Edit12 = NewEdit(this, "Edit12", 527, 334, 98, "Files Not Found:", true);
    Label13 = NewLabel(this, "Label13", 7, 309, 61, "I/O Errors:");
    Edit13 = NewEdit(this, "Edit13", 123, 307, 98, "I/O Errors:", true);
    Label14 = NewLabel(this, "Label14", 7, 334, 99, "Total Directories:");
    Edit14 = NewEdit(this, "Edit14", 123, 334, 98, "Total Directories:", true);
    Label15 = NewLabel(this, "Label15", 324, 362, 124, "Directories not found:");
    Edit15 = NewEdit(this, "Edit15", 527, 362, 98, "Directories not found:", true);
    Label16 = NewLabel(this, "Label16", 7, 362, 100, "Directories Done:");
    Label17 = NewLabel(this, "Label17", 324, 224, 70, "Bytes Done:");
    Edit16 = NewEdit(this, "Edit16", 470, 224, 155, "Bytes Done:", true);
    Edit17 = NewEdit(this, "Edit17", 123, 362, 98, "Directories Done:", true);
    Button2 = NewButton(this, "Button2", 8, 273, 11, "QUICK COMPARE");
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 320, 392, 305, 17);
    CheckBox1->setText("Count Files and Bytes Before Comparing");
    CheckBox1->setFont(Face(10, true));
    SetTextColour(CheckBox1, QPalette::WindowText, Qt::white);
    CheckBox1->setAccessibleName(CheckBox1->text());
    Button3 = NewButton(this, "Button3", 288, 57, 16, "STOP");
    Button3->setCursor(Qt::ArrowCursor);
    for (QPushButton* button : {Button1, Button2})
        SetTextColour(button, QPalette::ButtonText, Yellow);
    Edit3->setText("OK");

    DirectoryListBox1->setToolTip(" HERE YOU SELECT WHICH DIRECTORY TO COMPARE ...");
    DriveComboBox1->setToolTip("DRIVE SELECTION");
    DirectoryListBox2->setToolTip(" HERE YOU SELECT WHICH DIRECTORY TO COMPARE WITH ...");
    DriveComboBox2->setToolTip("DRIVE SELECTION");
    Button1->setToolTip("THIS COMPARES BYTES ...");
    Edit1->setToolTip("COMPARISON RESULTS ...");
    Edit4->setToolTip("COMPARISON ERRORS ... (NOT TOO MANY :-)");
    Button2->setToolTip("THIS COMPARES ONLY SIZES AND ATTRIBUTES ...");
    CheckBox1->setToolTip("CHECK THIS IF YOU WANT TO COUNT FILES BEFORE COMPARING ...");

    counterBoxes_ = {Edit5,  Edit6,  Edit7,  Edit8,  Edit9,  Edit10, Edit11,
                     Edit12, Edit13, Edit14, Edit15, Edit16, Edit17};
}

void TForm1::SetTabOrder() {
    QWidget* const order[] = {DirectoryListBox1,
                              DriveComboBox1,
                              DirectoryListBox2,
                              DriveComboBox2,
                              Button1,
                              Edit1,
                              Edit2,
                              Edit3,
                              Edit4,
                              Edit5,
                              Edit6,
                              Edit7,
                              Edit8,
                              Edit9,
                              Edit10,
                              Edit11,
                              Edit12,
                              Edit13,
                              Edit14,
                              Edit15,
                              Edit16,
                              Edit17,
                              Button2,
                              CheckBox1,
                              Button3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}
