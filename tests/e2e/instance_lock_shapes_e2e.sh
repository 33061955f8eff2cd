#!/usr/bin/env bash
# End to end: one writer per store, whatever happens to the names in its
# folder. The real application shows its window within seconds, sits idle,
# leaves with status 0 on SIGTERM, and never shares the store on disk with a
# second monitor. One case at a time, on a virtual display and a private
# session bus:
# - before the first launch, what an older version could leave at the name of
#   its lock file (a FIFO, a folder with a file in it), each left as it is,
#   and a bus name whose owner answers nothing (the lock decides, and the
#   name passes to the monitor once its owner is gone);
# - while the first monitor runs, that name removed, renamed aside or
#   replaced by a FIFO, or the store's folder renamed and linked back, with
#   the second launch from another session bus;
# - the monitor stopped (SIGSTOP), with the second launch on its own bus;
# - the monitor ending (SIGTERM under way): the second launch waits for it
#   and becomes the monitor.
#
#   instance_lock_shapes_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

read_arguments --display "$@"

name=org.ohmcrest.Ohmcrest
lib="$(dirname "$0")/lib"

# Each case: its name, what lies in the store's folder before the first
# launch, what is done while it runs, and where the second launch comes from.
cases=(
  "fifo_before_start fifo none no_bus"
  "folder_with_a_file_before_start folder_with_a_file none no_bus"
  "unanswered_bus_name unanswered none no_bus"
  "lock_name_removed_after_start none remove_lock_name other_session"
  "lock_name_renamed_after_start none rename_lock_name other_session"
  "fifo_after_start none fifo_at_lock_name other_session"
  "folder_renamed_and_linked_back none link_folder_back other_session"
  "monitor_stopped none stop same_bus"
  "monitor_ending none terminate same_bus"
)

# Arranges what lies at the old lock name LOCK before the launch.
arrange_none() { :; }
arrange_fifo() { mkfifo "$1"; }
arrange_folder_with_a_file() { mkdir "$1" && echo "not ours to delete" >"$1/someone's"; }
arrange_unanswered() { :; }

