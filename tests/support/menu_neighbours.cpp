/*
 * Stands in at link time for the host, remaster and field functions the ring menu calls, so its
 * code runs with every neighbour call recorded. The functions below share one MenuNeighbours
 * object: a test sets the answers and callbacks in it, runs the menu, then reads back the lists
 * and counters. Pad feeding and the field's drawing calls go through FieldServices instead, so a
 * test may need both logs. Reset comes first in a test, since it also drops the callbacks and
 * answers set before it.
 */
#include "tests/support/menu_neighbours.h"

#include <algorithm>
#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/menu/menu.h"
#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/core/overlay_hooks.h"
#include "src/cd/cdrom.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/remaster/remaster.h"
#include "src/remaster/translations.h"
#include "src/audio/sound_boundary.h"
#include "src/input/published_state.h"
#include "psrt/gpu.h"
#include "psrt/vsync.h"
#include "tests/support/card_field_services.h"

namespace kesh::test {

// Built on first use, so it is ready whatever order the program's static objects start in. Reset
// assigns into this same object, so a reference kept by a test stays valid across resets.
MenuNeighbours &menu_neighbours() {
    static MenuNeighbours neighbours;
    return neighbours;
}

// The assignment also clears on_frame and renderer, so a test sets these again after each reset.
// The injected pad word and the remaster's text switch are globals outside the object and have to
// be cleared separately, or one test's input would reach the next.
void reset_menu_neighbours() {
    menu_neighbours() = MenuNeighbours{};
    FieldServices::get().reset();
    g_pad_input_inject = 0;
    kesh_remaster_set_text_active(0);
}

// Changes only the device type in the second port's published sample; the rest of the sample keeps
// what it held.
void plug_menu_second_pad(bool plugged) {
    kesh_input_ports()[1].published_sample.device_type = plugged ? CONTROLLER_DEVICE_DIGITAL
                                                                 : CONTROLLER_DEVICE_DISCONNECTED;
}

}  // namespace kesh::test

using kesh::test::FieldServices;

namespace {

kesh::test::MenuNeighbours &fakes() { return kesh::test::menu_neighbours(); }

}  // namespace

// ---- The host.

// The console's clock, which the instant clock advances as the menu waits.
int kesh_time_frames() { return VSync(-1); }

// The golem editor waits as the field does; its waits go into the same list.
int kesh_time_wait(int mode) {
    fakes().waits.push_back(mode);
    kesh_native_frame_done();
    return 0;
}

int kesh_time_wait_menu(int mode) {
    fakes().waits.push_back(mode);
    kesh_native_frame_done();
    return 0;
}

// The sub-screens' table clear, without the name entry's wide-screen frame.
void *kesh_native_gname_ClearOTagR(void *ot, int entry_count) {
    ClearOTagR(static_cast<OT_TYPE *>(ot), entry_count);
    return ot;
}

void kesh_native_gname_DrawOTag(void *ot) {
    // What was queued before the frame (the background clear) goes to the test's renderer first.
    kesh_graphics_wait(0);
    // Counted before the callback, so on_frame can read the number of the frame it is given, 1 for
    // the first after a reset. Whatever the callback records in the renderer comes ahead of that
    // frame's "frame N" line.
    ++fakes().frames;
    if (fakes().on_frame != nullptr) {
        fakes().on_frame(static_cast<const OT_TYPE *>(ot));
    }
    if (fakes().renderer != nullptr) {
        fakes().renderer->record("frame " + std::to_string(fakes().frames));
    }
}

// Compares the id with the word at the start of the overlay's place in the arena. A mismatch is
// only logged, and the menu runs on: asking for id 5 as "menu" gives "5 menu" when the word is 5
// and "5 menu invalid" otherwise.
void kesh_overlay_require(uint32_t id, const char *name) {
    uint32_t word = 0;
    std::memcpy(&word, kesh_native_arena_place(0x80140000), sizeof word);
    fakes().overlay_checks.push_back(std::to_string(id) + " " + name + (word == id ? "" : " invalid"));
}

// The name is copied, but start and end are kept as bare pointers, so a test may read through them
// only while the primitives they point at are still in place.
void kesh_native_draw_label_part(const char *name, int, const void *start, const void *end) {
    fakes().labels.push_back({name, start, end});
}
void kesh_native_draw_labels_next_frame() {}

