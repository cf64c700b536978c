#include "app/qt/QtMainWindow.h"
#include "platform/places.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The desktop entry's name, so that a Wayland desktop ties the window to its menu entry; the
    // icon from the desktop's theme when installed, else the copy built into the program.
    QGuiApplication::setDesktopFileName("talvo");
    QApplication::setWindowIcon(QIcon::fromTheme("talvo", QIcon(":/talvo-256.png")));
    QtMainWindow window(SettingsPath());
    Form1 = &window.Form1->Form();
    window.show();
    const int status = app.exec();
    Form1 = nullptr;
    return status;
}
