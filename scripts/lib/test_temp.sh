#!/usr/bin/env bash
# Runs one test program with a temporary folder of its own inside the run's (KESH_TEST_TEMP_ROOT, set by
# scripts/test), and fails the test when it leaves anything there, naming the test and what it left.
# Without KESH_TEST_TEMP_ROOT the program runs as it is.
set -u
if [ -z "${KESH_TEST_TEMP_ROOT:-}" ] || [ ! -d "$KESH_TEST_TEMP_ROOT" ]; then
    exec "$@"
fi
dir=$(mktemp -d "$KESH_TEST_TEMP_ROOT/test.XXXXXX") || exit 1
TMPDIR="$dir" "$@"
status=$?
left=$(cd "$dir" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | head -n 5)
if [ -n "$left" ]; then
    name="$1"
    for arg in "$@"; do
        case $arg in --gtest_filter=*) name=${arg#--gtest_filter=} ;; esac
    done
    echo "test-temp: $name left in the temporary folder: $(echo "$left" | paste -sd ' ')" >&2
    [ "$status" -eq 0 ] && status=1
fi
rm -rf "$dir"
exit "$status"
