// A desktop notification reaches the notification server on the session bus; without one, or
// without a bus, it says so and nothing fails.

#include "platform/notify.h"
#include "tests/support/StandInBus.h"

#include <gtest/gtest.h>

TEST(DesktopNotification, ReachesTheNotificationServer) {
    StandInBus server(StandInBus::Service::Notifications);
    EXPECT_TRUE(ShowDesktopNotification("TALVO", "Completed: 3 differences, 0 errors"));
    EXPECT_TRUE(ShowDesktopNotification("TALVO", "Failed: /home/ana/talvo.log: No space left"));
    EXPECT_EQ(server.Events(),
              (std::vector<std::string>{
                  "notify 1 TALVO|talvo|TALVO|Completed: 3 differences, 0 errors|-1",
                  "notify 2 TALVO|talvo|TALVO|Failed: /home/ana/talvo.log: No space left|-1"}));
}

// A name holding markup's characters shows as it is: escaped where the server reads markup.
TEST(DesktopNotification, AMarkupCharacterShowsAsItIs) {
    const std::string body = "Failed: /home/ana/<b>&amp;/talvo.log: Permission denied";
    const struct {
        StandInBus::Service server;
        std::string received;
    } servers[] = {
        {StandInBus::Service::Notifications,
         "Failed: /home/ana/&lt;b&gt;&amp;amp;/talvo.log: Permission denied"},
        {StandInBus::Service::PlainNotifications, body},
    };
    for (const auto& s : servers) {
        StandInBus server(s.server);
        EXPECT_TRUE(ShowDesktopNotification("TALVO", body));
        EXPECT_EQ(server.Events(),
                  std::vector<std::string>{"notify 1 TALVO|talvo|TALVO|" + s.received + "|-1"});
    }
}

TEST(DesktopNotification, IsFalseWithoutABusOrServer) {
    StandInBus logind(StandInBus::Service::Login1); // a bus, but no notification server on it
    for (const std::string& address : {NoBusAddress(), logind.Address()}) {
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        EXPECT_FALSE(ShowDesktopNotification("TALVO", "Stopped")) << address;
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(logind.Events(), std::vector<std::string>{});
}
