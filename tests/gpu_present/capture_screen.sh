#!/usr/bin/env bash
# capture_screen.sh WxH SHOT PROGRAM ARGS...: starts a private X server with a screen of W x H, runs the
# program on it, and once the program says "presented" on its output writes a screenshot of the whole
# screen to SHOT (PNG); then closes the program's input, which ends it, and stops the server.
set -euo pipefail
screen=$1 shot=$2
shift 2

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
[ -s "$fdfile" ] || { echo "capture_screen: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$fdfile")"

coproc program { "$@"; }
said=""
read -r said <&"${program[0]}" || true
if [ "$said" != presented ]; then
    wait "$program_PID" || true
    echo "capture_screen: the program did not present" >&2
    exit 1
fi
import -window root "$shot"
exec {program[1]}>&-
wait "$program_PID"
