/*
 * Builds a critical message box and blocks in exec() until it is closed; without a parent or
 * caption, the application's display name is the title.
 */
#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

void ShowErrorBox(QWidget* parent, const QString& description) {
    QString title = parent ? parent->window()->windowTitle() : QString();
    if (title.isEmpty())
        title = QApplication::applicationDisplayName();
    QMessageBox box(QMessageBox::Critical, title, description, QMessageBox::Ok, parent);
    box.exec();
}
