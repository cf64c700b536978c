/*
 * Builds the program's window around the form and keeps the menu marks and the status line in step
 * with it. The constructor makes the form first, because the menu actions call its methods, and
 * makes the status labels before it connects StatusChanged, because ShowStatus writes to them. A
 * menu click goes straight to the form; a change of status comes back through StatusChanged, and
 * ShowStatus then reads all three texts afresh.
 */
#include "app/qt/QtMainWindow.h"

#include "app/Form1Menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

StatusText::StatusText(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAccessibleName(name);
    // Ignored lets the layout give the label any width, whatever its text; the height stays at the
    // hint's one line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusText::SetText(const QString& text) {
    setText(text);
    setToolTip(text);
    setAccessibleDescription(text);
}

QSize StatusText::sizeHint() const {
    return {0, fontMetrics().height()};
}

QSize StatusText::minimumSizeHint() const {
    return sizeHint();
}

void StatusText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    // The flags are joined as int because alignment() and TextSingleLine belong to different Qt
    // enums. Only the drawn string is shortened; text() stays whole.
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

QtMainWindow::QtMainWindow(const std::string& settingsPath) {
    setObjectName("TalvoWindow");
    SetFormWindowLook(this);
    Form1 = new QtForm1(this);
    setCentralWidget(Form1);
    CreateMenus();
    CreateStatusLine();
    // As large as the menu bar, the form and the status line, and no larger or smaller.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(Form1, &QtForm1::StatusChanged, this, &QtMainWindow::ShowStatus);
    // Comes last, so that a StatusChanged emitted while the settings are taken up finds its slot
    // and the labels in place.
    Form1->Form().KeepSettingsIn(settingsPath);
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::CreateMenus() {
    for (const form::Menu& menu : form::MenuBar) {
        QMenu* shown = menuBar()->addMenu(QString::fromUtf8(menu.caption));
        shown->setObjectName(QString::fromStdString(MenuText(menu.caption)));
        for (const form::MenuItem& item : menu.items) {
            if (item.separatorBefore)
                shown->addSeparator();
            QAction* action = shown->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromStdString(MenuText(item.caption)));
            TForm1& form = Form1->Form();
            connect(action, &QAction::triggered, this,
                    [&form, click = item.click] { (form.*click)(); });
            if (item.checked != nullptr) {
                // Qt flips a checkable action's mark by itself on a click, so the mark has to be
                // read from the form again.
                action->setCheckable(true);
                // The mark shows the state as it is each time the menu opens.
                connect(shown, &QMenu::aboutToShow, action, [action, &form, state = item.checked] {
                    action->setChecked((form.*state)());
                });
            }
        }
    }
}

void QtMainWindow::CreateStatusLine() {
    auto* line = new QWidget(this);
    auto* grid = new QGridLayout(line);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    StatusRun = new StatusText("StatusRun", line);
    StatusRules = new StatusText("StatusRules", line);
    StatusRules->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusNote = new StatusText("StatusNote", line);
    grid->addWidget(StatusRun, 0, 0);
    grid->addWidget(StatusRules, 0, 1);
    grid->addWidget(StatusNote, 1, 0, 1, 2);
    // Equal stretch over hints of zero width splits the line into two halves; the note below spans
    // both.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(line, 1);
}

void QtMainWindow::ShowStatus() {
    const StatusLine& status = Form1->Form().Status();
    StatusRun->SetText(QString::fromStdString(status.run));
    StatusRules->SetText(QString::fromStdString(status.rules));
    StatusNote->SetText(QString::fromStdString(status.note));
}

// Qt sends the close event to the window alone, so the child form has to be closed from here.
void QtMainWindow::closeEvent(QCloseEvent* event) {
    Form1->close(); // the form's own close: the run and the kept log names
    QMainWindow::closeEvent(event);
}
