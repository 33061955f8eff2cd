#!/usr/bin/env bash
# End to end: one monitor per user. On a private session bus, two copies of
# the real application started together on a new home leave one running; a
# later launch asks the running one for its main window (org.freedesktop.
# Application.Activate, seen on the bus) and exits 0 at once. Without any
# session bus, the lock beside the store does the same. Either way the store
# holds this computer once and one stream of samples.
#
#   single_instance_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ "${1:-}" == "--session" ]]; then
  mode=session
  work=$2
  app=$3
else
  mode=main
  build_dir=$1
  fixtures=$2
fi

name=org.ohmcrest.Ohmcrest

# Runs the application on the scratch home, in the background; its pid in $!.
launch() {
  local log=$1
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
    OHMCREST_SYSFS_ROOT="$work/sys" QT_QPA_PLATFORM=offscreen "$app" >"$log" 2>&1 &
}

query() {
  [[ -f "$work/data/Ohmcrest/Ohmcrest.store" ]] || { echo 0; return; }
  sqlite3 -readonly -cmd '.timeout 2000' "$work/data/Ohmcrest/Ohmcrest.store" "$1" 2>/dev/null || echo 0
}

wait_for_count() {
  local sql=$1 minimum=$2 seconds=$3
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    local count
    count=$(query "$sql")
    [[ "$count" =~ ^[0-9]+$ ]] && ((count >= minimum)) && return 0
    sleep 0.2
  done
  return 1
}

# Waits up to `seconds` for a child to end; sets `status` to its exit
# status, or to "running".
wait_exit() {
  local pid=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  status=running
  while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    sleep 0.1
  done
}

# Two launches at once, a third later; leaves the survivor's pid in $survivor.
run_three_launches() {
  launch "$work/first.log"
  local first=$!
  launch "$work/second.log"
  local second=$!
  pids+=("$first" "$second")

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

  launch "$work/third.log"
  local third=$!
  pids+=("$third")
  wait_exit "$third" 10
  [[ "$status" == 0 ]] || fail "a later launch ended with '$status'"
  kill -0 "$survivor" 2>/dev/null || fail "the running monitor ended"
  echo "ok: a later launch exited 0 and the monitor runs on"
}

stop_survivor() {
  kill -TERM "$survivor"
  wait_exit "$survivor" 10
  [[ "$status" == 0 ]] || fail "the monitor ended with '$status' after SIGTERM"
}

run_session() {
  pids=()
  trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done' EXIT
  dbus-monitor --session "interface='org.freedesktop.Application'" "type='method_return'" "type='error'" \
    >"$work/bus.log" 2>&1 &
  pids+=("$!")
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

for tool in xvfb-run dbus-run-session dbus-send dbus-monitor sqlite3 timeout; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
app="$build_dir/src/ohmcrest"
[[ -x "$app" ]] || fail "$app was not built"

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT

prepare() {
  work=$1
  mkdir -p "$work/home" "$work/config/Ohmcrest" "$work/data" "$work/runtime"
  chmod 700 "$work/runtime"
  cp -r "$fixtures/sysfs/laptop-charge" "$work/sys"
  cat >"$work/config/Ohmcrest/$name.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>refreshInterval</key>
	<real>2</real>
</dict>
</plist>
PLIST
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
timeout -k 5 90 xvfb-run -a dbus-run-session -- bash "$0" --session "$top/bus" "$app" || fail "the bus session failed"
work="$top/bus"
check_store

# Without any session bus: the lock beside the store.
prepare "$top/lock"
work="$top/lock"
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$top"' EXIT
export DBUS_SESSION_BUS_ADDRESS="unix:path=$top/no-bus"
run_three_launches
[[ -f "$work/data/Ohmcrest/Ohmcrest.lock" ]] || fail "no lock beside the store"
grep -q "member=Activate" "$work/bus.log" 2>/dev/null && fail "a bus was used"
stop_survivor
check_store
