#!/usr/bin/env bash
# End to end: the store holds the last hour of samples of two devices whose
# names are image tags, one pointing at /dev/zero and one at a FIFO, as
# another program could have written them. On a real X display the
# application must start, draw its dashboard (whose power chart has a legend
# with both names), read neither file, and end on SIGTERM.
#
#   hostile_names_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

read_arguments --session "$@"

# --- Inside the private display ------------------------------------------

run_session() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" OHMCREST_SYSFS_ROOT="$work/sys" QT_QPA_PLATFORM=xcb \
    "$app" >"$work/app.log" 2>&1 &
  local app_pid=$!
  cleanup_pids+=("$app_pid")

  local shown=0
  for _ in $(seq 150); do
    kill -0 "$app_pid" 2>/dev/null || break
    if xwininfo -root -tree 2>/dev/null | grep -q '"Ohmcrest"'; then
      shown=1
      break
    fi
    sleep 0.1
  done
  ((shown)) || fail "no window; log: $(cat "$work/app.log")"
  # Time to lay out and paint the dashboard and its chart.
  sleep 3
  kill -0 "$app_pid" 2>/dev/null || fail "the application ended; log: $(cat "$work/app.log")"

  stop_app "$app_pid"
  echo "$status" >"$work/app.rc"
}

if [[ "$mode" == session ]]; then
  run_session
  exit 0
fi

# --- Outside: prepare, run the session, check the results ----------------

require_tools Xvfb xwininfo sqlite3 timeout mkfifo
find_app "$build_dir"

new_scratch
work=$scratch
prepare_home "$work" "$fixtures/sysfs/laptop-charge"

# A first run makes the store (and registers this computer).
launch_app "$work/first.log"
first=$!
wait_for_count "SELECT count(*) FROM DeviceRecord" 1 20 "$first" || fail "no store; log: $(cat "$work/first.log")"
stop_app "$first"
[[ "$status" == 0 ]] || fail "the first run ended with $status"

fifo="$work/trap"
mkfifo "$fifo"
now=$(date +%s%3N)
values=()
for minute in 10 8 6 4 2; do
  at=$((now - minute * 60000))
  values+=("($at, 'usb.zero', '<img src=\"/dev/zero\">', 5.5, 'measured', 0)")
  values+=("($at, 'usb.fifo', '<img src=\"$fifo\">', 7.5, 'measured', 0)")
done
store="$work/data/Ohmcrest/Ohmcrest.store"
sqlite3 "$store" "INSERT INTO SampleRecord (timestamp, deviceKey, deviceName, inputPower, inputPowerSourceRaw, sequence)
                  VALUES $(IFS=,; echo "${values[*]}")" || fail "could not write the samples"

# A writer that waits for a reader: the marker appears if anything opens the FIFO.
(exec 3>"$fifo"; touch "$work/released") &
writer=$!
cleanup_pids+=("$writer")

# `timeout` ends its whole process group (display and application) should anything hang.
timeout -k 5 60 bash "$virtual_display" bash "$0" --session "$work" "$app"
session=$?

released=$([[ -e "$work/released" ]] && echo yes || echo no)
# Let the writer go: a reader that does not wait for it.
exec 4<>"$fifo"
wait "$writer" 2>/dev/null
forget_pid "$writer"
exec 4>&-

((session == 0)) || fail "the session failed ($session)"
expect() {
  local what=$1 actual=$2 expected=$3
  [[ "$actual" == "$expected" ]] || fail "$what: got '$actual', expected '$expected'"
  echo "ok: $what"
}
expect "exit status after SIGTERM" "$(cat "$work/app.rc")" 0
expect "the FIFO named in a device name was opened" "$released" no
