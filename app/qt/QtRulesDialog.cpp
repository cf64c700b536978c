/*
 * Shows the comparison rules as a form and hands them back as RulesFields. AddRule makes one
 * control for each row of the rules' table and files it in controls_ under the row's address;
 * Fields and SetFields walk that map to read and write the controls, and treat the pattern list
 * separately. A preset reads the fields, changes them and writes them back. Ok passes the fields
 * to CheckRules and closes the dialog only when there are no errors.
 */
#include "app/qt/QtRulesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

QLabel* Explanation(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QPushButton* SideButton(const char* caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    // Enter is OK wherever the focus is; these buttons take Space.
    button->setAutoDefault(false);
    return button;
}

} // namespace

QtRulesDialog::QtRulesDialog(const RulesFields& fields, QWidget* parent) : QDialog(parent) {
    setObjectName("RulesDialog");
    setWindowTitle(RulesDialogCaption);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    // The next free grid row. A rule takes two, the control's and the explanation's, so the first
    // uses 0 and 1 and the second starts at 2.
    int at = 0;
    for (const RuleRow& row : RuleRows)
        AddRule(row, grid, at);

    error_ = new QLabel(this);
    error_->setObjectName("RulesError");
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    // A hidden label takes no room in the layout, so the dialog shows no gap until Ok has
    // something to report.
    error_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QtRulesDialog::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PresetButtons());
    layout->addLayout(grid);
    layout->addWidget(error_);
    layout->addWidget(buttons);
    setMinimumWidth(560);
    // Has to follow the AddRule calls: it writes to the controls and to patterns_, which they
    // create.
    SetFields(fields);
}

// The row's pointers choose the control: tick gives a check box, text a line edit, and neither
// gives the pattern list. Fields and SetFields make the same choice to cast the control back, so a
// new kind of rule must be added in all three.
void QtRulesDialog::AddRule(const RuleRow& row, QGridLayout* grid, int& at) {
    const QString caption = QString::fromUtf8(row.caption);
    QWidget* control = nullptr;
    if (row.tick != nullptr) {
        control = new QCheckBox(caption, this);
        grid->addWidget(control, at, 0, 1, 2);
    } else {
        auto* label = new QLabel(caption, this);
        if (row.text != nullptr) {
            control = new QLineEdit(this);
            grid->addWidget(label, at, 0);
            grid->addWidget(control, at, 1);
        } else {
            // patterns_ holds a single list, so the table must have exactly one row with neither
            // tick nor text; Fields and SetFields use the pointer without a null test.
            patterns_ = new QListWidget(this);
            patterns_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
            // Five lines of text high; a longer list scrolls.
            patterns_->setFixedHeight(patterns_->fontMetrics().height() * 5);
            control = patterns_;
            grid->addWidget(label, at, 0, Qt::AlignTop);
            auto* side = new QHBoxLayout;
            side->addWidget(patterns_, 1);
            side->addWidget(PatternButtons());
            grid->addLayout(side, at, 1);
        }
        // With a buddy, a shortcut letter in the label's caption moves the focus to the control.
        label->setBuddy(control);
    }
    control->setObjectName(row.key);
    control->setAccessibleDescription(QString::fromUtf8(row.explanation));
    // The key is the address of the table's own element, which is why rows are passed by reference
    // throughout; a copy of a row would not be found again.
    controls_[&row] = control;
    QLabel* explanation = Explanation(row.explanation, this);
    if (row.tick != nullptr) // under the check box's text, not its box
        explanation->setIndent(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                               style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    // The explanation goes one row below its control: across both columns for a check box, else in
    // column 1 under the control.
    grid->addWidget(explanation, ++at, row.tick ? 0 : 1, 1, row.tick ? 2 : 1);
    ++at;
}

QWidget* QtRulesDialog::PatternButtons() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QPushButton* add = SideButton(AddPatternCaption, "AddPattern", box);
    QPushButton* remove = SideButton(RemovePatternCaption, "RemovePattern", box);
    connect(add, &QPushButton::clicked, this, &QtRulesDialog::AddPattern);
    connect(remove, &QPushButton::clicked, this, &QtRulesDialog::RemovePattern);
    column->addWidget(add);
    column->addWidget(remove);
    column->addStretch();
    return box;
}

QWidget* QtRulesDialog::PresetButtons() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(PresetsCaption, box));
    int n = 0;
    for (const Preset& preset : Presets) {
        QPushButton* button = SideButton(preset.caption, QString("Preset%1").arg(++n), box);
        button->setToolTip(QString::fromUtf8(preset.explanation));
        button->setAccessibleDescription(button->toolTip());
        // The captured reference is to the element of Presets, not to the loop's variable, so it
        // stays good after the loop. Starting from Fields() keeps the user's current entries
        // wherever ApplyPreset does not change them.
        connect(button, &QPushButton::clicked, this, [this, &preset] {
            RulesFields fields = Fields();
            ApplyPreset(preset, fields);
            SetFields(fields);
        });
        row->addWidget(button);
    }
    row->addStretch();
    return box;
}

RulesFields QtRulesDialog::Fields() const {
    RulesFields fields;
    for (const auto& [row, control] : controls_) {
        if (row->text != nullptr)
            fields.*row->text = static_cast<QLineEdit*>(control)->text().toStdString();
        else if (row->tick != nullptr)
            fields.*row->tick = static_cast<QCheckBox*>(control)->isChecked();
    }
    // Patterns are taken in the order shown, empty ones included.
    for (int i = 0; i < patterns_->count(); ++i)
        fields.exclude.push_back(patterns_->item(i)->text().toStdString());
    return fields;
}

void QtRulesDialog::SetFields(const RulesFields& fields) {
    for (const auto& [row, control] : controls_) {
        if (row->text != nullptr)
            static_cast<QLineEdit*>(control)->setText(Text(fields.*row->text));
        else if (row->tick != nullptr)
            static_cast<QCheckBox*>(control)->setChecked(fields.*row->tick);
    }
    // The list is replaced, not added to; clear() also deletes the old items.
    patterns_->clear();
    for (const std::string& pattern : fields.exclude) {
        auto* item = new QListWidgetItem(Text(pattern), patterns_);
        // List items are not editable unless this flag is set, whatever the list's edit triggers
        // say.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Adds an empty item and opens its editor at once, so that the user can type the pattern straight
// away.
void QtRulesDialog::AddPattern() {
    auto* item = new QListWidgetItem(patterns_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    patterns_->setCurrentItem(item);
    patterns_->setFocus(Qt::OtherFocusReason);
    patterns_->editItem(item);
}

void QtRulesDialog::RemovePattern() {
    // Deleting an item also takes it out of the list. With nothing current the pointer is null and
    // the delete does nothing.
    delete patterns_->currentItem();
    patterns_->setFocus(Qt::OtherFocusReason);
}

void QtRulesDialog::Ok() {
    const RulesCheck check = CheckRules(Fields());
    if (check.errors.empty())
        return accept();
    // Only the first error is shown; the next one, if any, appears at the next OK.
    const FieldError& first = check.errors.front();
    error_->setText(Text(first.message));
    error_->show();
    // at() throws for an unknown row, so the errors must point at elements of the same table that
    // AddRule was given.
    controls_.at(first.row)->setFocus(Qt::OtherFocusReason);
}
