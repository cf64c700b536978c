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
    // The hint guides Qt's substitute when the system has no family of that exact name.
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels, not points, keeps the text in step with the fixed pixel geometry below,
    // whatever the screen's dots per inch.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Works on a copy of the widget's palette, so the other roles keep their colours. Without a colour
// group, setColor sets the role for the active, inactive and disabled states alike: a caption
// coloured here has the same colour while its button is disabled.
void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Makes a W as a child of parent, which owns and deletes it; nobody else needs to free the
// pointer. x and y count from the parent's top left corner, and no layout moves the widget
// afterwards.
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
    // The excess is spread over the gaps between the letters, with half a pixel to spare. A text
    // of 10 letters that needs 54 pixels in a width of 50 is 4 over, so each of its 9 gaps shrinks
    // by 4.5 / 9 = 0.5 pixel. A single letter has no gap, and the size test keeps the division
    // from being by zero.
    if (over > 0 && text.size() > 1)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -(over + 0.5) / (text.size() - 1));
    return font;
}

QLabel* NewLabel(QWidget* parent, const char* name, int x, int y, int w, const char* caption) {
    auto* label = Place<QLabel>(parent, name, x, y, w, 13);
    label->setText(caption);
    // Fitted to the same width that the label was given, so w must be passed on unchanged.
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
    // The box has no caption of its own, so it borrows its label's text. The colon is removed from
    // a copy: "Log File:" is announced as "Log File".
    edit->setAccessibleName(QString(label).remove(':'));
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setCursor(Qt::ArrowCursor);
    }
    return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, int x, int w, int captionPixels,
                       const char* caption) {
    // The buttons share one row, so callers give only the left edge and the width. The row ends at
    // 416 + 33 = 449, inside the form's height of 453.
    auto* button = Place<QPushButton>(parent, name, x, 416, w, 33);
    button->setText(caption);
    button->setFont(Face(captionPixels, true));
    button->setAccessibleName(caption);
    // In a dialog, Enter pressed in another control can click an auto-default button; with this
    // off, Enter in a log box does not start a compare that way.
    button->setAutoDefault(false);
    return button;
}

// The upper row runs from left to right with gaps of 7 pixels: the left list ends at 7 + 282 =
// 289, the gauge covers 296 to 337, and the right list starts at 344. Changing one width means
// moving its neighbours.
void CreateListsAndGauge(TForm1& f) {
    f.DirectoryListBox1 = Place<DirectoryListBox>(&f, "DirectoryListBox1", 7, 7, 282, 130);
    f.DriveComboBox1 = Place<DriveComboBox>(&f, "DriveComboBox1", 7, 144, 306, 19);
    f.DirectoryListBox2 = Place<DirectoryListBox>(&f, "DirectoryListBox2", 344, 7, 282, 130);
    f.DriveComboBox2 = Place<DriveComboBox>(&f, "DriveComboBox2", 320, 144, 305, 19);
    // The QComboBox selector keeps the border and background off child widgets of other types,
    // which a bare rule would reach too.
    for (DriveComboBox* drive : {f.DriveComboBox1, f.DriveComboBox2})
        drive->setStyleSheet("QComboBox { border: 1px solid black; background: white; }");
    for (DirectoryListBox* list : {f.DirectoryListBox1, f.DirectoryListBox2}) {
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
    }
    f.DirectoryListBox1->setAccessibleName("compare");
    f.DirectoryListBox2->setAccessibleName("compare with");
    f.DriveComboBox1->setAccessibleName("compare drive");
    f.DriveComboBox2->setAccessibleName("compare with drive");
    f.Gauge1 = Place<Gauge>(&f, "Gauge1", 296, 7, 41, 130);
    // The range is set first, so that the starting progress of 0 already lies inside it.
    f.Gauge1->SetMinValue(0);
    f.Gauge1->SetMaxValue(100);
    f.Gauge1->SetProgress(0);
    f.Gauge1->setAccessibleName("progress");
}

