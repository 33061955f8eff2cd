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

build_dir=$1
fixtures=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

app="$build_dir/src/ohmcrest"
[[ -x "$app" ]] || fail "$app was not built"

work=$(mktemp -d)
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
cp -r "$fixtures/sysfs/laptop-charge" "$work/sys"

# 8 KiB: enough for the preferences, not for the store's first pages and log.
limit_kib=8
# Offscreen and without a session bus, so nothing outside the scratch folder
# is touched. The limit covers the application's log file too; it stays small.
(
  ulimit -f "$limit_kib"
  exec env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" OHMCREST_SYSFS_ROOT="$work/sys" \
    QT_QPA_PLATFORM=offscreen "$app"
) >"$work/app.log" 2>&1 &
app_pid=$!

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
  app_pid=""
  ((rc > 128)) && fail "the application was ended by signal $((rc - 128)) ($(kill -l $((rc - 128)) 2>/dev/null)); log: $(cat "$work/app.log")"
  fail "the application ended on its own with status $rc; log: $(cat "$work/app.log")"
fi
echo "ok: still running under a ${limit_kib} KiB file-size limit"

biggest=$(find "$work/data" "$work/config" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
((${biggest:-0} <= limit_kib * 1024)) || fail "a file of $biggest bytes was written past the limit"

kill -TERM "$app_pid"
rc=""
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    rc=$?
    break
  fi
  sleep 0.1
done
[[ -n "$rc" ]] || fail "the application did not end after SIGTERM"
app_pid=""
[[ "$rc" == 0 ]] || fail "exit status after SIGTERM: $rc; log: $(cat "$work/app.log")"
echo "ok: normal exit after SIGTERM"
