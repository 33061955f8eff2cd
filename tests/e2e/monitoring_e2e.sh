#!/usr/bin/env bash
# End to end: the real application on a copy of a laptop's sysfs tree, with a
# real notification server. The battery sits at 21 % and discharges to 19 %
# while the application runs; after SIGTERM the store must hold this computer
# registered once, samples at the throttled cadence with the fixture's values,
# the low-battery alert, and the server must have received its notification.
#
#   monitoring_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

read_arguments --session "$@"

# --- Inside the private display and session bus --------------------------

run_session() {
  printf '[global]\n    history_length = 50\n' >"$work/dunstrc"
  dunst -conf "$work/dunstrc" >"$work/dunst.log" 2>&1 &
  cleanup_pids+=("$!")

  local ready=0
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'; then
      ready=1
      break
    fi
    sleep 0.1
  done
  ((ready)) || fail "dunst did not start: $(cat "$work/dunst.log")"

  launch_app "$work/app.log"
  local app_pid=$!

  local mac="deviceKey = 'mac.internal'"
  wait_for_count "SELECT count(*) FROM SampleRecord WHERE $mac" 1 20 "$app_pid" || fail "no first sample; log: $(cat "$work/app.log")"

  # Discharging goes on: 21 % → 19 %.
  local battery="$work/sys/class/power_supply/BAT0"
  echo 912000 >"$battery/charge_now"
  echo 19 >"$battery/capacity"

  wait_for_count "SELECT count(*) FROM AlertEventRecord WHERE kindRaw = 'lowBattery'" 1 10 "$app_pid" \
    || fail "no low-battery alert; log: $(cat "$work/app.log")"
  # The next stored sample comes 29.5 s after the first at the earliest.
  wait_for_count "SELECT count(*) FROM SampleRecord WHERE $mac" 2 40 "$app_pid" || fail "no second sample"

  stop_app "$app_pid"
  [[ "$status" != running ]] || fail "the application did not end after SIGTERM"
  echo "$status" >"$work/app.rc"

  # Shown notifications reach the history once closed.
  for _ in $(seq 50); do
    dunstctl close-all >/dev/null 2>&1
    dunstctl history >"$work/history.json" 2>/dev/null
    grep -q 'Nivel de batería bajo' "$work/history.json" && break
    sleep 0.1
  done
}

if [[ "$mode" == session ]]; then
  run_session
  exit 0
fi

# --- Outside: prepare, run the session, check the results ----------------

require_tools Xvfb dbus-run-session dbus-send dunst dunstctl sqlite3 timeout
find_app "$build_dir"

new_scratch
work=$scratch
# A laptop on battery at 21 %: the adapter is out, the battery discharges.
prepare_home "$work" "$fixtures/sysfs/laptop-charge"
rm -rf "$work/sys/class/power_supply/hid-"*
battery="$work/sys/class/power_supply/BAT0"
echo 0 >"$work/sys/class/power_supply/AC/online"
echo Discharging >"$battery/status"
echo 21 >"$battery/capacity"
echo 1008000 >"$battery/charge_now"
rm -f "$battery/time_to_full_now"

write_fast_refresh "$work"

# `timeout` ends its whole process group (display, bus, dunst, application)
# should anything hang.
timeout -k 5 90 bash "$virtual_display" dbus-run-session -- bash "$0" --session "$work" "$app" \
  || fail "the session failed"

store="$work/data/Ohmcrest/Ohmcrest.store"
sql() { sqlite3 -readonly "$store" "$1"; }
expect() {
  local what=$1 actual=$2 expected=$3
  [[ "$actual" == "$expected" ]] || fail "$what: got '$actual', expected '$expected'"
  echo "ok: $what"
}

expect "exit status after SIGTERM" "$(cat "$work/app.rc")" 0
expect "no write-ahead log left behind" "$([[ -e "$store-wal" ]] && echo present || echo gone)" gone

expect "this computer registered once, with the firmware's maker and model" \
  "$(sql "SELECT count(*), categoryRaw, manufacturer, model FROM DeviceRecord WHERE sourceKey = 'mac.internal'")" \
  "1|computer|LENOVO|20XW0055GE"
expect "no other device registered" "$(sql "SELECT count(*) FROM DeviceRecord")" 1
name=$(sql "SELECT name FROM DeviceRecord WHERE sourceKey = 'mac.internal'")

# The fixture's battery as read, with its provenance: level measured, power
# calculated from voltage and current, the current signed by the status, no
# input power (measured 0 W) with the adapter out.
expect "first sample" \
  "$(sql "SELECT deviceName, batteryLevel, batteryLevelSourceRaw, batteryPower, batteryPowerSourceRaw,
                 voltage, current, temperature, chargingStateRaw, inputPower, inputPowerSourceRaw
          FROM SampleRecord WHERE deviceKey = 'mac.internal' ORDER BY timestamp LIMIT 1")" \
  "$name|21.0|measured|-18.9|calculated|12.6|-1.5|30.5|discharging|0.0|measured"
expect "later samples" \
  "$(sql "SELECT group_concat(batteryLevel || ' ' || batteryLevelSourceRaw, ',') FROM
          (SELECT * FROM SampleRecord WHERE deviceKey = 'mac.internal' ORDER BY timestamp LIMIT -1 OFFSET 1)")" \
  "19.0 measured"
# Ticks every 2 s, stored at most every 29.5 s: the second sample is the
# first tick past 29.5 s (the loop's sleep may run 20 % long).
expect "stored cadence" \
  "$(sql "SELECT count(*) FROM (SELECT timestamp - lag(timestamp) OVER (ORDER BY timestamp) AS gap
          FROM SampleRecord WHERE deviceKey = 'mac.internal') WHERE gap IS NOT NULL AND gap BETWEEN 29500 AND 34000")" \
  "$(($(sql "SELECT count(*) FROM SampleRecord WHERE deviceKey = 'mac.internal'") - 1))"

expect "low-battery alert stored" \
  "$(sql "SELECT count(*), deviceKey, deviceName, message, isRead FROM AlertEventRecord WHERE kindRaw = 'lowBattery'")" \
  "1|mac.internal|$name|$name está al 19 %.|0"
expect "no other alert" "$(sql "SELECT count(*) FROM AlertEventRecord")" 1

grep -Eq '"data" *: *"Nivel de batería bajo"' "$work/history.json" \
  || fail "the notification server has no low-battery notification: $(cat "$work/history.json")"
grep -Fq "$name está al 19 %." "$work/history.json" || fail "the notification's body is missing: $(cat "$work/history.json")"
echo "ok: notification received by the server"
