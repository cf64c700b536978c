#pragma once

// A choice among the mounted volumes.

#include <QComboBox>
#include <string>

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // The volume root of the chosen item.
    std::string Drive() const;
    // Selects the volume that holds dir. Does not emit OnChange.
    void ShowDriveOf(const std::string& dir);

signals:
    // The user picked an item.
    void OnChange();
};
