// Runs the window's test classes, or the one named first on the command line; the remaining
// arguments go to Qt Test.

#include "tests/support/Mounts.h"

#include <QApplication>
#include <QTest>
#include <cstring>
#include <memory>

QObject* NewLayoutTest();
QObject* NewRunTest();
QObject* NewListsTest();
QObject* NewLifetimeTest();
QObject* NewLookTest();
QObject* NewKeyboardTest();
QObject* NewMenuTest();
QObject* NewRulesTest();
QObject* NewDesktopTest();
QObject* NewStartTest();

int main(int argc, char* argv[]) {
    // Before any thread exists: a private mount namespace can only be entered single-threaded.
    EnterPrivateMountNamespace();
    QApplication app(argc, argv);
    const struct {
        const char* name;
        QObject* (*make)();
    } classes[] = {{"LayoutTest", NewLayoutTest},   {"RunTest", NewRunTest},
                   {"ListsTest", NewListsTest},     {"LifetimeTest", NewLifetimeTest},
                   {"LookTest", NewLookTest},       {"KeyboardTest", NewKeyboardTest},
                   {"MenuTest", NewMenuTest},       {"RulesTest", NewRulesTest},
                   {"DesktopTest", NewDesktopTest}, {"StartTest", NewStartTest}};
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    if (only) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    int failures = 0;
    for (const auto& c : classes) {
        if (only && std::strcmp(only, c.name) != 0)
            continue;
        std::unique_ptr<QObject> test(c.make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
