#!/usr/bin/env bash
# End to end: whatever lies at the lock's path beside the store, the real
# application shows its window within seconds, then sits idle, leaves with
# status 0 on SIGTERM, and never shares the store on disk with a second
# monitor. One case at a time, on a virtual display and a private session
# bus: a FIFO, a link to one, a link to /dev/zero and a dangling link (each
# replaced by a lock file of its own, nothing they point to touched); a
# folder with a file in it (no lock can be made: the folder stays, and every
# monitor keeps its data in memory); and a bus name whose owner answers
# nothing, as a monitor that crashed or hangs leaves it (the lock decides,
# and the name passes to the new monitor once its owner is gone). A second
# launch on the same data folder comes from outside the bus.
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

# Each case: its name, whether a lock can be made there, and whether the
# first launch meets a bus name whose owner does not answer.
cases=(
  "fifo lockable quiet"
  "link_to_fifo lockable quiet"
  "link_to_dev_zero lockable quiet"
  "dangling_link lockable quiet"
  "folder_with_a_file unlockable quiet"
  "unanswered_bus_name lockable unanswered"
)

# What lies at the lock's path LOCK before the launch; OUTSIDE is a folder
# beside the data folder for what links point to.
arrange_fifo() { mkfifo "$1"; }
arrange_link_to_fifo() { mkfifo "$2/fifo" && ln -s "$2/fifo" "$1"; }
arrange_link_to_dev_zero() { ln -s /dev/zero "$1"; }
arrange_dangling_link() { ln -s "$2/missing" "$1"; }
arrange_folder_with_a_file() { mkdir "$1" && echo "not ours to delete" >"$1/someone's"; }
arrange_unanswered_bus_name() { :; }

# Whether what the case put outside the lock's own path is as it was.
kept_fifo() { :; }
kept_link_to_fifo() { [[ -p "$2/fifo" && ! -L "$2/fifo" ]]; }
kept_link_to_dev_zero() { [[ -c /dev/zero ]]; }
kept_dangling_link() { [[ ! -e "$2/missing" && ! -L "$2/missing" ]]; }
kept_folder_with_a_file() { [[ -d "$1" && ! -L "$1" && "$(cat "$1/someone's")" == "not ours to delete" ]]; }
kept_unanswered_bus_name() { :; }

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

# The process id of the owner of `name` on the session bus, or nothing.
name_owner_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:$name 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}

run_case() {
  local case=$1 lockable=$2 bus_name=$3
  work="$top/$case"
  local lock="$work/data/Ohmcrest/Ohmcrest.lock" outside="$work/outside"
  local store
  store=$(realpath -m "$work/data/Ohmcrest/Ohmcrest.store")
  local no_bus="DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus"

  local holder=""
  if [[ "$bus_name" == unanswered ]]; then
    "$python" "$lib/unanswered_bus_name.py" "$name" >"$work/holder.log" 2>&1 &
    holder=$!
    cleanup_pids+=("$holder")
    local deadline=$((SECONDS + 10))
    until grep -qs ready "$work/holder.log"; do
      kill -0 "$holder" 2>/dev/null || fail "$case: the name's holder ended: $(cat "$work/holder.log")"
      ((SECONDS < deadline)) || fail "$case: the name's holder did not start"
      sleep 0.05
    done
    launch_app "$work/first.log"
  else
    launch_app "$work/first.log" "$no_bus"
  fi
  local first=$! started
  started=$(now_ms)

  local deadline=$((SECONDS + 20))
  until window_up; do
    kill -0 "$first" 2>/dev/null || fail "$case: the application ended before its window appeared; log: $(cat "$work/first.log")"
    ((SECONDS < deadline)) || fail "$case: no window within 20 s"
    sleep 0.05
  done
  echo "$case: window up $(($(now_ms) - started)) ms after launch"

  local before after
  before=$(cpu_ticks "$first") || fail "$case: the application ended"
  sleep "$idle_seconds"
  after=$(cpu_ticks "$first") || fail "$case: the application ended; log: $(cat "$work/first.log")"
  ((after - before <= idle_limit)) \
    || fail "$case: $((after - before)) ticks of CPU time in ${idle_seconds} s of idling (at most $idle_limit)"
  echo "ok: $case: idle ($((after - before)) ticks of CPU time in ${idle_seconds} s)"

  if [[ "$lockable" == lockable ]]; then
    [[ -f "$lock" && ! -L "$lock" ]] || fail "$case: no lock file of its own at the lock's path"
    [[ "$(store_holders "$store" "$first")" == "$first" ]] || fail "$case: the monitor does not keep the store on disk"
  else
    [[ -z "$(store_holders "$store" "$first")" && ! -e "$store" ]] || fail "$case: the store on disk was opened"
  fi

  # A second launch on the same data folder, from outside the bus.
  launch_app "$work/second.log" "$no_bus"
  local second=$!
  if [[ "$lockable" == lockable ]]; then
    wait_exit "$second" 10
    [[ "$status" == 0 ]] || fail "$case: a second launch ended with '$status'; log: $(cat "$work/second.log")"
    echo "ok: $case: a second launch stepped aside with status 0"
  else
    sleep 3
    kill -0 "$second" 2>/dev/null || fail "$case: a second launch ended; log: $(cat "$work/second.log")"
    [[ -z "$(store_holders "$store" "$first" "$second")" && ! -e "$store" ]] \
      || fail "$case: a monitor opened the store on disk"
    stop_app "$second"
    [[ "$status" == 0 ]] || fail "$case: the second monitor ended with '$status' after SIGTERM"
    echo "ok: $case: a second monitor also keeps its data in memory, and the store on disk stays closed"
  fi

  if [[ -n "$holder" ]]; then
    # Once the owner is gone, the name is the monitor's, and answers.
    kill -TERM "$holder"
    wait "$holder" 2>/dev/null
    forget_pid "$holder"
    deadline=$((SECONDS + 10))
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
  "kept_$case" "$lock" "$outside" || fail "$case: what lay outside the lock's own path changed"
  echo "ok: $case: SIGTERM ended it with status 0, and nothing outside the lock's path changed"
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
  read -r case _ <<<"$entry"
  prepare_home "$top/$case" "$fixtures/sysfs/laptop-charge"
  mkdir -p "$top/$case/data/Ohmcrest" "$top/$case/outside"
  "arrange_$case" "$top/$case/data/Ohmcrest/Ohmcrest.lock" "$top/$case/outside" || fail "$case: could not arrange"
done

# `timeout` ends its whole process group (display, bus and applications) should anything hang.
timeout -k 5 150 bash "$virtual_display" dbus-run-session -- bash "$0" --display "$top" "$app" "$python" \
  || fail "the display run failed"
