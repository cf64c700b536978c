#include "app/qt/DriveComboBox.h"

#include "app/qt/Volumes.h"

#include <QAbstractItemView>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace {

// What a user calls a volume when typing its first letters: the last name of its mount point
// ("usb" for /media/usb), "/" for the root.
std::string TypedName(const std::string& root) {
    const size_t slash = root.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= root.size())
        return root;
    return root.substr(slash + 1);
}

// A key that types a character, not one held with Ctrl, Alt or Meta (shortcuts, access keys).
bool TypesCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

} // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    Fill();
    connect(this, &QComboBox::activated, this, &DriveComboBox::OnChange);
    view()->installEventFilter(this);
}

std::optional<int> DriveComboBox::TypedItem(const QKeyEvent& key, int current) {
    if (!TypesCharacter(key))
        return std::nullopt;
    std::vector<std::string> names;
    for (int i = 0; i < count(); ++i)
        names.push_back(QFile::decodeName(QByteArray::fromStdString(
                                              TypedName(itemData(i).toByteArray().toStdString())))
                            .toStdString());
    const auto from = current >= 0 ? std::optional<size_t>(current) : std::nullopt;
    const auto found =
        typing_.Typed(key.text().toStdString(), TypeAhead::Clock::now(), names, from);
    if (!found)
        return std::nullopt;
    return static_cast<int>(*found);
}

void DriveComboBox::keyPressEvent(QKeyEvent* event) {
    if (!TypesCharacter(*event))
        return QComboBox::keyPressEvent(event);
    event->accept();
    if (const auto item = TypedItem(*event, currentIndex()); item && *item != currentIndex()) {
        setCurrentIndex(*item);
        emit activated(*item); // chosen as an arrow key chooses
    }
}

bool DriveComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view() || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!TypesCharacter(key))
        return QComboBox::eventFilter(watched, event);
    if (const auto item = TypedItem(key, view()->currentIndex().row()))
        view()->setCurrentIndex(model()->index(*item, modelColumn()));
    return true; // the open list searches no text of its own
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
