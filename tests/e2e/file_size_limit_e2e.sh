#!/usr/bin/env bash
# End to end: the real application under a file-size limit (`ulimit -f`) far
# below what its store needs. A write past the limit must come back to
# SQLite as an error (a full disk, which the application handles) instead of
# SIGXFSZ ending the process: the application keeps running and leaves
# normally on SIGTERM.
#
#   file_size_limit_e2e.sh BUILD_DIR FIXTURES_DIR
#
set -uo pipefail
# shellcheck source=tests/e2e/lib/common.sh
source "$(dirname "$0")/lib/common.sh"

build_dir=$1
fixtures=$2

find_app "$build_dir"
new_scratch
work=$scratch
prepare_home "$work" "$fixtures/sysfs/laptop-charge"

# 8 KiB: enough for the preferences, not for the store's first pages and log.
limit_kib=8
# Offscreen and without a session bus, so nothing outside the scratch folder
# is touched. The limit covers the application's log file too; it stays small.
(
  ulimit -f "$limit_kib"
  exec_app -u DBUS_SESSION_BUS_ADDRESS
) >"$work/app.log" 2>&1 &
app_pid=$!
cleanup_pids+=("$app_pid")

# The store is created at start-up; its writes soon pass the limit.
store_dir="$work/data/Ohmcrest"
for _ in $(seq 100); do
  [[ -n "$(ls -A "$store_dir" 2>/dev/null)" ]] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done

# Give the first ticks time to try their saves.
sleep 3
if ! kill -0 "$app_pid" 2>/dev/null; then
  wait "$app_pid"
  rc=$?
  ((rc > 128)) && fail "the application was ended by signal $((rc - 128)) ($(kill -l $((rc - 128)) 2>/dev/null)); log: $(cat "$work/app.log")"
  fail "the application ended on its own with status $rc; log: $(cat "$work/app.log")"
fi
echo "ok: still running under a ${limit_kib} KiB file-size limit"

biggest=$(find "$work/data" "$work/config" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
((${biggest:-0} <= limit_kib * 1024)) || fail "a file of $biggest bytes was written past the limit"

stop_app "$app_pid"
[[ "$status" != running ]] || fail "the application did not end after SIGTERM"
[[ "$status" == 0 ]] || fail "exit status after SIGTERM: $status; log: $(cat "$work/app.log")"
echo "ok: normal exit after SIGTERM"
