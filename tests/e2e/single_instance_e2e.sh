#!/usr/bin/env bash
# End to end: one monitor per user. On a private session bus, two copies of
# the real application started together on a new home leave one running; a
# later launch asks the running one for its main window (org.freedesktop.
# Application.Activate, seen on the bus) and exits 0 at once. Without any
# session bus, the lock on the store's folder does the same. Either way the store
# holds this computer once and one stream of samples.
#
#   single_instance_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

read_arguments --session "$@"

name=org.ohmcrest.Ohmcrest

# Two launches at once, a third later; leaves the survivor's pid in $survivor.
run_three_launches() {
  launch_app "$work/first.log"
  local first=$!
  launch_app "$work/second.log"
  local second=$!

  # One of the two steps aside at once, with status 0.
  local deadline=$((SECONDS + 15)) gone=""
  while ((SECONDS < deadline)) && [[ -z "$gone" ]]; do
    for pid in "$first" "$second"; do
      kill -0 "$pid" 2>/dev/null || gone=$pid
    done
    sleep 0.1
  done
  [[ -n "$gone" ]] || fail "both launches kept running"
  wait_exit "$gone" 1
  [[ "$status" == 0 ]] || fail "the launch that stepped aside ended with '$status'"
  survivor=$([[ "$gone" == "$first" ]] && echo "$second" || echo "$first")
  kill -0 "$survivor" 2>/dev/null || fail "no monitor left running"
  echo "ok: of two launches at once, one stepped aside with status 0"

  wait_for_count "SELECT count(*) FROM SampleRecord WHERE deviceKey = 'mac.internal'" 1 20 \
    || fail "no first sample"

  launch_app "$work/third.log"
  local third=$!
  wait_exit "$third" 10
  [[ "$status" == 0 ]] || fail "a later launch ended with '$status'"
  kill -0 "$survivor" 2>/dev/null || fail "the running monitor ended"
  echo "ok: a later launch exited 0 and the monitor runs on"
}

stop_survivor() {
  stop_app "$survivor"
  [[ "$status" == 0 ]] || fail "the monitor ended with '$status' after SIGTERM"
}

run_session() {
  dbus-monitor --session "interface='org.freedesktop.Application'" "type='method_return'" "type='error'" \
    >"$work/bus.log" 2>&1 &
  cleanup_pids+=("$!")
  sleep 0.5  # the monitor is listening before anything calls

  run_three_launches
  # The later launch's request reached the running monitor, which answered.
  local owner
  owner=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:$name | sed -n 's/.*string "\(.*\)"/\1/p')
  [[ -n "$owner" ]] || fail "$name has no owner"
  local call caller serial
  call=$(grep -m1 "member=Activate" "$work/bus.log") || fail "no activation request on the bus"
  [[ "$call" == *"destination=$name "* ]] || fail "the request was not sent to $name: $call"
  caller=$(sed -n 's/.* sender=\([^ ]*\) .*/\1/p' <<<"$call")
  serial=$(sed -n 's/.* serial=\([0-9]*\) .*/\1/p' <<<"$call")
  grep -q "^method return .* sender=$owner -> destination=$caller serial=[0-9]* reply_serial=$serial\$" "$work/bus.log" \
    || fail "the running monitor ($owner) did not answer the request: $(cat "$work/bus.log")"
  echo "ok: the later launch asked the running monitor to show its window, and it answered"

  # Samples keep one cadence: two monitors would store them in pairs.
  wait_for_count "SELECT count(*) FROM SampleRecord WHERE deviceKey = 'mac.internal'" 2 40 \
    || fail "no second sample"
  stop_survivor
}

if [[ "$mode" == session ]]; then
  run_session
  exit 0
fi

# --- Outside: prepare, run the launches, check the store ------------------

require_tools Xvfb dbus-run-session dbus-send dbus-monitor sqlite3 timeout
find_app "$build_dir"

new_scratch
top=$scratch

prepare() {
  work=$1
  prepare_home "$work" "$fixtures/sysfs/laptop-charge"
  write_fast_refresh "$work"
}

check_store() {
  local store="$work/data/Ohmcrest/Ohmcrest.store"
  local registered
  registered=$(sqlite3 -readonly "$store" "SELECT count(*) FROM DeviceRecord WHERE sourceKey = 'mac.internal'")
  [[ "$registered" == 1 ]] || fail "this computer registered $registered times"
  local close
  close=$(sqlite3 -readonly "$store" "SELECT count(*) FROM (SELECT timestamp - lag(timestamp) OVER (ORDER BY timestamp)
          AS gap FROM SampleRecord WHERE deviceKey = 'mac.internal') WHERE gap < 29500")
  [[ "$close" == 0 ]] || fail "$close samples closer than the store gap: two monitors recorded"
  echo "ok: one registration, one stream of samples"
}

# On a session bus.
prepare "$top/bus"
# A display too, for the notification server the bus may start on demand.
timeout -k 5 90 bash "$virtual_display" dbus-run-session -- bash "$0" --session "$top/bus" "$app" || fail "the bus session failed"
work="$top/bus"
check_store

# Without any session bus: the lock on the store's folder.
prepare "$top/lock"
work="$top/lock"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$top/no-bus"
run_three_launches
flock --nonblock --conflict-exit-code 3 --shared "$work/data/Ohmcrest" true
[[ $? == 3 ]] || fail "the store's folder is not locked"
grep -q "member=Activate" "$work/bus.log" 2>/dev/null && fail "a bus was used"
stop_survivor
check_store
