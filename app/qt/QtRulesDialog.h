#pragma once

#include "app/RulesDialog.h"

#include <QDialog>
#include <map>

class QLabel;
class QListWidget;
class QPushButton;

// The Comparison Rules dialog on Qt, built from the rules' table: each rule with its caption and
// its explanation, the exclusion patterns in an editable list, the presets, and OK and Cancel.
// OK takes the rules only when every field can be taken; else it says what is wrong, and the
// field has the focus.
class QtRulesDialog : public QDialog {
    Q_OBJECT
public:
    QtRulesDialog(const RulesFields& fields, QWidget* parent);
    // What the fields hold now.
    RulesFields Fields() const;
    void SetFields(const RulesFields& fields);

private:
    void AddRule(const RuleRow& row, class QGridLayout* grid, int& at);
    QWidget* PatternButtons();
    QWidget* PresetButtons();
    void AddPattern();
    void RemovePattern();
    void Ok();

    std::map<const RuleRow*, QWidget*> controls_; // each rule's box, check box or list
    QListWidget* patterns_ = nullptr;
    QLabel* error_ = nullptr;
};
