# Shared by the screen reader's end-to-end scripts: the application on a
# real X display with the accessibility bus running, and a check script, run
# by the Python that carries pyatspi, reading and using it as a screen
# reader's client would. Sourced after common.sh, never run.
#
# A script calls `screen_reader_e2e CHECKS SYSFS_FIXTURE "$0" "$@"`: run by
# ctest (BUILD_DIR FIXTURES_DIR) it finds the tools (exit 77 without them),
# lays out a scratch home on the fixture (a folder under FIXTURES_DIR/sysfs)
# and runs itself again inside a virtual display and a private session bus,
# where the checks run; CHECKS (a path beside the script) gets the scratch
# folder as its argument. Then it reports, and exits. A script that needs a
# store to start from defines `screen_reader_setup`, called with the scratch
# folder (and `app` set) before the session starts.

# Inside the private display and session bus.
screen_reader_session() {
  local work=$1 app=$2 bus_launcher=$3 python=$4 checks=$5
  "$bus_launcher" --launch-immediately >"$work/bus.log" 2>&1 &
  cleanup_pids+=("$!")
  # The display is the test's ground, not its subject: an application the
  # display turned away at once (seen under load, the display itself still
  # up) is started again.
  local app_pid attempt
  for attempt in 1 2 3; do
    env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
      XDG_RUNTIME_DIR="$work/runtime" OHMCREST_SYSFS_ROOT="$work/sys" QT_QPA_PLATFORM=xcb \
      QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    cleanup_pids+=("$app_pid")
    wait_exit "$app_pid" 3
    [[ "$status" != running ]] && grep -q "could not connect to display" "$work/app.log" || break
    echo "display $DISPLAY turned the application away (attempt $attempt): $(ls -la /tmp/.X11-unix 2>&1)" >&2
  done

  "$python" "$checks" "$work" >"$work/checks.log" 2>&1
  echo $? >"$work/checks.rc"
  kill -0 "$app_pid" 2>/dev/null || fail "the application ended; log: $(cat "$work/app.log")"
  stop_app "$app_pid"
  echo "$status" >"$work/app.rc"
}

screen_reader_e2e() {
  local checks=$1 sysfs_fixture=$2 script=$3
  shift 3
  if [[ "${1:-}" == "--session" ]]; then
    screen_reader_session "$2" "$3" "$4" "$5" "$checks"
    exit 0
  fi
  local build_dir=$1 fixtures=$2

  require_tools Xvfb dbus-run-session timeout
  local bus_launcher candidate
  bus_launcher=$(command -v at-spi-bus-launcher || true)
  for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -n "$bus_launcher" ]] || { [[ -x "$candidate" ]] && bus_launcher=$candidate; }
  done
  [[ -n "$bus_launcher" ]] || { echo "skipped: at-spi-bus-launcher is missing (scripts/setup installs it)"; exit 77; }
  local python
  find_python 'import pyatspi' pyatspi
  find_app "$build_dir"

  new_scratch
  work=$scratch
  prepare_home "$work" "$fixtures/sysfs/$sysfs_fixture"
  if declare -F screen_reader_setup >/dev/null; then
    screen_reader_setup "$work"
  fi

  # `timeout` ends its whole process group (display, buses and application) should anything hang.
  timeout -k 5 150 bash "$virtual_display" dbus-run-session -- bash "$script" --session "$work" "$app" "$bus_launcher" "$python"
  local session=$?

  ((session == 0)) || fail "the session failed ($session); log: $(cat "$work/app.log" 2>/dev/null)"
  cat "$work/checks.log"
  [[ "$(cat "$work/checks.rc")" == 0 ]] || fail "the screen reader's checks failed; log: $(cat "$work/app.log")"
  [[ "$(cat "$work/app.rc")" == 0 ]] || fail "exit status after SIGTERM: $(cat "$work/app.rc")"
  echo "ok: exit status after SIGTERM"
  exit 0
}
