#!/usr/bin/env bash
# End to end: on a real X display with the accessibility bus running, a
# screen reader's client (pyatspi) works the drawn controls by their actions,
# as a click works them: a pill of Ajustes' refresh interval and a switch
# there change the preference file, leaving one pill checked and every pill
# named; Historial's "Personalizado" pill shows its date fields; a threshold
# stepper of Alertas steps, and takes a value, into the preference file.
#
#   controls_screen_reader_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
# shellcheck source=tests/e2e/lib/screen_reader.sh
source "$(dirname "$0")/lib/screen_reader.sh"

screen_reader_e2e "$(dirname "$0")/lib/controls_screen_reader.py" laptop-charge "$0" "$@"