// Only Edit1 and Edit4, the two log names, can be typed in. The numbers do not follow the places:
// Edit8 heads the left column and Edit10 the right one. Both columns use the same seven rows, from
// 197 down to 362, and the right column's boxes all end at 625 (527 + 98 or 470 + 155).
void CreateBoxes(TForm1& f) {
    f.Edit1 = NewEdit(&f, "Edit1", 64, 170, 225, "Log File:", false);
    f.Edit2 = NewEdit(&f, "Edit2", 88, 389, 225, "Current File:", true);
    f.Edit3 = NewEdit(&f, "Edit3", 123, 252, 98, "Last I/O Status:", true);
    f.Edit4 = NewEdit(&f, "Edit4", 408, 169, 217, "Error Log File:", false);
    f.Edit5 = NewEdit(&f, "Edit5", 123, 224, 98, "Files Done:", true);
    f.Edit6 = NewEdit(&f, "Edit6", 123, 279, 98, "Files OK:", true);
    f.Edit7 = NewEdit(&f, "Edit7", 527, 307, 98, "Files Different:", true);
    f.Edit8 = NewEdit(&f, "Edit8", 123, 197, 98, "Total Files:", true);
    f.Edit9 = NewEdit(&f, "Edit9", 470, 252, 155, "Bytes Compared:", true);
    f.Edit10 = NewEdit(&f, "Edit10", 470, 197, 155, "Total Bytes:", true);
    f.Edit11 = NewEdit(&f, "Edit11", 527, 279, 98, "Files With Different Attributes:", true);
    f.Edit12 = NewEdit(&f, "Edit12", 527, 334, 98, "Files Not Found:", true);
    f.Edit13 = NewEdit(&f, "Edit13", 123, 307, 98, "I/O Errors:", true);
    f.Edit14 = NewEdit(&f, "Edit14", 123, 334, 98, "Total Directories:", true);
    f.Edit15 = NewEdit(&f, "Edit15", 527, 362, 98, "Directories not found:", true);
    f.Edit16 = NewEdit(&f, "Edit16", 470, 224, 155, "Bytes Done:", true);
    f.Edit17 = NewEdit(&f, "Edit17", 123, 362, 98, "Directories Done:", true);
    f.Edit3->setText("OK");
}

// Each label belongs to the box on its row, not to the box of the same number: Label3 names Edit5,
// and Label16 and Label17 name Edit17 and Edit16. The captions repeat the texts given in
// CreateBoxes, so a changed wording has to be changed in both, or the screen and assistive
// technology will disagree.
void CreateLabels(TForm1& f) {
    f.Label1 = NewLabel(&f, "Label1", 7, 252, 92, "Last I/O Status:");
    f.Label2 = NewLabel(&f, "Label2", 7, 173, 50, "Log File:");
    f.Label3 = NewLabel(&f, "Label3", 7, 224, 65, "Files Done:");
    f.Label4 = NewLabel(&f, "Label4", 7, 279, 52, "Files OK:");
    f.Label5 = NewLabel(&f, "Label5", 324, 307, 84, "Files Different:");
    f.Label6 = NewLabel(&f, "Label6", 324, 252, 96, "Bytes Compared:");
    f.Label7 = NewLabel(&f, "Label7", 7, 197, 64, "Total Files:");
    f.Label8 = NewLabel(&f, "Label8", 324, 197, 69, "Total Bytes:");
    f.Label9 = NewLabel(&f, "Label9", 324, 174, 81, "Error Log File:");
    f.Label10 = NewLabel(&f, "Label10", 7, 392, 70, "Current File:");
    f.Label11 = NewLabel(&f, "Label11", 324, 279, 172, "Files With Different Attributes:");
    f.Label12 = NewLabel(&f, "Label12", 324, 334, 94, "Files Not Found:");
    f.Label13 = NewLabel(&f, "Label13", 7, 309, 61, "I/O Errors:");
    f.Label14 = NewLabel(&f, "Label14", 7, 334, 99, "Total Directories:");
    f.Label15 = NewLabel(&f, "Label15", 324, 362, 124, "Directories not found:");
    f.Label16 = NewLabel(&f, "Label16", 7, 362, 100, "Directories Done:");
    f.Label17 = NewLabel(&f, "Label17", 324, 224, 70, "Bytes Done:");
}

