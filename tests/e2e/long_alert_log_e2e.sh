#!/usr/bin/env bash
# End to end: the real application on a store whose alert log holds 100,000
# events, half of them unread, with its main window on a virtual X display.
# Once the window is up, SIGTERM ends it within about a second, with status
# 0 and the log intact. Prints how long the window took to appear.
#
#   long_alert_log_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

events=100000
# From the signal to the process gone: the event loop must be free to read
# it, and the exit must not go through the log either.
exit_limit_ms=1500

read_arguments --display "$@"

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

window_up() { xwininfo -name Ohmcrest 2>/dev/null | grep -q "Map State: IsViewable"; }

# --- Inside the virtual display ------------------------------------------

run_display() {
  qpa_platform=xcb
  local started
  started=$(now_ms)
  launch_app "$work/app.log" -u DBUS_SESSION_BUS_ADDRESS
  local app_pid=$!

  local deadline=$((SECONDS + 60))
  until window_up; do
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended before its window appeared; log: $(cat "$work/app.log")"
    ((SECONDS < deadline)) || fail "no window within 60 s"
    sleep 0.05
  done
  echo "window up $(($(now_ms) - started)) ms after launch, with $events alert events in the store"
  # Let the first frame and the first monitoring tick through.
  sleep 1

  local signalled
  signalled=$(now_ms)
  kill -TERM "$app_pid"
  while kill -0 "$app_pid" 2>/dev/null && (($(now_ms) - signalled < 10000)); do
    sleep 0.01
  done
  local took=$(($(now_ms) - signalled))
  wait_exit "$app_pid" 1
  [[ "$status" != running ]] || fail "the application did not end within 10 s of SIGTERM"
  [[ "$status" == 0 ]] || fail "the application ended with status $status after SIGTERM; log: $(cat "$work/app.log")"
  ((took <= exit_limit_ms)) || fail "SIGTERM took $took ms to end the application (at most $exit_limit_ms)"
  echo "ok: SIGTERM ended the application in $took ms, with status 0"
}

if [[ "$mode" == display ]]; then
  run_display
  exit 0
fi

# --- Outside: the store, then the display ---------------------------------

require_tools Xvfb xwininfo sqlite3 timeout
find_app "$build_dir"

new_scratch
work=$scratch
prepare_home "$work" "$fixtures/sysfs/laptop-charge"

# A first run creates the store, which then gets the long log.
launch_app "$work/first.log" -u DBUS_SESSION_BUS_ADDRESS
first=$!
wait_for_count "SELECT count(*) FROM SampleRecord" 1 30 "$first" || fail "no store; log: $(cat "$work/first.log")"
stop_app "$first"
[[ "$status" == 0 ]] || fail "the first run ended with '$status'"

store="$work/data/Ohmcrest/Ohmcrest.store"
sqlite3 "$store" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $events - 1)
  INSERT INTO AlertEventRecord (timestamp, kindRaw, deviceKey, deviceName, message, isRead)
  SELECT 1700000000000 + i * 60000, 'highPower', 'usb.' || (i % 8), 'Dispositivo ' || (i % 8),
         'Dispositivo ' || (i % 8) || ': potencia por encima del umbral', i % 2 FROM n" \
  || fail "could not fill the alert log"
before=$(sqlite3 -readonly "$store" "SELECT count(*) FROM AlertEventRecord")

timeout -k 5 120 bash "$virtual_display" bash "$0" --display "$work" "$app" || fail "the display run failed"

after=$(sqlite3 -readonly "$store" "SELECT count(*) FROM AlertEventRecord")
[[ "$after" -ge "$before" ]] || fail "the log lost events: $before before, $after after"
[[ "$(sqlite3 -readonly "$store" "PRAGMA quick_check")" == ok ]] || fail "the store is damaged after SIGTERM"
echo "ok: the log kept its $after events and the store is sound"
