"""Owns a name on the session bus and answers no call made to it, as a
monitor that crashed or hangs still holds its name for a while.

    unanswered_bus_name.py NAME

Prints "ready" once the name is its own, then runs until it is killed.
"""

import sys

from gi.repository import Gio, GLib

# The bus daemon's RequestName: its "do not queue" flag and its "primary owner" answer.
DO_NOT_QUEUE = 4
PRIMARY_OWNER = 1


def drop_calls(_connection, message, incoming):
    # Filters run before the library's own handling, which would answer
    # every call with an error: a call dropped here is never answered.
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
        return None
    return message


def main():
    name = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.add_filter(drop_calls)
    answer = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "RequestName", GLib.Variant("(su)", (name, DO_NOT_QUEUE)),
                           GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    if answer.unpack()[0] != PRIMARY_OWNER:
        print(f"{name} is already owned", file=sys.stderr)
        return 1
    print("ready", flush=True)
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