void CreateButtonsAndCheckBox(TForm1& f) {
    // Button1 stands on the right and Button2 on the left, with STOP between them: 8 + 273 = 281,
    // then 288 to 345, then 352, again with gaps of 7 pixels.
    f.Button1 = NewButton(&f, "Button1", 352, 273, 11, "FULL COMPARE");
    f.Button2 = NewButton(&f, "Button2", 8, 273, 11, "QUICK COMPARE");
    f.Button3 = NewButton(&f, "Button3", 288, 57, 16, "STOP");
    // A widget without a cursor of its own takes its parent's. STOP has one, so a pointer set on
    // the form does not change it; an override for the whole application still does.
    f.Button3->setCursor(Qt::ArrowCursor);
    for (QPushButton* button : {f.Button1, f.Button2})
        SetTextColour(button, QPalette::ButtonText, Yellow);
    f.CheckBox1 = Place<QCheckBox>(&f, "CheckBox1", 320, 392, 305, 17);
    f.CheckBox1->setText("Count Files and Bytes Before Comparing");
    f.CheckBox1->setFont(Face(10, true));
    SetTextColour(f.CheckBox1, QPalette::WindowText, Qt::white);
    // Read back from the check box, so this has to follow setText.
    f.CheckBox1->setAccessibleName(f.CheckBox1->text());
}

// Dereferences the controls, so it can run only once all of those named here have been created.
void SetHints(TForm1& f) {
    f.DirectoryListBox1->setToolTip(" HERE YOU SELECT WHICH DIRECTORY TO COMPARE ...");
    f.DriveComboBox1->setToolTip("DRIVE SELECTION");
    f.DirectoryListBox2->setToolTip(" HERE YOU SELECT WHICH DIRECTORY TO COMPARE WITH ...");
    f.DriveComboBox2->setToolTip("DRIVE SELECTION");
    f.Button1->setToolTip("THIS COMPARES BYTES ...");
    f.Edit1->setToolTip("COMPARISON RESULTS ...");
    f.Edit4->setToolTip("COMPARISON ERRORS ... (NOT TOO MANY :-)");
    f.Button2->setToolTip("THIS COMPARES ONLY SIZES AND ATTRIBUTES ...");
    f.CheckBox1->setToolTip("CHECK THIS IF YOU WANT TO COUNT FILES BEFORE COMPARING ...");
}

} // namespace

void TForm1::CreateControls() {
    setObjectName("Form1");
    setWindowTitle("TALVO Ver 2.0a");
    // setWindowFlags replaces the whole set, so every wanted part of the frame is listed: title,
    // system menu, minimise and close, but no maximise, as the form cannot grow. Qt hides a
    // visible window when its flags change, so this belongs before the window is shown.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The controls reach 626 across and 449 down, so this size just holds them; a control moved
    // further out would be cut off.
    setFixedSize(632, 453);
    // Children that set no font of their own, such as the boxes from NewEdit, inherit this one.
    setFont(Face(10, false));
    SetTextColour(this, QPalette::Window, Grey);
    // Has Qt fill the form with its palette's Window colour, the grey just set.
    setAutoFillBackground(true);
    CreateListsAndGauge(*this);
    CreateBoxes(*this);
    CreateLabels(*this);
    CreateButtonsAndCheckBox(*this);
    SetHints(*this);
    // Copies the pointers, so it must come after CreateBoxes. Box n stands at index n - 5, as
    // Edit9 does at 4; Edit1 to Edit4 hold names and the status, not counters, and are left out.
    counterBoxes_ = {Edit5,  Edit6,  Edit7,  Edit8,  Edit9,  Edit10, Edit11,
                     Edit12, Edit13, Edit14, Edit15, Edit16, Edit17};
}

// Needs the controls that CreateControls makes, so it is called after it. The order is not the one
// on the screen: Button1 comes before the boxes, Button2 after them, and STOP is last.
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
    // Each call puts one control right after another, so the pairs must be linked from first to
    // last for the chain to hold; the loop starts at 1 because each step looks back one entry.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}
