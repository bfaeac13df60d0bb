#!/usr/bin/env bash
# on_private_screen.sh WxH PROGRAM ARGS...: runs the program on a private X server whose one screen is
# W x H, and ends with the program's status; the server stops with it.
set -euo pipefail
screen=$1
shift

fdfile=$(mktemp)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -f "$fdfile"
    return 0
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
done
[ -s "$fdfile" ] || { echo "on_private_screen: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$fdfile")"
status=0
"$@" || status=$?
exit "$status"
