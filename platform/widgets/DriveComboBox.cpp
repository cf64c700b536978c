/*
 * Lists the mounted volumes as combo box items, each carrying its root's raw bytes as item data.
 * Drive and ShowDriveOf work on that data rather than on the shown text, which is decoded and may
 * have a label added.
 */
#include "platform/widgets/DriveComboBox.h"

#include "platform/widgets/Volumes.h"

#include <QFile>
#include <QStyle>

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const Volume& volume : MountedVolumes()) {
        QString text = QFile::decodeName(QByteArray::fromStdString(volume.root));
        if (!volume.label.isEmpty())
            text += " [" + volume.label + ']';
        addItem(icon, text, QByteArray::fromStdString(volume.root));
    }
    // Qt emits activated() for the user's picks only, not for setCurrentIndex().
    connect(this, &QComboBox::activated, this, &DriveComboBox::OnChange);
}

std::string DriveComboBox::Drive() const {
    return currentData().toByteArray().toStdString();
}

void DriveComboBox::ShowDriveOf(const std::string& dir) {
    const int index = findData(QByteArray::fromStdString(VolumeRootOf(dir)));
    if (index >= 0)
        setCurrentIndex(index); // only activated() stands for the user's choice
}
