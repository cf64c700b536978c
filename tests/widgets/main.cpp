// Runs the widget tests inside one QApplication, always offscreen.

#include "tests/widgets/WidgetTest.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before any thread exists: a private mount namespace can only be entered single-threaded.
    EnterPrivateMountNamespace();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
