#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, which ends with it:
#
#   on-virtual-display.sh COMMAND [ARGUMENT...]
#
# Xvfb picks a free display number itself (-displayfd) and writes it once it
# accepts connections. `xvfb-run -a` guesses a free number before its server
# starts instead, so two tests started together can guess the same one: one
# then finds no display, or draws on the other's.
set -u

work=$(mktemp -d) || exit 1
server=""
cleanup() {
  if [[ -n "$server" ]]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!

# `read` succeeds only on a whole line: the number is never taken half written.
display=""
for _ in $(seq 300); do
  read -r display <"$work/display" && [[ "$display" =~ ^[0-9]+$ ]] && break
  display=""
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$display" ]]; then
  echo "Xvfb gave no display; its log:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$display" "$@"
status=$?
exit "$status"
