"""Reads and uses the devices screen over AT-SPI, as a screen reader would.

Run inside the session of devices_screen_reader_e2e.sh, with the application
on the devices-hid sysfs fixture. Exits 0 when every check holds, 1 with the
first failed check on stderr.
"""

import sys
import time

import pyatspi
from gi.repository import GLib

# The Bluetooth devices of the fixture, none of them registered at first.
DETECTED = {
    "Accesorio Bluetooth": "Bluetooth · batería 40 %",
    "Apple Inc. Magic Keyboard": "Bluetooth · batería 85 %",
    "MX Master 3": "Bluetooth · batería 64 %",
    "Trackpad Apple": "Bluetooth · batería 100 %",
}
SECTIONS = ["Dashboard", "Dispositivos", "Cargadores", "Historial", "Estadísticas", "Alertas", "Ajustes",
            "Acerca de"]


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def wait_for(find, what, seconds=15):
    """Polls `find` until it gives something true; fails with `what` after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except GLib.GError:
            # The list rebuilt its rows while they were being read: a row
            # already gone is asked again at the next poll.
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise CheckFailed("timed out waiting for " + what)
        time.sleep(0.2)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)] if node is not None else []


def walk(node):
    if node is None:
        return
    yield node
    for child in children(node):
        yield from walk(child)


def role(node):
    return node.getRoleName()


def has_state(node, state):
    return node.getState().contains(state)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(name in names, "'%s' offers '%s' (it offers %s)" % (node.name, name, names))
    action.doAction(names.index(name))


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Ohmcrest":
            app.clear_cache()
            return app
    return None


def find(role_name, name=None, showing=True):
    app = application()
    for node in walk(app):
        if role(node) == role_name and (name is None or node.name == name):
            if not showing or has_state(node, pyatspi.STATE_SHOWING):
                return node
    return None


def device_list():
    return find("list", "Dispositivos")


def list_items(listing):
    return [(role(item), item) for item in children(listing)]


def registrar_of(item):
    buttons = [child for child in walk(item) if role(child) == "push button" and child.name == "Registrar"]
    return buttons[0] if buttons else None


def check_sidebar():
    tabs = {}
    for section in SECTIONS:
        tab = wait_for(lambda section=section: find("page tab", section), "the page tab " + section)
        check(has_state(tab, pyatspi.STATE_SELECTABLE), section + " is selectable")
        check(not has_state(tab, pyatspi.STATE_CHECKABLE), section + " is no check box")
        check(has_state(tab, pyatspi.STATE_SELECTED) == (section == "Dashboard"),
              section + " is selected only while its section is shown")
        tabs[section] = tab
    check(find("check box") is None, "no check box is left in the sidebar")
    do_action(tabs["Dispositivos"], "Press")
    wait_for(lambda: has_state(find("page tab", "Dispositivos"), pyatspi.STATE_SELECTED),
             "Dispositivos to be the selected page tab")
    check(not has_state(find("page tab", "Dashboard"), pyatspi.STATE_SELECTED), "Dashboard is no longer selected")


def check_list():
    listing = wait_for(device_list, "the device list")
    rows = list_items(listing)
    headings = [item.name for kind, item in rows if kind == "heading"]
    check("Ordenadores" in headings and "Detectados sin registrar" in headings,
          "the section headers are headings (got %s)" % headings)

    detected = {item.name: item for kind, item in rows if kind == "list item" and registrar_of(item)}
    check(set(detected) == set(DETECTED), "every detection is a named list item (got %s)" % sorted(detected))
    for name, caption in DETECTED.items():
        item = detected[name]
        check(item.description == caption, "%s reads its caption (got '%s')" % (name, item.description))
        button = registrar_of(item)
        check(has_state(button, pyatspi.STATE_FOCUSABLE), "the Registrar of %s can take the focus" % name)
        check(button.parent == item, "the Registrar of %s belongs to its row" % name)
        check(item.parent == listing and listing.getChildAtIndex(item.getIndexInParent()) == item,
              "%s is a child of the list where the list says" % name)
    check(all(item.name for _, item in rows), "no row of the list is empty")

    registered = [item for kind, item in rows if kind == "list item" and not registrar_of(item)]
    check(len(registered) == 1, "this computer is the one registered device")
    computer = registered[0]
    check(computer.name and computer.description.endswith("%"),
          "this computer reads its name, subtitle and level (got '%s', '%s')" % (computer.name, computer.description))
    check({"Press", "Editar", "Eliminar"} <= set(actions(computer)),
          "this computer offers Editar and Eliminar (got %s)" % actions(computer))


def registered_row(name):
    listing = device_list()
    for kind, item in list_items(listing):
        if kind == "list item" and item.name == name and not registrar_of(item):
            return item
    return None


def detection_row(name):
    listing = device_list()
    for kind, item in list_items(listing):
        if kind == "list item" and item.name == name and registrar_of(item):
            return item
    return None


def check_register_and_delete():
    do_action(registrar_of(wait_for(lambda: detection_row("MX Master 3"), "the MX Master 3 detection")), "Press")
    save = wait_for(lambda: find("push button", "Guardar"), "the editor's Guardar button")
    name_field = wait_for(lambda: find("text", "Nombre"), "the editor's Nombre field")
    text = name_field.queryText()
    check(text.getText(0, -1) == "MX Master 3", "the editor starts from the detection's name")
    do_action(save, "Press")

    row = wait_for(lambda: registered_row("MX Master 3"), "MX Master 3 as a registered device")
    check(detection_row("MX Master 3") is None, "MX Master 3 is no longer listed as detected")
    check(row.description.endswith("64 %"), "the new row reads its level (got '%s')" % row.description)

    do_action(row, "Eliminar")
    wait_for(lambda: registered_row("MX Master 3") is None and detection_row("MX Master 3"),
             "MX Master 3 to be deleted and detected again")


def main():
    try:
        wait_for(application, "the application on the accessibility bus", seconds=30)
        check_sidebar()
        check_list()
        check_register_and_delete()
    except CheckFailed as failure:
        print("FAIL: " + str(failure), file=sys.stderr)
        return 1
    print("ok: the sidebar and the devices screen read and work over AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
