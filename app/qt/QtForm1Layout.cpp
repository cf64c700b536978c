// The window's controls as Qt draws them, built from the form's table: places, sizes, texts,
// fonts, colours and tab order.

#include "app/Form1Layout.h"
#include "app/qt/FocusRing.h"
#include "app/qt/QtForm1.h"

#include <QFontMetricsF>
#include <QPalette>
#include <algorithm>
#include <cstring>

namespace {

QColor ColourOf(form::Colour c) {
    return QColor(c.red, c.green, c.blue);
}

// The window's face at a pixel height; "Sans Serif" is whatever sans-serif face the system has.
QFont Face(int pixels, bool bold) {
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: the table's rectangles are in pixels too, so the text keeps its
    // proportion to them whatever the screen's DPI setting.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Changes one role in a copy of the widget's palette, so its other colours stay. Without a colour
// group, setColor covers the active, inactive and disabled states alike.
void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Creates a control as a child of parent, which then owns and deletes it. The object name matters
// beyond debugging: SetHints and SetTabOrder find the controls by it, so it must match the names
// in the form's tables.
template <class W> W* Place(QWidget* parent, const QString& name, form::Rect r) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(r.left, r.top, r.width, r.height);
    return widget;
}

// A label keeps its size; where the face at hand runs a few pixels wider than the one these sizes
// were made for, its letters move closer instead of its last ones being cut off.
QFont FittedFace(const QString& text, int width) {
    QFont font = Face(form::TextPixels, true);
    const qreal over = QFontMetricsF(font).horizontalAdvance(text) - width;
    // Spreads the excess, plus half a pixel to spare, over the gaps between the letters: 14
    // letters running 6 pixels over have 13 gaps, so each closes by 6.5 / 13 = 0.5 pixel. A single
    // letter has no gap and would make the divisor zero.
    if (over > 0 && text.size() > 1)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -(over + 0.5) / (text.size() - 1));
    return font;
}

QLabel* NewLabel(QWidget* parent, int n) {
    // Labels are numbered from 1 and the table from 0, so Label3 is Labels[2]. The index is not
    // checked; n must have an entry in the table.
    const form::Label& l = form::Labels[n - 1];
    auto* label = Place<QLabel>(parent, QString("Label%1").arg(n),
                                {l.left, l.top, l.width, form::LabelHeight});
    label->setText(l.caption);
    label->setFont(FittedFace(l.caption, l.width));
    SetTextColour(label, QPalette::WindowText, ColourOf(form::LabelText));
    label->setAccessibleName(l.caption);
    return label;
}

// A single-line box; read-only ones show the arrow, since nothing can be typed there.
QLineEdit* NewBox(QWidget* parent, int n) {
    // The same shift by one as for the labels: Edit5 is Boxes[4].
    const form::Box& b = form::Boxes[n - 1];
    auto* edit = Place<QLineEdit>(parent, QString("Edit%1").arg(n), b.place);
    // For the box alone: a rule without a selector would also reach its tooltip and draw it
    // unlike every other.
    edit->setStyleSheet("QLineEdit { border: 1px solid black; }");
    // The label's text without its colons, so that a screen reader says the name alone.
    edit->setAccessibleName(QString(b.label).remove(':'));
    if (b.readOnly) {
        edit->setReadOnly(true);
        edit->setCursor(Qt::ArrowCursor);
    }
    return edit;
}

Button* NewButton(QWidget* parent, const form::Button& b) {
    // The number comes from the table entry, so the entry's n decides the object name, whichever
    // member of the form the button is assigned to.
    auto* button = Place<Button>(parent, QString("Button%1").arg(b.n), b.place);
    button->setText(b.caption);
    button->setFont(Face(b.captionPixels, true));
    button->setAccessibleName(b.caption);
    // Keeps the button from becoming a default button that Enter presses while the focus is
    // elsewhere.
    button->setAutoDefault(false);
    return button;
}

void CreateListsAndGauge(QtForm1& f) {
    f.DirectoryListBox1 = Place<DirectoryListBox>(&f, "DirectoryListBox1", form::DirectoryListBox1);
    f.DriveComboBox1 = Place<DriveComboBox>(&f, "DriveComboBox1", form::DriveComboBox1);
    f.DirectoryListBox2 = Place<DirectoryListBox>(&f, "DirectoryListBox2", form::DirectoryListBox2);
    f.DriveComboBox2 = Place<DriveComboBox>(&f, "DriveComboBox2", form::DriveComboBox2);
    for (DirectoryListBox* list : {f.DirectoryListBox1, f.DirectoryListBox2}) {
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
    }
    f.DirectoryListBox1->setAccessibleName(form::LeftListName);
    f.DirectoryListBox2->setAccessibleName(form::RightListName);
    f.DriveComboBox1->setAccessibleName(form::LeftDriveName);
    f.DriveComboBox2->setAccessibleName(form::RightDriveName);
    f.Gauge1 = Place<Gauge>(&f, "Gauge1", form::Gauge1);
    // The range comes before the progress, because SetProgress clamps its value to the range in
    // force.
    f.Gauge1->SetMinValue(0);
    f.Gauge1->SetMaxValue(100);
    f.Gauge1->SetProgress(0);
    f.Gauge1->setAccessibleName(form::GaugeName);
}

