"""Works the drawn controls of Ajustes, Historial and Alertas over AT-SPI, as
a screen reader would, and checks that each action did what a click does.

Run inside the session of controls_screen_reader_e2e.sh with the scratch
folder as its argument (the preference file lives under its config folder).
Exits 0 when every check holds, 1 with the first failed check on stderr.
"""

import os
import plistlib
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devices_screen_reader import (  # noqa: E402  (the shared helpers sit beside this file)
    CheckFailed, check, children, do_action, find, has_state, role, wait_for, walk, application)

PREFERENCES = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "config", "Ohmcrest",
                           "org.ohmcrest.Ohmcrest.plist")
REFRESH_PILLS = ["2 segundos", "5 segundos", "10 segundos", "30 segundos", "60 segundos"]
RANGE_PILLS = ["24 h", "7 días", "30 días", "Personalizado"]


def preference(key):
    """The value the preference file holds for `key`, or None while it holds none."""
    try:
        with open(PREFERENCES, "rb") as file:
            return plistlib.load(file).get(key)
    except (OSError, plistlib.InvalidFileException, ValueError):
        return None


def wait_for_preference(key, value):
    wait_for(lambda: preference(key) == value, "%s to be stored as %r" % (key, value))


def open_section(name):
    do_action(wait_for(lambda: find("page tab", name), "the page tab " + name), "Press")
    wait_for(lambda: has_state(find("page tab", name), pyatspi.STATE_SELECTED), name + " to be the shown section")


# A pill is one option of its picker, read as a radio button; found as any
# kind of button, so that a pill read otherwise still shows what its action did.
PILL_ROLES = ("radio button", "check box", "toggle button", "push button")


def pill(name):
    for node in walk(application()):
        if role(node) in PILL_ROLES and node.name == name and has_state(node, pyatspi.STATE_SHOWING):
            return node
    return None


def pills_beside(node):
    return [child for child in children(node.parent) if role(child) in PILL_ROLES]


def check_one_checked(chosen, names):
    """The picker of `chosen` reads `names` in order, with `chosen` alone checked."""
    def settled():
        group = pills_beside(pill(chosen))
        return [(p.name, has_state(p, pyatspi.STATE_CHECKED)) for p in group] == [(n, n == chosen) for n in names]
    wait_for(settled, "'%s' to be the one checked pill among %s" % (chosen, names))


def first_action(node):
    """What a screen reader does on a control by default: its first action."""
    action = node.queryAction()
    check(action.nActions > 0, "'%s' offers an action" % node.name)
    action.doAction(0)


def check_refresh_interval():
    open_section("Ajustes")
    first = wait_for(lambda: pill("30 segundos"), "the pill 30 segundos")
    check([p.name for p in pills_beside(first)] == REFRESH_PILLS,
          "the refresh interval's pills are named (got %s)" % [p.name for p in pills_beside(first)])
    check(first.parent.name == "Actualizar cada", "the pills are grouped under their label")
    first_action(first)
    wait_for_preference("refreshInterval", 30)
    check_one_checked("30 segundos", REFRESH_PILLS)

    do_action(pill("60 segundos"), "Toggle")
    wait_for_preference("refreshInterval", 60)
    check_one_checked("60 segundos", REFRESH_PILLS)
    roles = {role(p) for p in pills_beside(pill("60 segundos"))}
    check(roles == {"radio button"}, "the pills read as radio buttons (got %s)" % sorted(roles))


def check_switch():
    open_section("Ajustes")
    name = "Notificaciones del sistema"
    switch = wait_for(lambda: find("check box", name), "the switch " + name)
    check(has_state(switch, pyatspi.STATE_CHECKED), name + " starts on")
    do_action(switch, "Toggle")
    wait_for_preference("notificationsEnabled", False)
    wait_for(lambda: not has_state(find("check box", name), pyatspi.STATE_CHECKED), name + " to read off")


def check_custom_range():
    open_section("Historial")
    custom = wait_for(lambda: pill("Personalizado"), "the pill Personalizado")
    first_action(custom)
    check_one_checked("Personalizado", RANGE_PILLS)
    for field in ("Desde", "Hasta"):
        wait_for(lambda field=field: any(node.name == field and role(node) != "label" and
                                         has_state(node, pyatspi.STATE_SHOWING) for node in walk(application())),
                 "the custom range's field " + field)


def check_threshold():
    open_section("Alertas")
    stepper = wait_for(lambda: find("spin button", "< 20 %"), "the low battery threshold as a spin button")
    do_action(stepper, "Increase")
    wait_for_preference("lowBatteryThreshold", 25)
    stepper = wait_for(lambda: find("spin button", "< 25 %"), "the threshold to read 25")
    stepper.queryValue().currentValue = 42
    wait_for_preference("lowBatteryThreshold", 40)
    stepper = wait_for(lambda: find("spin button", "< 40 %"), "the threshold to read 40")
    check(stepper.queryValue().currentValue == 40, "the threshold's value is 40")


def main():
    try:
        wait_for(application, "the application on the accessibility bus", seconds=30)
        check_refresh_interval()
        check_switch()
        check_custom_range()
        check_threshold()
    except CheckFailed as failure:
        print("FAIL: " + str(failure), file=sys.stderr)
        return 1
    print("ok: the pills, a switch and a threshold stepper work by their actions over AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
