#pragma once

// A choice among the mounted volumes, each shown as its root and label. The box is flat: its
// background inside a single line, and the arrow; the open list is the style's own. A letter
// typed goes to the volume whose last name begins with it (TypeAhead): in the closed box it is
// chosen, as an arrow key chooses; in the open list it is highlighted, and Enter chooses it.

#include "app/TypeAhead.h"

#include <QComboBox>
#include <optional>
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
    void keyPressEvent(QKeyEvent* event) override;
    // The open list's letters.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user picked an item.
    void OnChange();

private:
    void Fill();
    // The item the letters of a key move to from current; none for a key that types no letter,
    // or no item beginning with what has been typed.
    std::optional<int> TypedItem(const QKeyEvent& key, int current);

    TypeAhead typing_;
};
