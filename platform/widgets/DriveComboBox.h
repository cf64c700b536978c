#pragma once

// A choice among the mounted volumes, each shown as its root and label.

#include <QComboBox>
#include <string>

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // The volume root of the chosen item.
    std::string Drive() const;
    // Selects the volume that holds dir, one mounted since the volumes were listed too. Does not
    // emit OnChange.
    void ShowDriveOf(const std::string& dir);

    // Lists the volumes mounted now before it opens.
    void showPopup() override;

signals:
    // The user picked an item.
    void OnChange();

private:
    void Fill();
};
