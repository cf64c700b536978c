#include "app/Form1.h"

#include <QApplication>
#include <QIcon>
#include <chrono>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The desktop entry's name, so that a Wayland desktop ties the window to its menu entry; the
    // icon from the desktop's theme when installed, else the copy built into the program.
    QGuiApplication::setDesktopFileName("talvo");
    QApplication::setWindowIcon(QIcon::fromTheme("talvo", QIcon(":/talvo.png")));
    Form1 = new TForm1;
    Form1->show();
    const int status = app.exec();
    // The window has closed: its run, if any, was asked to stop and no longer waits for it. A
    // worker that has not ended within a second is left behind; every log line is one write,
    // so none is cut.
    using namespace std::chrono_literals;
    if (!Form1->AwaitWorkers(1000ms))
        std::_Exit(status);
    delete Form1;
    Form1 = nullptr;
    return status;
}
