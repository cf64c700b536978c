#pragma once

// A private D-Bus bus with a stand-in for one of the desktop's services (tests/support/
// bus-standin.py), for the tests of what the program asks of the desktop: logind's inhibitor
// lock on a bus in place of the system's, the notification server on one in place of the
// session's. POSIX only.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

class StandInBus {
public:
    enum class Service {
        Login1,             // org.freedesktop.login1, named by DBUS_SYSTEM_BUS_ADDRESS
        Notifications,      // org.freedesktop.Notifications, named by DBUS_SESSION_BUS_ADDRESS,
                            // reading markup in a body
        PlainNotifications, // the same, showing a body as plain text
    };
    // Starts the bus and the stand-in, waits until it has its name, and points this process's
    // variable at the bus until the end.
    explicit StandInBus(Service service);
    ~StandInBus();
    StandInBus(const StandInBus&) = delete;
    StandInBus& operator=(const StandInBus&) = delete;

    // The bus's address, as the variable holds it.
    const std::string& Address() const { return address_; }
    // What the stand-in has recorded, one event a line (the script's page says which), "ready"
    // left out.
    std::vector<std::string> Events() const;
    // Waits up to a few seconds for the events to be these (a lock's release reaches the
    // stand-in after its descriptor is closed), and gives the events then.
    std::vector<std::string> EventsOnceThey(const std::vector<std::string>& expected) const;
    // Inhibitor locks handed out and not released yet.
    int LocksHeld() const;

private:
    // Ends what was started and puts the variable back.
    void Stop();
    [[noreturn]] void Fail(const char* what);

    std::string folder_, address_, variable_, before_;
    bool hadBefore_ = false;
    pid_t daemon_ = -1, standIn_ = -1;
};

// An address where no bus listens.
std::string NoBusAddress();
