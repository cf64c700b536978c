#include "app/qt/DriveComboBox.h"

#include "app/qt/Volumes.h"

#include <QFile>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    Fill();
    connect(this, &QComboBox::activated, this, &DriveComboBox::OnChange);
}

std::string DriveComboBox::Drive() const {
    return currentData().toByteArray().toStdString();
}

void DriveComboBox::ShowDriveOf(const std::string& dir) {
    RescanForNewMount(dir);
    const QByteArray root = QByteArray::fromStdString(VolumeRootOf(dir));
    if (findData(root) < 0)
        Fill(); // listed since this box was filled
    const int index = findData(root);
    if (index >= 0)
        setCurrentIndex(index); // only activated() stands for the user's choice
}

void DriveComboBox::showPopup() {
    RescanVolumes(); // a volume may have come or gone since the list was last opened
    Fill();
    QComboBox::showPopup();
}

void DriveComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QStyleOption arrow = option;
    arrow.rect =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void DriveComboBox::Fill() {
    const QByteArray chosen = currentData().toByteArray();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    clear();
    for (const Volume& volume : MountedVolumes()) {
        QString text = QFile::decodeName(QByteArray::fromStdString(volume.root));
        if (!volume.label.isEmpty())
            text += " [" + volume.label + ']';
        addItem(icon, text, QByteArray::fromStdString(volume.root));
    }
    setCurrentIndex(std::max(0, findData(chosen)));
}
