/*
 * Shows an error description in a modal critical message box, titled after the parent's window or,
 * failing that, after the application.
 */
#include "app/qt/ErrorBox.h"

#include "platform/escape.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

void ShowErrorBox(QWidget* parent, const std::string& description) {
    QString title = parent ? parent->window()->windowTitle() : QString();
    if (title.isEmpty())
        title = QApplication::applicationDisplayName();
    QMessageBox box(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent);
    // Set before the text, since Qt would otherwise judge from the content whether it is rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(ScreenText(description)));
    box.exec();
}
