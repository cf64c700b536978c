#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers every error box that opens while it lives, noting its text and whether the pointer was
// the normal one at that moment. It looks every few milliseconds, from the window thread's event
// loop, so a test has to wait in one (QTest::qWaitFor) for a box to be seen.
class ErrorBoxWatcher : public QObject {
public:
    ErrorBoxWatcher();
    QStringList texts;
    bool pointerNormalEachTime = true;

private:
    void Check();
    QTimer timer_;
};
