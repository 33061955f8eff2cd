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

checks="$(dirname "$0")/lib/devices_screen_reader.py"

if [[ "${1:-}" == "--session" ]]; then
  mode=session
  work=$2
  app=$3
  bus_launcher=$4
  python=$5
else
  mode=main
  build_dir=$1
  fixtures=$2
fi

# --- Inside the private display and session bus --------------------------

run_session() {
  "$bus_launcher" --launch-immediately >"$work/bus.log" 2>&1 &
  cleanup_pids+=("$!")
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" OHMCREST_SYSFS_ROOT="$work/sys" QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >"$work/app.log" 2>&1 &
  local app_pid=$!
  cleanup_pids+=("$app_pid")

  "$python" "$checks" >"$work/checks.log" 2>&1
  echo $? >"$work/checks.rc"
  kill -0 "$app_pid" 2>/dev/null || fail "the application ended; log: $(cat "$work/app.log")"
  stop_app "$app_pid"
  echo "$status" >"$work/app.rc"
}

if [[ "$mode" == session ]]; then
  run_session
  exit 0
fi

# --- Outside: find the tools, prepare, run the session, report ------------

require_tools xvfb-run dbus-run-session timeout
bus_launcher=$(command -v at-spi-bus-launcher || true)
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -n "$bus_launcher" ]] || { [[ -x "$candidate" ]] && bus_launcher=$candidate; }
done
[[ -n "$bus_launcher" ]] || { echo "skipped: at-spi-bus-launcher is missing (scripts/setup installs it)"; exit 77; }
# The distribution's Python carries pyatspi; another one first on PATH may not.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import pyatspi' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[[ -n "$python" ]] || { echo "skipped: pyatspi is missing (scripts/setup installs it)"; exit 77; }
find_app "$build_dir"

new_scratch
work=$scratch
prepare_home "$work" "$fixtures/sysfs/devices-hid"

# `timeout` ends its whole process group (display, buses and application) should anything hang.
timeout -k 5 150 xvfb-run -a dbus-run-session -- bash "$0" --session "$work" "$app" "$bus_launcher" "$python"
session=$?

((session == 0)) || fail "the session failed ($session); log: $(cat "$work/app.log" 2>/dev/null)"
cat "$work/checks.log"
[[ "$(cat "$work/checks.rc")" == 0 ]] || fail "the screen reader's checks failed; log: $(cat "$work/app.log")"
[[ "$(cat "$work/app.rc")" == 0 ]] || fail "exit status after SIGTERM: $(cat "$work/app.rc")"
echo "ok: exit status after SIGTERM"
