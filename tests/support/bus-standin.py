#!/usr/bin/env python3
"""Stand-ins for the desktop's services on a private bus, for the tests.

    bus-standin.py login1|notifications|plain-notifications RECORD

Connects to the bus that DBUS_SYSTEM_BUS_ADDRESS (login1) or DBUS_SESSION_BUS_ADDRESS
(notifications, a server that reads markup in a body as most desktops' do, or one that shows a
body as plain text) names, takes the service's name and appends to RECORD one line per event:

    ready                                   the name is ours: calls can come
    inhibit N WHAT|WHO|WHY|MODE             logind's Inhibit, the Nth lock handed out
    released N                              every copy of the Nth lock's descriptor is closed
    notify N APP|ICON|SUMMARY|BODY|TIMEOUT  a notification shown

Each lock is the write end of a pipe: its release is the read end's hang-up.
"""

import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

record_path = sys.argv[2]
handed_out = 0


def record(line):
    with open(record_path, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class Login1(dbus.service.Object):
    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss",
                         out_signature="h")
    def Inhibit(self, what, who, why, mode):
        global handed_out
        handed_out += 1
        number = handed_out
        read_end, write_end = os.pipe()

        def hung_up(fd, condition):
            record(f"released {number}")
            os.close(fd)
            return False

        GLib.io_add_watch(read_end, GLib.IO_HUP | GLib.IO_ERR, hung_up)
        record(f"inhibit {number} {what}|{who}|{why}|{mode}")
        lock = dbus.types.UnixFd(write_end)  # a copy: ours is closed at once
        os.close(write_end)
        return lock


class Notifications(dbus.service.Object):
    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                         out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        global handed_out
        handed_out += 1
        record(f"notify {handed_out} {app}|{icon}|{summary}|{body}|{timeout}")
        return handed_out

    @dbus.service.method("org.freedesktop.Notifications", out_signature="as")
    def GetCapabilities(self):
        return ["body"] if sys.argv[1] == "plain-notifications" else ["body", "body-markup"]


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    if sys.argv[1] == "login1":
        bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
        name = dbus.service.BusName("org.freedesktop.login1", bus)
        service = Login1(bus, "/org/freedesktop/login1")
    else:
        bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        name = dbus.service.BusName("org.freedesktop.Notifications", bus)
        service = Notifications(bus, "/org/freedesktop/Notifications")
    record("ready")
    GLib.MainLoop().run()
    del name, service


main()
