# Sourced by scripts/test and scripts/bench: the environment tests and benchmarks run in.
# Expects $root to be the project root.

# The shared reference data sits beside the project; a clone elsewhere finds it beside its origin.
oracles="$root/../shared/oracles"
if [ ! -d "$oracles" ]; then
    # A worktree: beside the main checkout.
    common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
    if [ -n "$common" ] && [ -d "$common/../../shared/oracles" ]; then oracles="$common/../../shared/oracles"; fi
fi
if [ ! -d "$oracles" ]; then
    origin=$(git -C "$root" config --get remote.origin.url 2>/dev/null || true)
    if [ -n "$origin" ] && [ -d "$origin/../shared/oracles" ]; then oracles="$origin/../shared/oracles"; fi
fi
if [ -d "$oracles" ]; then export KESH_ORACLES; KESH_ORACLES=$(cd "$oracles" && pwd); fi

# Graphics run on Mesa's software Vulkan under a private X server; Qt on its offscreen platform.
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIO_DRIVER=dummy
lvp=$(ls /usr/share/vulkan/icd.d/lvp_icd.*.json 2>/dev/null | head -n 1 || true)
[ -n "$lvp" ] && export VK_ICD_FILENAMES="$lvp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_stack_use_after_return=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

runtime_dir=""
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR:-}" ]; then
    runtime_dir=$(mktemp -d)
    export XDG_RUNTIME_DIR="$runtime_dir"
fi

xvfb_pid=""
harness_cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$runtime_dir" ] && rm -rf "$runtime_dir"
    return 0
}
trap harness_cleanup EXIT
start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    [ -s "$fdfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$fdfile")"
    rm -f "$fdfile"
}

# A private X server for the graphics tests and benchmarks, started once.
harness_display() {
    [ -n "$xvfb_pid" ] || start_xvfb
}
