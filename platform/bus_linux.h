#pragma once

// One method call over D-Bus (sd-bus), for the desktop's services the program asks of: logind
// and the notification server. A private header of the POSIX sources.

#include <systemd/sd-bus.h>

#include <string>
#include <vector>

enum class Bus {
    System,  // DBUS_SYSTEM_BUS_ADDRESS where set, else the system's own
    Session, // DBUS_SESSION_BUS_ADDRESS where set, else the user's in XDG_RUNTIME_DIR
};

// A call and its reply, over a connection of its own that ends with it.
class BusCall {
public:
    BusCall(Bus bus, const char* service, const char* path, const char* interface,
            const char* method);
    ~BusCall();
    BusCall(const BusCall&) = delete;
    BusCall& operator=(const BusCall&) = delete;

    // Sends the call with its arguments (as sd_bus_message_append takes them) and waits for the
    // reply, a short while at most: a service that does not answer must not hold up a run.
    // False where there is no bus, no such service, or it answered with an error.
    template <typename... Args> bool Send(const char* types, Args... args) {
        return request_ && sd_bus_message_append(request_, types, args...) >= 0 && Call();
    }
    // Reads the reply's values (as sd_bus_message_read does); what they point to is the reply's.
    template <typename... Args> bool Read(const char* types, Args... args) {
        return reply_ && sd_bus_message_read(reply_, types, args...) >= 0;
    }
    // Reads an array of strings ("as") from the reply; none when it holds none.
    std::vector<std::string> ReadStrings();

private:
    bool Call();

    sd_bus* bus_ = nullptr;
    sd_bus_message* request_ = nullptr;
    sd_bus_message* reply_ = nullptr;
};
