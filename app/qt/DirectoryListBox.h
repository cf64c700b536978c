#pragma once

// A list of the directories on the way from "/" down to one directory, followed by that
// directory's subdirectories; double-click or Enter on an item moves there, a letter typed only
// moves the highlight (TypeAhead). Each item keeps the full path of its directory, as bytes, in
// Qt::UserRole (a QByteArray).

#include "app/TypeAhead.h"

#include <QListWidget>
#include <string>

class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The directory shown, as bytes; no trailing '/' except for "/".
    const std::string& Directory() const { return directory_; }

    // Moves to dir, its "." and ".." taken by name and a relative one from the current directory;
    // nothing when dir is the directory shown now.
    // Throws IOError and stays when dir cannot be entered. A directory whose contents cannot be
    // read is shown without subdirectories. Remembers dir as the last one shown on its volume.
    void SetDirectory(const std::string& dir);

    // Moves to a volume: nothing when the directory shown is on it, else to the last directory
    // any list showed there, else to its root. Throws IOError like SetDirectory.
    void SetDrive(const std::string& volumeRoot);

    // Moves the highlight by the letters typed, as in every list of the window.
    void keyboardSearch(const QString& search) override;

signals:
    // The user moved the list (double-click or Enter); SetDirectory and SetDrive do not emit it.
    void directoryChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild();
    void AddItem(const QIcon& icon, const QString& text, const std::string& path, int level);
    // Moves to the item's directory as the user asked. A failure shows the error box, naming the
    // directory, and reads the directory shown again.
    void Enter(QListWidgetItem* item);

    std::string directory_;
    TypeAhead typing_;
};
