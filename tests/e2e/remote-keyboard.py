#!/usr/bin/python3
"""A keyboard for a Wayland window under GNOME Shell, through mutter's remote desktop interface.

Mutter ties a remote desktop session to the D-Bus connection that made it, so this stays
connected while the test types: it starts a session, says "started", then reads one command a
line from standard input, answering "ok" to each, until its input ends:

  tap KEYSYM    the key pressed and let go
  down KEYSYM   pressed only
  up KEYSYM     let go only

KEYSYM is X's number of the key, e.g. 0x20 for Space.
"""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SERVICE = "org.gnome.Mutter.RemoteDesktop"


def call(bus, path, interface, method, parameters=None):
    return bus.call_sync(SERVICE, path, interface, method, parameters, None,
                         Gio.DBusCallFlags.NONE, 5000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (session,) = call(bus, "/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession").unpack()
    call(bus, session, SERVICE + ".Session", "Start")
    print("started", flush=True)
    for line in sys.stdin:
        command, keysym = line.split()
        states = {"tap": (True, False), "down": (True,), "up": (False,)}[command]
        for state in states:
            call(bus, session, SERVICE + ".Session", "NotifyKeyboardKeysym",
                 GLib.Variant("(ub)", (int(keysym, 16), state)))
        print("ok", flush=True)
    call(bus, session, SERVICE + ".Session", "Stop")


if __name__ == "__main__":
    try:
        main()
    except GLib.Error as error:
        sys.exit(f"remote-keyboard: {error.message}")
