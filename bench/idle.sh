#!/usr/bin/env bash
# Idle cost of the running application: CPU time as a share of one core and
# resident memory, read from /proc every 5 s over 60 s once start-up is over.
# Goals: at most 0.2 % of one core and at most 80 MB resident.
#
#   bench/idle.sh [--window | --desktop] [BUILD_DIR]      (default: build)
#
# --window: the main window open on the dashboard on a real (virtual) X
# display, drawn and composited as on a desktop, instead of offscreen.
# Goals then: at most 0.5 % of one core and at most 120 MB resident.
#
# --desktop: a small desktop on a virtual X display (openbox as window
# manager, trayer as system tray), so the application runs as a user sees it:
# first with its window open on the dashboard, then with the window closed
# through the window manager, as its close button does, and only the tray
# icon left. Each is measured in turn. Goals: at most 0.2 % of one core with
# the window open, at most 0.05 % closed to the tray, at most 120 MB resident.
#
# Without either, the application runs as it does with its window closed and
# only the tray icon left: monitoring at the default cadence (5 s), nothing
# drawn. It uses the offscreen platform, where the main window exists but never
# reaches a screen, so no drawing happens after the first frame; a closed
# window costs no more than that.
#
# --unreadable TABLE (with any mode): once start-up is over, the store's
# TABLE (e.g. DeviceRecord) is renamed under the running application, as one
# damaged table would leave it: every read of it fails while the others
# succeed. The screens then say why, and read the table again only at the
# monitoring rounds: an unreadable table costs no more than an idle
# application. Goals: those of the mode, and at most 0.1 % of one core in
# the tray.
#
# It reads this machine's /sys, or $OHMCREST_SYSFS_ROOT when set, and keeps its
# preferences and store in a temporary folder. IDLE_SECONDS shortens or
# lengthens each measurement (default 60) for a quick check of the script.
set -euo pipefail
if [[ -n "${OHMCREST_SYSFS_ROOT:-}" ]]; then
  OHMCREST_SYSFS_ROOT=$(realpath -- "$OHMCREST_SYSFS_ROOT")
  export OHMCREST_SYSFS_ROOT
fi
cd "$(dirname "$0")/.."

mode=tray
unreadable=""
while (($# > 0)); do
  case "$1" in
    --window | --desktop)
      mode=${1#--}
      shift
      ;;
    --unreadable)
      [[ "${2:-}" =~ ^[A-Za-z]+$ ]] || { echo "--unreadable needs a table name" >&2; exit 1; }
      unreadable=$2
      shift 2
      ;;
    *) break ;;
  esac
done
build_dir=${1:-build}
app="$build_dir/src/ohmcrest"
[[ -x "$app" ]] || { echo "build $app first (scripts/test or scripts/run)" >&2; exit 1; }

duration=${IDLE_SECONDS:-60}
[[ "$duration" =~ ^[1-9][0-9]*$ ]] || { echo "IDLE_SECONDS must be a whole number of seconds" >&2; exit 1; }
interval=5
((duration < interval)) && interval=$duration
warmup=5
# The title the main window carries, which the window manager closes it by.
window_title=Ohmcrest

