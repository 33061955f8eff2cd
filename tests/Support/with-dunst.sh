#!/usr/bin/env bash
# Runs a command with a dunst notification server on the current session bus,
# marked by OHM_DUNST_SESSION=1. Meant to run inside
#   on-virtual-display.sh dbus-run-session -- with-dunst.sh COMMAND [ARGUMENT...]
# so that the bus, the display and dunst all end with it.
set -u

work=$(mktemp -d)
printf '[global]\n    history_length = 50\n' >"$work/dunstrc"
dunst -conf "$work/dunstrc" >"$work/dunst.log" 2>&1 &
dunst_pid=$!

cleanup() {
  kill "$dunst_pid" 2>/dev/null
  wait "$dunst_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q 'boolean true'
}

ready=0
for _ in $(seq 100); do
  if name_owned; then ready=1; break; fi
  kill -0 "$dunst_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ $ready -ne 1 ]]; then
  echo "dunst did not take org.freedesktop.Notifications; its log:" >&2
  cat "$work/dunst.log" >&2
  exit 1
fi

OHM_DUNST_SESSION=1 timeout -k 5 60 "$@"
