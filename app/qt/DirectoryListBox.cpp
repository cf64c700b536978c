/*
 * Shows a place in the directory tree as one flat list: a row for each folder from / down to the
 * listed one, then its subfolders a level deeper. The rows rest on directory_; SetDirectory
 * changes it, remembers it for its volume and has Rebuild make the rows from it. A double click or
 * the Enter key goes through Enter, which emits directoryChanged after a move, while direct calls
 * of SetDirectory or SetDrive send no such signal.
 */
#include "app/qt/DirectoryListBox.h"

#include "app/DriveFolders.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/Volumes.h"
#include "platform/IOError.h"
#include "platform/fs.h"
#include "platform/path.h"

#include <QCollator>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int ItemHeight = 16;
constexpr int IndentStep = 8;
// Kept as bytes because a name that does not decode cleanly could not be turned back from the
// shown text into the same path.
constexpr int PathRole = Qt::UserRole; // the item's directory, full path as bytes
constexpr int LevelRole = Qt::UserRole + 1;

// Indents each item by its level and makes every row exactly ItemHeight high.
class FolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // The option is const, hence the copy; level 3 moves its left edge by 24 pixels.
        indented.rect.setLeft(option.rect.left() + IndentStep * index.data(LevelRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // The width grows by the same indent that paint applies, or deep rows would be measured
        // too narrow.
        return {natural.width() + IndentStep * index.data(LevelRole).toInt(), ItemHeight};
    }
};

QString Shown(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

struct Subdirectory {
    std::string name; // as listed
    QString shown;    // as the user reads it
};

std::vector<Subdirectory> SortedSubdirectories(const std::string& dir) {
    std::vector<Subdirectory> subdirs;
    DirListing listing(dir);
    DirEntry entry;
    while (listing.Next(entry))
        if (IsDirectory(entry) && entry.name != "." && entry.name != "..")
            subdirs.push_back({entry.name, Shown(entry.name)});
    // The C locale collates byte by byte ("x10" before "x9", "B" before "a"): not what a user
    // expects of a folder list, so it gives way to a real language there.
    const QLocale system;
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(subdirs.begin(), subdirs.end(), [&](const Subdirectory& a, const Subdirectory& b) {
        const int order = collator.compare(a.shown, b.shown);
        return order != 0 ? order < 0
                          : a.name < b.name; // names alike to the user still get one order
    });
    return subdirs;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FolderDelegate(this));
    setUniformItemSizes(true);
    setIconSize({16, 16});
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryListBox::Enter);
    // The move into the starting directory is inside the try too, so an IOError while listing it
    // also falls back to the root.
    try {
        SetDirectory(CurrentDirectory());
    } catch (const IOError&) { // the starting directory has gone
        SetDirectory("/");
    }
}

void DirectoryListBox::SetDirectory(const std::string& dir) {
    const std::optional<std::string> target = ListMoveTarget(directory_, dir);
    if (!target)
        return;
    directory_ = *target;
    ListedFolders().Remember(VolumeRootOf(directory_), directory_);
    Rebuild();
}

void DirectoryListBox::SetDrive(const std::string& volumeRoot) {
    const std::string root = NormalizedPath(volumeRoot);
    // Already on this volume: the present folder stays listed.
    if (VolumeRootOf(directory_) == root)
        return;
    SetDirectory(ListedFolders().LastOn(root).value_or(root));
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Enter(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::keyboardSearch(const QString& search) {
    // Names are gathered in row order, so the index that Typed returns is a row number.
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        names.push_back(item(i)->text().toStdString());
    const int row = currentRow();
    // No current row is -1, which as a size_t would be a huge index.
    const auto current = row >= 0 ? std::optional<size_t>(row) : std::nullopt;
    if (const auto found =
            typing_.Typed(search.toStdString(), TypeAhead::Clock::now(), names, current))
        setCurrentRow(static_cast<int>(*found));
}

void DirectoryListBox::AddItem(const QIcon& icon, const QString& text, const std::string& path,
                               int level) {
    // Giving the list as parent appends the item and hands over its ownership.
    auto* item = new QListWidgetItem(icon, text, this);
    item->setData(PathRole, QByteArray::fromStdString(path));
    item->setData(LevelRole, level);
}

void DirectoryListBox::Rebuild() {
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Deletes the items, so a pointer to one obtained earlier must not be used after this.
    clear();
    AddItem(open, "/", "/", 0);
    int level = 0;
    // For /home/ana the first pass takes home, with path /home, at level 1; the second finds no
    // further slash, stops at the string's end and takes ana at level 2. For / alone the loop does
    // not run.
    for (size_t start = 1; start < directory_.size();) {
        const size_t end = std::min(directory_.find('/', start), directory_.size());
        AddItem(open, Shown(directory_.substr(start, end - start)), directory_.substr(0, end),
                ++level);
        start = end + 1;
    }
    // Must come before the subfolders are added, while the last row is still the listed directory.
    setCurrentItem(item(count() - 1));
    // Keeps paths directly under the root from starting with two slashes.
    const std::string prefix = directory_ == "/" ? "/" : directory_ + '/';
    for (const Subdirectory& subdir : SortedSubdirectories(directory_))
        AddItem(closed, subdir.shown, prefix + subdir.name, level + 1);
}

void DirectoryListBox::Enter(QListWidgetItem* item) {
    // Copied out first, because a move rebuilds the list and deletes the item.
    const std::string path = item->data(PathRole).toByteArray().toStdString();
    if (path == directory_)
        return;
    try {
        SetDirectory(path);
    } catch (const IOError& e) {
        ShowErrorBox(this, e.what()); // names the folder
        // The folder has changed since it was read: read it again, so that it shows no folder
        // that has gone.
        Rebuild();
        return;
    }
    emit directoryChanged();
}
