#!/usr/bin/env bash
# End to end: on a real X display with the accessibility bus running, a
# screen reader's client (pyatspi) reads the dashboard of a store holding a
# charger and unread alerts: the latest alerts are the items of a list and
# the drawn charger's ports are text, none of them a button or a radio
# button. On Alertas, pressing a row of the log marks that event read in the
# store, as a click does.
#
#   alerts_screen_reader_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
# shellcheck source=tests/e2e/lib/screen_reader.sh
source "$(dirname "$0")/lib/screen_reader.sh"

# A first run creates the store; then it gets the desk charger and three
# unread alerts, each named by its device so the checks can tell them apart.
screen_reader_setup() {
  local work=$1
  require_tools sqlite3
  launch_app "$work/first.log" -u DBUS_SESSION_BUS_ADDRESS
  local first=$!
  wait_for_count "SELECT count(*) FROM SampleRecord" 1 30 "$first" || fail "no store; log: $(cat "$work/first.log")"
  stop_app "$first"
  [[ "$status" == 0 ]] || fail "the first run ended with '$status'"

  local charger=2B3C1D4E-5F60-4718-8293-A4B5C6D7E8F9
  sqlite3 "$work/data/Ohmcrest/Ohmcrest.store" "
    INSERT INTO ChargerRecord (id, name, profileID, genericSpecData, createdAt)
      VALUES ('$charger', 'Escritorio', 'anker.a2683', NULL, 1700000000000);
    INSERT INTO PortAssignmentRecord (portID, deviceID, estimatedWatts, charger)
      SELECT port, NULL, NULL, '$charger' FROM (SELECT 'A1' AS port UNION ALL SELECT 'A2' UNION ALL SELECT 'C1'
                                               UNION ALL SELECT 'C2' UNION ALL SELECT 'C3' UNION ALL SELECT 'C4');
    INSERT INTO AlertEventRecord (timestamp, kindRaw, deviceKey, deviceName, message, isRead)
      SELECT 1700000000000 + i * 60000, 'highPower', 'usb.' || i, 'Equipo ' || i,
             'Equipo ' || i || ': potencia por encima del umbral', 0
      FROM (SELECT 1 AS i UNION ALL SELECT 2 UNION ALL SELECT 3);" \
    || fail "could not fill the store"
}

screen_reader_e2e "$(dirname "$0")/lib/alerts_screen_reader.py" laptop-charge "$0" "$@"
