#pragma once
// Per-overlay native hooks: the screens' own replacements of the console calls that begin and end their
// frames (the wide-screen margin, the draw-label check, presenting the frame and the frame boundary, a quit
// request), the world map's run under its checkpoint and its matrix product, and the partner-save reader's
// small library calls.

#include <cstdint>

#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

// --- The title screen (the screen transition draws through these too); drawing the table ends the frame.

OT_TYPE *kesh_native_title_ClearOTagR(OT_TYPE *ot, int entry_count);
DISPENV *kesh_native_title_PutDispEnv(DISPENV *env);
DRAWENV *kesh_native_title_PutDrawEnv(DRAWENV *env);
void kesh_native_title_DrawOTag(OT_TYPE *ot);
// Starts a title frame: wide when wide screen is on and the high-definition art of the title menu (`menu` 1)
// or of the hero choice (`menu` 0) is wide; returns the frame's margin.
int kesh_native_title_begin_frame(int menu);

// The title's bookkeeping: which environments it put (display y 0 is bit 0 and y 232 bit 1 of the display
// set; clip y 240 bit 0 and y 8 bit 1 of the drawing set), the frames it drew, and an automatic exit: a
// countdown armed here is written into the title's idle countdown at its next 4,096-entry clear.
void kesh_native_title_note_disp_env(int display_y);
void kesh_native_title_note_draw_env(int clip_y);
void kesh_native_title_note_clear_ot(int entry_count);
void kesh_native_title_note_draw_ot();
// Forgets the sets, the frames and the automatic exit (game initialisation calls it).
void kesh_native_title_test_reset();
// Arms the automatic exit with `frames` when it is 0 or more, else disarms it.
void kesh_native_title_test_set_idle_countdown(int frames);
unsigned kesh_native_title_test_display_envs();
unsigned kesh_native_title_test_draw_envs();
int kesh_native_title_test_frames();

// --- Name entry and the field's sub-screens; the game-over screen; the home-placement screen.

void *kesh_native_gname_ClearOTagR(void *ot, int entry_count);
void kesh_native_gname_DrawOTag(void *ot);
void *kesh_native_gover_ClearOTagR(void *table, int count);
void *kesh_native_gover_PutDrawEnv(void *env);
void kesh_native_gover_DrawOTag(void *tail);
OT_TYPE *kesh_native_wsel_ClearOTagR(OT_TYPE *ot, int count);
// Ends the frame; a quit asked for sets the screen's exit state to 2.
void kesh_native_wsel_DrawOTag(OT_TYPE *ot);

// --- The world map.

// Clears the table and begins the frame; both frames clip at x 8, width 312, or at x 0, width 320 while
// the frame is wide.
void *kesh_native_wmap_ClearOTagR(void *ot, int count);
// Checks the frame being built (one of the two frames, at most 32,000 packet bytes, its cursor inside its
// own packet buffer) and fails the run otherwise; widens the transition mesh into the margins of a wide
// frame, draws the table, presents it and ends the frame; a quit asked for ends the run.
void kesh_native_wmap_DrawOTag(const void *ot);
// output = left x right, rotation and translation (right's translation taken as 16-bit components), on
// the geometry coprocessor, which keeps left's rotation. `output` may be `left` or `right`.
MATRIX *kesh_native_wmap_CompMatrix(MATRIX *left, MATRIX *right, MATRIX *output);

// Runs the world map's entry under its checkpoint and stores the next game state in `*next_state`. The
// status: 0 when the entry returned, 1 on quit, -1 after a world-map failure, the status of a game stop
// made while it runs; -1 for a null argument or while a run is active (the entry is not run then).
int run_wmap(int (*enter)(), int32_t *next_state);
int kesh_native_wmap_run_entry(int (*enter)(), int32_t *next_state);
// Says "WMAP <operation> failed." and ends the run with the error status; with no run active it aborts.
[[noreturn]] void fail_checkpoint(const char *operation);

// --- The partner-save reader. Both copies stop at the room the destination has when the disc layer knows
// it, always terminate, and say so when they cut.

// Appends at most 20 characters of `src`; 0.
int32_t kesh_native_niki_concat(char *dst, const char *src);
// Copies `src` with its terminator; the further arguments are not read. 0.
int32_t kesh_native_niki_string_copy(char *dst, const char *src, ...);
// 0 for every channel: no card of the host is a PocketStation. In a file of its own (niki_card_type.cpp), so
// that a test program can bring a card of another type.
int32_t kesh_native_niki_card_type(int32_t channel);
// The first or next save matching the pattern into `entry` (a DIRENTRY): 1, or 0 when there is none.
long kesh_native_niki_first(const char *pattern, void *entry);
long kesh_native_niki_next(void *entry);