work=$(mktemp -d)
pid=""
# The display server last, after the clients that draw on it.
helper_pids=()
stop() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  [[ -n "$pid" ]] && stop "$pid"
  for ((i = ${#helper_pids[@]} - 1; i >= 0; --i)); do stop "${helper_pids[i]}"; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
session=(HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime")

need() {
  command -v "$1" >/dev/null || { echo "--$mode needs $1 (package $2; scripts/setup installs it)" >&2; exit 1; }
}

# Polls the command every 0.1 s for up to 10 s.
wait_for() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

start_display() {
  need Xvfb xvfb
  display=""
  for n in $(seq 90 120); do
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    display=":$n"
    break
  done
  [[ -n "$display" ]] || { echo "no free X display" >&2; exit 1; }
  Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  helper_pids+=($!)
  wait_for test -e "/tmp/.X11-unix/X${display#:}" || { echo "Xvfb did not start" >&2; exit 1; }
  session+=(DISPLAY="$display")
}

window_listed() { env "${session[@]}" wmctrl -l 2>/dev/null | awk '{ $1 = $2 = $3 = ""; print }' | grep -qx " *$window_title"; }
window_gone() { ! window_listed; }
# trayer embeds each tray icon as a window under its own "panel" window; the
# application's carries its window class ("ohmcrest" "Ohmcrest").
tray_has_icon() {
  local panel
  panel=$(env "${session[@]}" xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ { print $1; exit }')
  [[ -n "$panel" ]] && env "${session[@]}" xwininfo -id "$panel" -tree | grep -q '("ohmcrest" '
}

start_desktop() {
  need openbox openbox
  need trayer trayer
  need wmctrl wmctrl
  need xwininfo x11-utils
  start_display
  env "${session[@]}" openbox >"$work/openbox.log" 2>&1 &
  helper_pids+=($!)
  wait_for env "${session[@]}" wmctrl -m >/dev/null 2>&1 || { echo "openbox did not start" >&2; exit 1; }
  env "${session[@]}" trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
  helper_pids+=($!)
  # The tray must be there before the application asks for one.
  wait_for env "${session[@]}" sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' \
    || { echo "trayer did not start" >&2; cat "$work/trayer.log" >&2; exit 1; }
}

cpu_goal=0.2
rss_goal=80
platform=(QT_QPA_PLATFORM=offscreen)
case "$mode" in
  window)
    cpu_goal=0.5
    rss_goal=120
    start_display
    platform=(QT_QPA_PLATFORM=xcb)
    ;;
  desktop)
    cpu_goal=0.2
    rss_goal=120
    start_desktop
    platform=(QT_QPA_PLATFORM=xcb)
    ;;
esac

env "${session[@]}" "${platform[@]}" "$app" >"$work/app.log" 2>&1 &
pid=$!

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }  # utime + stime
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
running() {
  kill -0 "$pid" 2>/dev/null || { echo "the application ended $1:" >&2; cat "$work/app.log" >&2; exit 1; }
}

# measure LABEL CPU_GOAL: one measurement of $duration s, a line per interval
# and the verdict against the goals.
measure() {
  local label=$1 goal=$2
  local start_ticks start_time previous now rss end_time end_ticks max_rss=0
  start_ticks=$(cpu_ticks)
  start_time=$(date +%s.%N)
  previous=$start_ticks
  printf '%s\n%8s %12s %10s\n' "$label:" "t (s)" "CPU (% core)" "RSS (MB)"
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
    -v rss="$max_rss" -v cg="$goal" -v rg="$rss_goal" -v label="$label" 'BEGIN {
      cpu = 100 * d / hz / (e - s)
      printf "%s, idle CPU over %.0f s: %.3f %% of one core (goal <= %s %%): %s\n", label, e - s, cpu, cg, cpu <= cg ? "met" : "NOT met"
      printf "%s, peak resident memory: %.1f MB (goal <= %s MB): %s\n", label, rss / 1024, rg, rss / 1024 <= rg ? "met" : "NOT met"
    }'
}

sleep "$warmup"
running early

if [[ -n "$unreadable" ]]; then
  command -v sqlite3 >/dev/null || { echo "--unreadable needs sqlite3 (package sqlite3)" >&2; exit 1; }
  sqlite3 "$work/data/Ohmcrest/Ohmcrest.store" "ALTER TABLE $unreadable RENAME TO ${unreadable}Unreadable" \
    || { echo "could not make $unreadable unreadable" >&2; exit 1; }
  echo "$unreadable cannot be read from now on"
  [[ "$mode" == tray ]] && cpu_goal=0.1
  sleep "$warmup"
  running "once $unreadable could not be read"
fi

if [[ "$mode" != desktop ]]; then
  measure "$mode mode" "$cpu_goal"
  exit 0
fi

wait_for window_listed || { echo "no window titled $window_title on the desktop:" >&2; env "${session[@]}" wmctrl -l >&2; exit 1; }
wait_for tray_has_icon || { echo "the tray shows no icon: the application found no system tray" >&2; exit 1; }
echo "desktop $display: window \"$window_title\" open, its icon in the tray"
measure "desktop mode, window open" "$cpu_goal"

env "${session[@]}" wmctrl -c "$window_title"
wait_for window_gone || { echo "the window did not close" >&2; exit 1; }
sleep "$warmup"
# With a tray present, closing the window leaves the application in the tray.
running "when its window closed"
tray_has_icon || { echo "the tray icon went away with the window" >&2; exit 1; }
echo "window closed, the application runs on in the tray"
measure "desktop mode, closed to the tray" 0.05
