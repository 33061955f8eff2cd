#!/usr/bin/env bash
# Idle cost of the running application: CPU time as a share of one core and
# resident memory, read from /proc every 5 s over 60 s once start-up is over.
# Goals: at most 0.2 % of one core and at most 80 MB resident.
#
#   bench/idle.sh [--window] [BUILD_DIR]      (default: build)
#
# --window: the main window open on the dashboard on a real (virtual) X
# display, drawn and composited as on a desktop, instead of offscreen.
# Goals then: at most 0.5 % of one core and at most 120 MB resident.
#
# The application runs as it does with its window closed and only the tray
# icon left: monitoring at the default cadence (5 s), nothing drawn. It uses
# the offscreen platform, where the main window exists but never reaches a
# screen, so no drawing happens after the first frame; a closed window costs
# no more than that. It reads this machine's /sys, or $OHMCREST_SYSFS_ROOT when
# set, and keeps its preferences and store in a temporary folder.
set -euo pipefail
if [[ -n "${OHMCREST_SYSFS_ROOT:-}" ]]; then
  OHMCREST_SYSFS_ROOT=$(realpath -- "$OHMCREST_SYSFS_ROOT")
  export OHMCREST_SYSFS_ROOT
fi
cd "$(dirname "$0")/.."

mode=tray
if [[ "${1:-}" == "--window" ]]; then
  mode=window
  shift
fi
build_dir=${1:-build}
app="$build_dir/src/ohmcrest"
[[ -x "$app" ]] || { echo "build $app first (scripts/test or scripts/run)" >&2; exit 1; }

duration=60
interval=5
warmup=5

work=$(mktemp -d)
pid=""
xvfb_pid=""
cleanup() {
  if [[ -n "$pid" ]]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  if [[ -n "$xvfb_pid" ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"

cpu_goal=0.2
rss_goal=80
platform=(QT_QPA_PLATFORM=offscreen)
if [[ "$mode" == window ]]; then
  cpu_goal=0.5
  rss_goal=120
  command -v Xvfb >/dev/null || { echo "--window needs Xvfb (package xvfb)" >&2; exit 1; }
  display=""
  for n in $(seq 90 120); do
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    display=":$n"
    break
  done
  [[ -n "$display" ]] || { echo "no free X display" >&2; exit 1; }
  Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
  platform=(QT_QPA_PLATFORM=xcb DISPLAY="$display")
fi

env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
  "${platform[@]}" "$app" >"$work/app.log" 2>&1 &
pid=$!

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }  # utime + stime
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

sleep "$warmup"
kill -0 "$pid" 2>/dev/null || { echo "the application ended early:" >&2; cat "$work/app.log" >&2; exit 1; }

start_ticks=$(cpu_ticks)
start_time=$(date +%s.%N)
previous=$start_ticks
max_rss=0
printf '%8s %12s %10s\n' "t (s)" "CPU (% core)" "RSS (MB)"
for ((t = interval; t <= duration; t += interval)); do
  sleep "$interval"
  now=$(cpu_ticks)
  rss=$(rss_kib)
  ((rss > max_rss)) && max_rss=$rss
  awk -v t="$t" -v d="$((now - previous))" -v hz="$ticks_per_second" -v i="$interval" -v rss="$rss" \
    'BEGIN { printf "%8d %12.3f %10.1f\n", t, 100 * d / hz / i, rss / 1024 }'
  previous=$now
done
end_time=$(date +%s.%N)
end_ticks=$(cpu_ticks)

awk -v d="$((end_ticks - start_ticks))" -v hz="$ticks_per_second" -v s="$start_time" -v e="$end_time" \
  -v rss="$max_rss" -v cg="$cpu_goal" -v rg="$rss_goal" -v mode="$mode" 'BEGIN {
    cpu = 100 * d / hz / (e - s)
    printf "%s mode, idle CPU over %.0f s: %.3f %% of one core (goal <= %s %%): %s\n", mode, e - s, cpu, cg, cpu <= cg ? "met" : "NOT met"
    printf "peak resident memory: %.1f MB (goal <= %s MB): %s\n", rss / 1024, rg, rss / 1024 <= rg ? "met" : "NOT met"
  }'