void update_controllers() { ++fakes().controller_updates; }
void set_controller_vsync_interval(uint32_t interval) { fakes().intervals.push_back(static_cast<int>(interval)); }
uint32_t cdrom_process_state() {
    ++fakes().disc_services;
    return 0;
}
void kesh_sound_set_mono(int32_t mono) { fakes().mono.push_back(mono); }

// ---- The remaster: its menu drawing declines what the test does not set (the console look).

int kesh_remaster_menu_hd() { return 0; }
void kesh_remaster_menu_tab_xy(int, int, int *, int *) {}
void kesh_remaster_menu_icon(uint32_t *, int, int, int, int) {}
void kesh_remaster_menu_key(uint32_t *, int, int, int, int, int, const char *) {}
const char *kesh_remaster_menu_prompt(int) { return nullptr; }
void kesh_remaster_menu_begin() { fakes().hooks.push_back("menu_begin"); }
void kesh_remaster_menu_end() { fakes().hooks.push_back("menu_end"); }
void kesh_remaster_menu_frame() { fakes().hooks.push_back("menu_frame"); }
int kesh_remaster_menu_columns() { return fakes().columns; }
void kesh_remaster_menu_background(uint32_t *, int stride, int count) {
    fakes().hooks.push_back("background " + std::to_string(stride) + " " + std::to_string(count));
}
int kesh_remaster_screen_text_hd() { return fakes().screen_text_hd ? 1 : 0; }
// The text is logged even when the hook declines it, so a test sees what was offered as well as
// what was taken. On 0 the left output is not written.
int kesh_remaster_screen_text(uint32_t *, const char *text, int, int, int, int, int *left, int *) {
    fakes().screen_texts.push_back(text);
    if (!fakes().screen_text_takes) {
        return 0;
    }
    *left = fakes().screen_text_left;
    return 1;
}
int kesh_remaster_menu_text(uint32_t *, const char *, int, int, int, int, int *, int *width) {
    if (!fakes().menu_text_measures) {
        return 0;
    }
    *width = fakes().menu_text_width;
    return 1;
}

// ---- The field.

void field_update_input_repeat() {
    // Takes one injected word a call and falls back to 0 once the queue is empty, so the last word
    // is not held: with two words queued, the third call gives 0.
    FieldServices::get().next_pad();
    if (!fakes().inject.empty()) {
        g_pad_input_inject = fakes().inject.front();
        fakes().inject.pop_front();
    } else {
        g_pad_input_inject = 0;
    }
}

void field_update_audio_timer() { ++fakes().audio_timer_steps; }

uint8_t *field_draw_sprite_number(OT_TYPE *, uint8_t *cursor, int32_t value, int32_t digits, FieldSpritePoint *position,
                                  int32_t) {
    FieldServices::get().record({"sprite_number", {}, value, digits, position->x, position->y});
    // Moves on by the digit count whatever the value is, so 7 drawn with three digits advances
    // three glyph widths. The cursor comes back unchanged because no primitive is written.
    position->x = static_cast<int16_t>(position->x + digits * kFieldSpriteGlyphPixels);
    return cursor;
}

uint8_t *field_draw_sprite_glyph(uint8_t *cursor, OT_TYPE *, int32_t glyph, const FieldSpritePoint *position, int32_t) {
    FieldServices::get().record({"sprite_glyph", {}, glyph, position->x, position->y});
    return cursor;
}

// The immediate text as strips of at most 256 pixels, at most eight of them, as the text texture holds them:
// each glyph as wide as the game's font makes it.
int32_t field_text_build_sprites(SPRT *sprites, const uint8_t *text, int32_t) {
    constexpr int32_t kBand = 256;
    constexpr int32_t kBands = 8;
    int32_t width = 0;
    for (size_t at = 0; text[at] != 0;) {
        const FieldTextUnit unit = field_text_decode(text + at);
        if (unit.ends_text()) {
            break;
        }
        // Only glyphs add width; other units are stepped over by their byte length.
        if (unit.kind == FieldTextUnitKind::Glyph) {
            width += field_text_glyph_width(unit.glyph);
        }
        at += unit.bytes;
    }
    int32_t count = 0;
    while (width > 0 && count < kBands) {
        SPRT &s = sprites[count++];
        s = SPRT{};
        s.w = static_cast<int16_t>(std::min(width, kBand));
        s.h = 12;
        // The count has already gone up, so strips are numbered from 1. A text 300 wide gives
        // strip 1 of 256 and strip 2 of 44; an empty one gives none, and width beyond eight strips
        // (2048) is dropped.
        s.u0 = static_cast<uint8_t>(count);
        width -= s.w;
    }
    return count;
}
