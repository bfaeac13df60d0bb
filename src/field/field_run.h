#pragma once
// The field runs inside a checkpoint: a failure, a quit request, a game stop or the end of a bounded run,
// from any depth of the field's code, unwinds to it and becomes the run's status. The frame loop's first
// and last steps are here too.

#include <cstdint>

// Runs `enter` under the field's checkpoint for at most `limit` frame ends (0: no limit) and stores its
// result in `*next_state`. The status: 0 when the entry returned or a bounded run ended, 1 on quit, -2
// after kesh_native_field_fail, the status of a game stop made inside the field; -1 for a null argument
// or while another run is active (the entry is not run then).
int run_field(uint32_t limit, int (*enter)(), int32_t *next_state);

// The run of the game's field entry, with no frame limit.
int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state);

// Runs the game's own field entry for at most `limit` frames, ending early at the first frame end at which
// `stop` returns non-zero. 0 when `stop` ended it, else -1 (also for a null `stop` or a zero limit).
int kesh_native_field_checkpoint_until(int (*stop)(), uint32_t limit);

// The frame loop's first step: a quit request ends the run, else the frame hook runs.
void kesh_native_field_frame_begin();
// The frame loop's last step: counts the frame and ends a bounded run at its limit or its stop condition.
void kesh_native_field_frame_end();

// Installs (or clears with null) the function called at the start of every field frame.
void kesh_native_field_set_frame_hook(void (*hook)());
// Frames ended in the current or last run.
uint32_t kesh_native_field_draw_count();

// The platform's quit hook while the field runs: ends the run with the quit status.
[[noreturn]] void field_quit();
// The game-stop guard while the field runs: ends the run with `status`.
[[noreturn]] void field_abort(int status);

// Stops the field: says "FIELD stopped: " and the reason, and unwinds to the field's checkpoint; with no
// field running it ends the program with exit status 3.
[[noreturn]] void kesh_native_field_fail(const char *reason);
