# Shared by the end-to-end scripts: the built application on a scratch home
# (its own HOME and XDG folders and a copy of a sysfs fixture), polling its
# store, waiting for it to end, and cleaning up on exit whatever the outcome.
# Sourced, never run; the scripts set `set -uo pipefail` themselves.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Reads a script's arguments: `BUILD_DIR FIXTURES_DIR` as ctest runs it sets
# mode=main, `build_dir` and `fixtures`; `FLAG WORK APP`, as the script runs
# itself inside a virtual display, sets `mode` to FLAG without its dashes,
# `work` and `app`. Called as `read_arguments FLAG "$@"`.
read_arguments() {
  local flag=$1
  shift
  if [[ "${1:-}" == "$flag" ]]; then
    mode=${flag#--}
    work=$2
    app=$3
  else
    mode=main
    build_dir=$1
    fixtures=$2
  fi
}

# `bash "$virtual_display" COMMAND...` runs a command on a virtual X display
# of its own (Xvfb picks the number, so scripts run side by side never share
# one); needs the tool Xvfb. A script, not a function, so `timeout` can run it.
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../Support" && pwd)/on-virtual-display.sh"

# Exits 77 (skipped) when any of the given tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
  done
}

# Sets `python` to a Python that runs the given import statement (the
# distribution's carries pyatspi and GLib's bindings; another one first on
# PATH may not), or exits 77 (skipped) saying WHAT is missing.
find_python() {
  local statement=$1 what=$2 candidate
  python=""
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c "$statement" 2>/dev/null; then
      python=$candidate
      return 0
    fi
  done
  echo "skipped: $what is missing (scripts/setup installs it)"
  exit 77
}

# Sets `app` to the application built in BUILD_DIR, or fails.
find_app() {
  app="$1/src/ohmcrest"
  [[ -x "$app" ]] || fail "$app was not built"
}

# Processes killed and folders removed on exit. Append to them in the
# running shell, never from a subshell.
cleanup_pids=()
cleanup_dirs=()
cleanup() {
  local pid
  for pid in "${cleanup_pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null
  done
  ((${#cleanup_dirs[@]} == 0)) || rm -rf "${cleanup_dirs[@]}"
}
trap cleanup EXIT

# Drops PID from cleanup_pids once it has been reaped, so that a new process
# given the same number is left alone.
forget_pid() {
  local pid kept=()
  for pid in "${cleanup_pids[@]}"; do
    [[ "$pid" == "$1" ]] || kept+=("$pid")
  done
  cleanup_pids=("${kept[@]}")
}

# Sets `scratch` to a new folder that is removed on exit.
new_scratch() {
  scratch=$(mktemp -d)
  cleanup_dirs+=("$scratch")
}

# Lays out a scratch home in DIR: empty home, configuration, data and
# runtime folders, and a copy of the sysfs tree SYSFS_FIXTURE as DIR/sys.
prepare_home() {
  local dir=$1 sysfs_fixture=$2
  mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/runtime"
  chmod 700 "$dir/runtime"
  cp -r "$sysfs_fixture" "$dir/sys"
}

# Preferences in DIR's home that refresh every 2 s, so samples come quickly.
write_fast_refresh() {
  local dir=$1
  mkdir -p "$dir/config/Ohmcrest"
  cat >"$dir/config/Ohmcrest/org.ohmcrest.Ohmcrest.plist" <<'PLIST'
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

# Replaces the current (sub)shell with `app` on the scratch home in `work`,
# offscreen unless `qpa_platform` names another Qt platform (e.g. xcb on a
# virtual display). Arguments are options for env(1), e.g. `-u NAME`.
exec_app() {
  exec env "$@" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" OHMCREST_SYSFS_ROOT="$work/sys" QT_QPA_PLATFORM="${qpa_platform:-offscreen}" "$app"
}

# Starts `app` on the scratch home in the background, its output in LOG; its
# pid in $!, killed on exit. Further arguments go to exec_app.
launch_app() {
  local log=$1
  shift
  exec_app "$@" >"$log" 2>&1 &
  cleanup_pids+=("$!")
}

# Prints the result of SQL on the store in `work`, or 0 while there is none.
# The store may be written while we read it; never create it by reading.
query() {
  local store="$work/data/Ohmcrest/Ohmcrest.store"
  [[ -f "$store" ]] || { echo 0; return; }
  sqlite3 -readonly -cmd '.timeout 2000' "$store" "$1" 2>/dev/null || echo 0
}

# Polls `query SQL` until it prints at least MINIMUM, for at most SECONDS;
# gives up early once process PID, when given, has ended.
wait_for_count() {
  local sql=$1 minimum=$2 seconds=$3 pid=${4:-}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    local count
    count=$(query "$sql")
    [[ "$count" =~ ^[0-9]+$ ]] && ((count >= minimum)) && return 0
    [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Waits up to SECONDS for child PID to end; sets `status` to its exit
# status, or to "running".
wait_exit() {
  local pid=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  status=running
  while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      forget_pid "$pid"
      return
    fi
    sleep 0.1
  done
}

# Sends SIGTERM to child PID and waits up to 10 s; `status` as wait_exit.
stop_app() {
  kill -TERM "$1"
  wait_exit "$1" 10
}