// Fills the members that the constructor of QtForm1 gathers into edits_ right after
// CreateControls; a box added here needs its place there too.
void CreateBoxes(QtForm1& f) {
    f.Edit1 = NewBox(&f, 1);
    f.Edit2 = NewBox(&f, 2);
    f.Edit3 = NewBox(&f, 3);
    f.Edit4 = NewBox(&f, 4);
    f.Edit5 = NewBox(&f, 5);
    f.Edit6 = NewBox(&f, 6);
    f.Edit7 = NewBox(&f, 7);
    f.Edit8 = NewBox(&f, 8);
    f.Edit9 = NewBox(&f, 9);
    f.Edit10 = NewBox(&f, 10);
    f.Edit11 = NewBox(&f, 11);
    f.Edit12 = NewBox(&f, 12);
    f.Edit13 = NewBox(&f, 13);
    f.Edit14 = NewBox(&f, 14);
    f.Edit15 = NewBox(&f, 15);
    f.Edit16 = NewBox(&f, 16);
    f.Edit17 = NewBox(&f, 17);
    // The other texts set at the start, those of Edit1 and Edit4, come later, from
    // SetInitialContents.
    f.Edit3->setText(form::StatusBoxText);
}

// No label is made the buddy of a box; the boxes get their accessible names in NewBox instead.
void CreateLabels(QtForm1& f) {
    f.Label1 = NewLabel(&f, 1);
    f.Label2 = NewLabel(&f, 2);
    f.Label3 = NewLabel(&f, 3);
    f.Label4 = NewLabel(&f, 4);
    f.Label5 = NewLabel(&f, 5);
    f.Label6 = NewLabel(&f, 6);
    f.Label7 = NewLabel(&f, 7);
    f.Label8 = NewLabel(&f, 8);
    f.Label9 = NewLabel(&f, 9);
    f.Label10 = NewLabel(&f, 10);
    f.Label11 = NewLabel(&f, 11);
    f.Label12 = NewLabel(&f, 12);
    f.Label13 = NewLabel(&f, 13);
    f.Label14 = NewLabel(&f, 14);
    f.Label15 = NewLabel(&f, 15);
    f.Label16 = NewLabel(&f, 16);
    f.Label17 = NewLabel(&f, 17);
}

void CreateButtonsAndCheckBox(QtForm1& f) {
    f.Button1 = NewButton(&f, form::Button1);
    f.Button2 = NewButton(&f, form::Button2);
    f.Button3 = NewButton(&f, form::Button3);
    f.Button3->setCursor(Qt::ArrowCursor);
    for (Button* button : {f.Button1, f.Button2}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, ColourOf(form::CompareFace));
        palette.setColor(QPalette::ButtonText, ColourOf(form::CompareCaption));
        // Must follow the ButtonText line above: that call names no colour group and so writes the
        // disabled colour as well, which would replace this one.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                         ColourOf(form::CompareCaptionDisabled));
        button->setPalette(palette);
    }
    f.CheckBox1 = Place<QCheckBox>(&f, "CheckBox1", form::CheckBox1);
    f.CheckBox1->setText(form::CheckBox1Caption);
    f.CheckBox1->setFont(Face(form::TextPixels, true));
    SetTextColour(f.CheckBox1, QPalette::WindowText, ColourOf(form::LabelText));
    f.CheckBox1->setAccessibleName(f.CheckBox1->text());
}

// Runs after all the controls are created, since the result of findChild is used without a check:
// each name in Hints must be that of a direct child of the form. The search does not descend into
// the controls' own inner widgets.
void SetHints(QtForm1& f) {
    for (const form::Hint& hint : form::Hints)
        f.findChild<QWidget*>(hint.control, Qt::FindDirectChildrenOnly)->setToolTip(hint.text);
}

} // namespace

void SetFormWindowLook(QWidget* window) {
    window->setWindowTitle(form::Caption);
    // Changing the flags of a visible window hides it in Qt, so this belongs before the window is
    // first shown. With no maximise hint among the flags, that button is not asked for.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

void QtForm1::CreateControls() {
    setObjectName("Form1");
    if (parentWidget() == nullptr) // a window of its own; else its window has the caption
        SetFormWindowLook(this);
    setFixedSize(form::ClientWidth, form::ClientHeight);
    // Controls that set no font of their own, such as the boxes, inherit this one; the labels, the
    // buttons and the check box set a bold face themselves.
    setFont(Face(form::TextPixels, false));
    SetTextColour(this, QPalette::Window, ColourOf(form::Background));
    // Qt paints the background of a top-level window by itself but not that of a child. Without
    // this the form's colour would be missing when it sits inside another window.
    setAutoFillBackground(true);
    CreateListsAndGauge(*this);
    CreateBoxes(*this);
    CreateLabels(*this);
    CreateButtonsAndCheckBox(*this);
    SetHints(*this);
    // Needs no pointer kept: the form owns it as its parent, and the ring follows the focus
    // through its own connection.
    new FocusRing(this, ColourOf(form::FocusMark));
}

void QtForm1::SetTabOrder() {
    QWidget* previous = nullptr;
    // Links neighbours in pairs: for A, B, C it sets B after A, then C after B. The pairs must be
    // set in this order for the chain to hold, and each name must belong to a control that
    // CreateControls has already made.
    for (const char* name : form::TabOrder) {
        QWidget* control = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        // The first control has none before it, so it only becomes the start of the chain.
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }
}
