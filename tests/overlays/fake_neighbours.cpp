/*
 * Stands in for the screens, runs and hooks that the overlay dispatch calls. Most fakes pass their
 * name and arguments to record(), which appends one entry to g_neighbours.calls, so a test can
 * compare both the order and the arguments. Return values come from fields of the same
 * g_neighbours, which a test sets before it calls the code under test.
 */
#include "tests/overlays/fake_neighbours.h"

#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/gover/gover.h"
#include "game/src/overlays/niki/niki.h"
#include "game/src/overlays/shop/shop.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wsel/wsel.h"
#include "src/core/overlay_hooks.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics.h"
#include "src/mods/mods.h"
#include "src/movie/movie.h"
#include "src/remaster/remaster.h"

namespace overlay_test {

Neighbours g_neighbours;

// Assigning a fresh value empties the call list and puts all results back to their defaults. The
// state is global, so without this one test would see the calls of another.
void reset_neighbours() { g_neighbours = {}; }

namespace {

// The C-style cast takes integers, object pointers and function pointers alike, so one template
// serves all the fakes. A null pointer is recorded as 0.
template <typename... Args>
void record(const char *name, Args... args) {
    g_neighbours.calls.push_back({name, {(intptr_t)(args)...}});
}

// Records the entry without calling it, so nothing behind `enter` runs. next_state is written
// whatever the status is, and must not be null.
int run(const char *name, int (*enter)(), int32_t *next_state) {
    record(name, enter);
    *next_state = g_neighbours.run_next_state;
    return g_neighbours.run_status;
}

}  // namespace

}  // namespace overlay_test

using overlay_test::g_neighbours;
using overlay_test::record;

int32_t run_title(TitleMenuContext *menu_context) {
    record("run_title", menu_context);
    return g_neighbours.screen_result;
}

int32_t wsel_main(WselRenderBuffer *buffers) {
    record("wsel_main", buffers);
    return g_neighbours.screen_result;
}

int32_t gname_run(RenderContext *render_buffers, const uint8_t *initial_name, uint8_t *active_name,
                  int32_t source_mode, int32_t history_index, const uint8_t *custom_name, int32_t allow_empty_cancel) {
    record("gname_run", render_buffers, initial_name, active_name, source_mode, history_index, custom_name,
           allow_empty_cancel);
    return g_neighbours.screen_result;
}

void shop_init(uint8_t *work, int32_t is_buying, int32_t entry_count, ShopEntry *entries,
               FieldItemRecord *item_records, int32_t title_text_id) {
    record("shop_init", work, is_buying, entry_count, entries, item_records, title_text_id);
}

void gover_show_screen(Tim *image_buffer, int32_t image_index, int32_t music_index, int32_t sfx_bank_index) {
    record("gover_show_screen", image_buffer, image_index, music_index, sfx_bank_index);
}

void niki_init(void *work, int32_t mode) { record("niki_init", work, mode); }

void kesh_native_addhero_init(void *work, int32_t mode) { record("kesh_native_addhero_init", work, mode); }

int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state) {
    return overlay_test::run("field_run_entry", enter, next_state);
}

int kesh_native_wmap_run_entry(int (*enter)(), int32_t *next_state) {
    return overlay_test::run("wmap_run_entry", enter, next_state);
}

void kesh_native_mods_game_start(uint32_t game_id, uint32_t fallback_seed) {
    record("mods_game_start", game_id, fallback_seed);
}

// Leaves no entry in the call list, so expected lists must not name it.
int kesh_native_mods_file_load(const char *, uint8_t *, int32_t) { return 0; }

int kesh_remaster_gname_begin() {
    record("remaster_gname_begin");
    return 0;
}

void kesh_remaster_gname_end() { record("remaster_gname_end"); }

KeshNativeMovieStatus kesh_native_movie_play(int index) {
    record("movie_play", index);
    return static_cast<KeshNativeMovieStatus>(g_neighbours.movie_result);
}

// Answers from the field without recording the question, so polling does not lengthen the call
// list.
int kesh_native_gpu_quit_requested() { return g_neighbours.quit_requested; }

void kesh_draw_cards_end() { record("draw_cards_end"); }
