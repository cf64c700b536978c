#pragma once

// A choice among the mounted volumes, each shown as its root and label. The box is flat: its
// background inside a single line, and the arrow; the open list is the style's own.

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

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // The user picked an item.
    void OnChange();

private:
    void Fill();
};
