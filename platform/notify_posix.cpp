#include "platform/notify.h"

#include "platform/bus_posix.h"

#include <cstdint>

bool ShowDesktopNotification(const std::string& summary, const std::string& body) {
    BusCall call(Bus::Session, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                 "org.freedesktop.Notifications", "Notify");
    // No notification to replace, no actions, no hints; the server's own time to expire.
    const uint32_t replaces = 0;
    const int32_t expire = -1;
    return call.Send("susssasa{sv}i", "TALVO", replaces, "talvo", summary.c_str(), body.c_str(), 0,
                     0, expire);
}
