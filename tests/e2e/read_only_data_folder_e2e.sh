#!/usr/bin/env bash
# End to end: the real application on a home whose store folder cannot be
# written. The folder is locked, but no store can be made in it, and that is
# no other monitor: the application keeps running (on a store in memory, its window
# saying why) instead of leaving as if another copy ran, writes nothing in
# the folder and leaves normally on SIGTERM. Root ignores file modes, so as
# root the application runs as the user nobody, from a copy it can reach.
#
#   read_only_data_folder_e2e.sh BUILD_DIR FIXTURES_DIR
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

build_dir=$1
fixtures=$2

find_app "$build_dir"
new_scratch
work=$scratch
prepare_home "$work" "$fixtures/sysfs/laptop-charge"
store_dir="$work/data/Ohmcrest"
mkdir -p "$store_dir"

if ((EUID == 0)); then
  require_tools setpriv
  cp "$app" "$work/ohmcrest"
  cat >"$work/as-nobody" <<WRAPPER
#!/bin/sh
exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$work/ohmcrest"
WRAPPER
  chmod 755 "$work/as-nobody"
  chown -R 65534:65534 "$work"
  chmod 755 "$work"
  app="$work/as-nobody"
fi
chmod 555 "$store_dir"

# Offscreen and without a session bus, so the lock alone decides.
launch_app "$work/app.log" -u DBUS_SESSION_BUS_ADDRESS
app_pid=$!

# Another monitor would make it leave at once; give start-up and the first
# ticks their time.
sleep 4
if ! kill -0 "$app_pid" 2>/dev/null; then
  wait "$app_pid"
  fail "the application ended on its own with status $?; log: $(cat "$work/app.log")"
fi
echo "ok: still running with a store folder that cannot be written"

[[ -z "$(ls -A "$store_dir")" ]] || fail "written in the store folder: $(ls -A "$store_dir")"
echo "ok: nothing written in the store folder"

stop_app "$app_pid"
[[ "$status" != running ]] || fail "the application did not end after SIGTERM"
[[ "$status" == 0 ]] || fail "exit status after SIGTERM: $status; log: $(cat "$work/app.log")"
echo "ok: normal exit after SIGTERM"
