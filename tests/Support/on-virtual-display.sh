#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, which ends with it:
#
#   on-virtual-display.sh COMMAND [ARGUMENT...]
#
# Each server takes a display number drawn at random from 100 to 999, and
# writes it (-displayfd) once it accepts connections; a number already taken
# ends that server and another is drawn. Neither the lowest free number
# (Xvfb's own choice) nor a guess made before the server starts (`xvfb-run
# -a`) will do with tests started side by side: two can guess the same one,
# and a server that is just ending still removes the socket of its number
# under the next server to take it, so clients of that one find no display.
set -u

work=$(mktemp -d) || exit 1
server=""
stop_server() {
  [[ -n "$server" ]] || return 0
  if ! kill "$server" 2>/dev/null; then
    echo "Xvfb ended before its command did; its log:" >&2
    cat "$work/xvfb.log" >&2
  fi
  wait "$server" 2>/dev/null
  server=""
}
cleanup() {
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb and sets `display` to its number once a client is let in, or
# leaves it empty. `read` succeeds only on a whole line, so the number is
# never taken half written.
start_server() {
  : >"$work/display"
  Xvfb ":$((RANDOM % 900 + 100))" -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  server=$!
  display=""
  local _
  for _ in $(seq 300); do
    read -r display <"$work/display" && [[ "$display" =~ ^[0-9]+$ ]] && break
    display=""
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$display" ]] || return 1
  # The display is the test's ground, not its subject: one that lets no
  # client in is started again rather than failing the test that wanted it.
  command -v xdpyinfo >/dev/null || return 0
  timeout 10 xdpyinfo -display ":$display" >/dev/null 2>"$work/client.log" && return 0
  echo "display :$display let no client in: $(cat "$work/client.log")" >&2
  display=""
  return 1
}

for attempt in 1 2 3 4 5; do
  start_server && break
  echo "Xvfb gave no usable display (attempt $attempt); its log:" >&2
  cat "$work/xvfb.log" >&2
  stop_server 2>/dev/null
done
[[ -n "$display" ]] || exit 1

DISPLAY=":$display" "$@"
status=$?
exit "$status"
