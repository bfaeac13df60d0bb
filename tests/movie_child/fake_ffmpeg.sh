#!/bin/sh
# A scripted stand-in for ffmpeg, copied as "ffmpeg" beside the movie child test program. What it does is
# chosen by FAKE_FFMPEG:
#   args         prints its arguments (after the program name), one a line
#   stdin        prints what its standard input is
#   bytes        writes the file FAKE_FFMPEG_BYTES, then exits with FAKE_FFMPEG_STATUS (default 0)
#   signal       writes the file, then kills itself with SIGKILL
#   stall        writes the file, then keeps its output open and writes nothing more
#   ignore-term  as stall, with SIGTERM ignored
#   flood        writes zero bytes without end, with SIGTERM ignored
# With FAKE_FFMPEG_LOG set, every start first appends its arguments to that file, on one line between
# spaces, so a test that starts several children sees what each was given.
# Each lasting mode replaces the shell with its last command, so a signal reaches the process that holds
# the output.
if [ -n "${FAKE_FFMPEG_LOG:-}" ]; then
    printf ' %s' "$@" >>"$FAKE_FFMPEG_LOG"
    printf '\n' >>"$FAKE_FFMPEG_LOG"
fi
case "${FAKE_FFMPEG:-}" in
args)
    for a in "$@"; do printf '%s\n' "$a"; done
    ;;
stdin)
    readlink /proc/$$/fd/0
    ;;
bytes)
    cat "$FAKE_FFMPEG_BYTES"
    exit "${FAKE_FFMPEG_STATUS:-0}"
    ;;
signal)
    cat "$FAKE_FFMPEG_BYTES"
    kill -KILL $$
    ;;
stall)
    cat "$FAKE_FFMPEG_BYTES"
    exec sleep 600
    ;;
ignore-term)
    trap '' TERM
    cat "$FAKE_FFMPEG_BYTES"
    exec sleep 600
    ;;
flood)
    trap '' TERM
    exec cat /dev/zero
    ;;
*)
    echo "fake ffmpeg: unknown FAKE_FFMPEG '${FAKE_FFMPEG:-}'" >&2
    exit 2
    ;;
esac
