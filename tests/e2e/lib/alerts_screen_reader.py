"""Reads the dashboard's alerts and charger drawing and presses a row of the
alert log over AT-SPI, as a screen reader would.

Run inside the session of alerts_screen_reader_e2e.sh with the scratch folder
as its argument (the store lives under its data folder). Exits 0 when every
check holds, 1 with the first failed check on stderr.
"""

import os
import sqlite3
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devices_screen_reader import (  # noqa: E402  (the shared helpers sit beside this file)
    CheckFailed, actions, check, children, do_action, find, has_state, role, wait_for, walk, application)

STORE = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "data", "Ohmcrest", "Ohmcrest.store")
DEVICES = ["Equipo 1", "Equipo 2", "Equipo 3"]
PORTS = ["Puerto A1 USB-A", "Puerto A2 USB-A", "Puerto C1 USB-C", "Puerto C2 USB-C", "Puerto C3 USB-C",
         "Puerto C4 USB-C"]
CONTROL_ROLES = ("push button", "radio button", "toggle button", "check box")


def unread_devices():
    """The devices whose alerts the store holds unread, or None while it cannot be read."""
    try:
        with sqlite3.connect("file:%s?mode=ro" % STORE, uri=True, timeout=2) as store:
            rows = store.execute("SELECT deviceName FROM AlertEventRecord WHERE isRead = 0").fetchall()
    except sqlite3.Error:
        return None
    return sorted(name for (name,) in rows)


def showing(node):
    return has_state(node, pyatspi.STATE_SHOWING)


def open_section(name):
    do_action(wait_for(lambda: find("page tab", name), "the page tab " + name), "Press")
    wait_for(lambda: has_state(find("page tab", name), pyatspi.STATE_SELECTED), name + " to be the shown section")


def mentions_device(node):
    return any(device in (node.name or "") for device in DEVICES)


def check_dashboard():
    listing = wait_for(lambda: find("list", "Alertas activas"), "the dashboard's list of latest alerts")
    items = children(listing)
    check([role(item) for item in items] == ["list item"] * 3,
          "the latest alerts are three list items (got %s)" % [role(item) for item in items])
    check(all(mentions_device(item) for item in items),
          "each latest alert reads its message (got %s)" % [item.name for item in items])
    check(all(not actions(item) for item in items),
          "a latest alert offers nothing to press (got %s)" % [actions(item) for item in items])

    cells = wait_for(lambda: [node for node in walk(application()) if (node.name or "") in PORTS and showing(node)],
                     "the drawn charger's ports")
    check(sorted(node.name for node in cells) == PORTS, "every drawn port is read (got %s)" % [n.name for n in cells])
    check({role(node) for node in cells} == {"label"},
          "the drawn ports read as text (got %s)" % sorted({role(node) for node in cells}))

    for node in walk(application()):
        if role(node) in CONTROL_ROLES and showing(node):
            check(not mentions_device(node) and not (node.name or "").startswith("Puerto "),
                  "'%s' is no %s" % (node.name, role(node)))
            check(has_state(node, pyatspi.STATE_ENABLED) and actions(node),
                  "the %s '%s' can be used" % (role(node), node.name))


def log_row(device):
    listing = find("list", "Registro de alertas")
    for item in children(listing):
        if role(item) == "list item" and device in (item.name or ""):
            return item
    return None


def check_log():
    open_section("Alertas")
    row = wait_for(lambda: log_row("Equipo 2"), "the log's row of Equipo 2")
    check(unread_devices() == DEVICES, "every alert starts unread (got %s)" % unread_devices())
    do_action(row, "Press")
    wait_for(lambda: unread_devices() == ["Equipo 1", "Equipo 3"], "the alert of Equipo 2 alone to be marked read")


def main():
    try:
        wait_for(application, "the application on the accessibility bus", seconds=30)
        check_dashboard()
        check_log()
    except CheckFailed as failure:
        print("FAIL: " + str(failure), file=sys.stderr)
        return 1
    print("ok: the dashboard's alerts and ports read as information, and a log row's press marks it read")
    return 0


if __name__ == "__main__":
    sys.exit(main())