# Whether that is still as it was.
kept_none() { :; }
kept_fifo() { [[ -p "$1" && ! -L "$1" ]]; }
kept_folder_with_a_file() { [[ -d "$1" && ! -L "$1" && "$(cat "$1/someone's")" == "not ours to delete" ]]; }
kept_unanswered() { :; }

# --- Inside the virtual display and the private bus ------------------------

# CPU time the application may use while idle for `idle_seconds`, in clock
# ticks: half of it, where a loop that never waits would use all of it.
idle_seconds=3
idle_limit=$(($(getconf CLK_TCK) * idle_seconds / 2))

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

window_up() { xwininfo -name Ohmcrest 2>/dev/null | grep -q "Map State: IsViewable"; }

# User plus system CPU time of process PID, in clock ticks.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || return 1
  # The fields after the command's name, which ends in ") ".
  read -ra fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}

# Prints which of the processes PID... have STORE open.
store_holders() {
  local store=$1 pid fd
  shift
  for pid in "$@"; do
    for fd in /proc/"$pid"/fd/*; do
      if [[ "$(readlink "$fd" 2>/dev/null)" == "$store" ]]; then
        echo "$pid"
        break
      fi
    done
  done
}

# PID and every process below it.
process_tree() {
  local stat line fields child
  echo "$1"
  for stat in /proc/[0-9]*/stat; do
    # A process may end between the listing and the read.
    { read -r line <"$stat"; } 2>/dev/null || continue
    # The parent's pid is the second field after the command's name, which ends in ") ".
    read -ra fields <<<"${line##*) }"
    [[ "${fields[1]}" == "$1" ]] || continue
    child=${stat#/proc/}
    process_tree "${child%/stat}"
  done
}

# The process id of the owner of `name` on the session bus, or nothing.
name_owner_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:$name 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}

# Starts the application on a session bus of its own, its output in LOG; the
# bus's runner's pid in $!.
launch_in_other_session() {
  local log=$1
  (exec dbus-run-session -- env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" OHMCREST_SYSFS_ROOT="$work/sys" QT_QPA_PLATFORM="$qpa_platform" "$app") \
    >"$log" 2>&1 &
  cleanup_pids+=("$!")
}

wait_for_window() {
  local case=$1 pid=$2 log=$3
  local deadline=$((SECONDS + 20))
  until window_up; do
    kill -0 "$pid" 2>/dev/null || fail "$case: the application ended before its window appeared; log: $(cat "$log")"
    ((SECONDS < deadline)) || fail "$case: no window within 20 s"
    sleep 0.05
  done
}

# Waits for the second launch LAUNCHER (a process whose tree holds the
# application) to step aside with status 0, failing should anything in its
# tree ever have STORE open meanwhile.
expect_stepping_aside() {
  local case=$1 launcher=$2 store=$3 log=$4
  local deadline=$((SECONDS + 20))
  while kill -0 "$launcher" 2>/dev/null; do
    # shellcheck disable=SC2046 # one pid a word
    [[ -z "$(store_holders "$store" $(process_tree "$launcher"))" ]] \
      || fail "$case: a second monitor opened the store; log: $(cat "$log")"
    ((SECONDS < deadline)) || fail "$case: the second launch still runs after 20 s; log: $(cat "$log")"
    sleep 0.05
  done
  wait_exit "$launcher" 1
  [[ "$status" == 0 ]] || fail "$case: a second launch ended with '$status'; log: $(cat "$log")"
}

run_case() {
  local case=$1 before=$2 after=$3 second_from=$4
  work="$top/$case"
  local folder="$work/data/Ohmcrest"
  local lock="$folder/Ohmcrest.lock"
  local store
  store=$(realpath -m "$folder/Ohmcrest.store")
  local no_bus="DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus"

  local holder=""
  if [[ "$before" == unanswered ]]; then
    "$python" "$lib/unanswered_bus_name.py" "$name" >"$work/holder.log" 2>&1 &
    holder=$!
    cleanup_pids+=("$holder")
    local deadline=$((SECONDS + 10))
    until grep -qs ready "$work/holder.log"; do
      kill -0 "$holder" 2>/dev/null || fail "$case: the name's holder ended: $(cat "$work/holder.log")"
      ((SECONDS < deadline)) || fail "$case: the name's holder did not start"
      sleep 0.05
    done
  fi
  launch_app "$work/first.log"
  local first=$! started
  started=$(now_ms)
  wait_for_window "$case" "$first" "$work/first.log"
  echo "$case: window up $(($(now_ms) - started)) ms after launch"

  local ticks_before ticks_after
  ticks_before=$(cpu_ticks "$first") || fail "$case: the application ended"
  sleep "$idle_seconds"
  ticks_after=$(cpu_ticks "$first") || fail "$case: the application ended; log: $(cat "$work/first.log")"
  ((ticks_after - ticks_before <= idle_limit)) \
    || fail "$case: $((ticks_after - ticks_before)) ticks of CPU time in ${idle_seconds} s of idling (at most $idle_limit)"
  [[ "$(store_holders "$store" "$first")" == "$first" ]] || fail "$case: the monitor does not keep the store on disk"
  echo "ok: $case: idle ($((ticks_after - ticks_before)) ticks of CPU time in ${idle_seconds} s), the store on disk open"

  case "$after" in
    remove_lock_name) rm -f "$lock" ;;
    rename_lock_name) [[ ! -e "$lock" ]] || mv "$lock" "$folder/aside" ;;
    fifo_at_lock_name) rm -f "$lock" && mkfifo "$lock" ;;
    link_folder_back)
      mv "$folder" "$folder.aside" && ln -s "$folder.aside" "$folder"
      store=$(realpath -m "$folder/Ohmcrest.store")
      ;;
    stop) kill -STOP "$first" ;;
    terminate) kill -TERM "$first" ;;
  esac

  case "$second_from" in
    no_bus) launch_app "$work/second.log" "$no_bus" ;;
    other_session) launch_in_other_session "$work/second.log" ;;
    same_bus) launch_app "$work/second.log" ;;
  esac
  local second=$!

  if [[ "$after" == terminate ]]; then
    # The monitor on its way out lets go within moments; the launch waits for
    # it and runs, rather than leaving none.
    wait_exit "$first" 10
    [[ "$status" == 0 ]] || fail "$case: the monitor ended with '$status' after SIGTERM; log: $(cat "$work/first.log")"
    wait_for_window "$case" "$second" "$work/second.log"
    local deadline=$((SECONDS + 10))
    until [[ "$(store_holders "$store" "$second")" == "$second" ]]; do
      kill -0 "$second" 2>/dev/null || fail "$case: the second launch ended; log: $(cat "$work/second.log")"
      ((SECONDS < deadline)) || fail "$case: the second launch does not keep the store on disk"
      sleep 0.1
    done
    echo "ok: $case: a launch while the monitor ended waited for it and became the monitor"
    stop_app "$second"
    [[ "$status" == 0 ]] || fail "$case: the new monitor ended with '$status' after SIGTERM"
    return
  fi

  expect_stepping_aside "$case" "$second" "$store" "$work/second.log"
  echo "ok: $case: a second launch ($second_from) stepped aside with status 0 and never opened the store"
  [[ "$after" != stop ]] || kill -CONT "$first"

  if [[ -n "$holder" ]]; then
    # Once the owner is gone, the name is the monitor's, and answers.
    kill -TERM "$holder"
    wait "$holder" 2>/dev/null
    forget_pid "$holder"
    local deadline=$((SECONDS + 10))
    until [[ "$(name_owner_pid)" == "$first" ]]; do
      ((SECONDS < deadline)) || fail "$case: the name did not pass to the monitor"
      sleep 0.1
    done
    launch_app "$work/third.log"
    local third=$!
    wait_exit "$third" 10
    [[ "$status" == 0 ]] || fail "$case: a launch on the bus ended with '$status'; log: $(cat "$work/third.log")"
    echo "ok: $case: the name passed to the monitor once its owner was gone, and a later launch stepped aside"
  fi

  stop_app "$first"
  [[ "$status" == 0 ]] || fail "$case: the monitor ended with '$status' after SIGTERM; log: $(cat "$work/first.log")"
  "kept_$before" "$lock" || fail "$case: what lay at the old lock name changed"
  echo "ok: $case: SIGTERM ended it with status 0, and what lay in the folder before stayed"
}

if [[ "$mode" == display ]]; then
  top=$work
  python=$4
  qpa_platform=xcb
  for entry in "${cases[@]}"; do
    # shellcheck disable=SC2086 # the entry's words are the arguments
    run_case $entry
  done
  exit 0
fi

# --- Outside: the homes, then the display ---------------------------------

require_tools Xvfb dbus-run-session dbus-send xwininfo mkfifo realpath getconf timeout
find_python 'from gi.repository import Gio' "Python's GLib bindings"
find_app "$build_dir"

new_scratch
top=$scratch
for entry in "${cases[@]}"; do
  read -r case before _ <<<"$entry"
  prepare_home "$top/$case" "$fixtures/sysfs/laptop-charge"
  mkdir -p "$top/$case/data/Ohmcrest"
  "arrange_$before" "$top/$case/data/Ohmcrest/Ohmcrest.lock" || fail "$case: could not arrange"
done

# `timeout` ends its whole process group (display, bus and applications) should anything hang.
timeout -k 5 400 bash "$virtual_display" dbus-run-session -- bash "$0" --display "$top" "$app" "$python" \
  || fail "the display run failed"
