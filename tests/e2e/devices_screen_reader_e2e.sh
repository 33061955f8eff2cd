#!/usr/bin/env bash
# End to end: on a real X display with the accessibility bus running, a
# screen reader's client (pyatspi) finds the sidebar's sections as page tabs,
# opens the devices screen, reads every row of the device list (the detected
# Bluetooth devices of the fixture with their captions and their "Registrar"
# buttons, this computer with its subtitle, level and actions), registers a
# detected device through its button and the editor, and deletes it again.
#
#   devices_screen_reader_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
# shellcheck source=tests/e2e/lib/screen_reader.sh
source "$(dirname "$0")/lib/screen_reader.sh"

screen_reader_e2e "$(dirname "$0")/lib/devices_screen_reader.py" devices-hid "$0" "$@"
