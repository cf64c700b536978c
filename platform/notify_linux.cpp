#include "platform/notify.h"

#include "platform/bus_linux.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";

// Whether the server reads markup in a body: a name holding "<" or "&" must then be escaped to
// show as it is, and must not be where the server shows markup as text.
bool ServerReadsMarkup() {
    BusCall call(Bus::Session, Service, Path, Service, "GetCapabilities");
    if (!call.Send(""))
        return false;
    const std::vector<std::string> capabilities = call.ReadStrings();
    return std::ranges::find(capabilities, "body-markup") != capabilities.end();
}

std::string EscapedMarkup(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

bool ShowDesktopNotification(const std::string& summary, const std::string& body) {
    const std::string shown = ServerReadsMarkup() ? EscapedMarkup(body) : body;
    BusCall call(Bus::Session, Service, Path, Service, "Notify");
    // No notification to replace, no actions, no hints; the server's own time to expire.
    const uint32_t replaces = 0;
    const int32_t expire = -1;
    return call.Send("susssasa{sv}i", "TALVO", replaces, "talvo", summary.c_str(), shown.c_str(), 0,
                     0, expire);
}
