/*
 * Replaces the field's drawing, sound, fade and text functions with versions that log their
 * arguments instead of doing the work. Each free function goes through note() into the single
 * FieldServices log, which a test reads whole or by service name. Input runs the other way: a test
 * queues pad words, and next_pad() moves one at a time into g_pad_input. The log and the queue
 * last for the whole program, so tests that share it should call reset() between them.
 */
#include "tests/support/card_field_services.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/portrait_palettes.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"

#include <cstring>

namespace kesh::test {

FieldServices &FieldServices::get() {
    static FieldServices services;
    return services;
}

// Also zeroes the global pad word, which lies outside this object. clear() empties the log alone
// and leaves queued pad words in place.
void FieldServices::reset() {
    calls_.clear();
    pad_.clear();
    g_pad_input = 0;
    next_level_experience = 0;
}

// Returns copies in call order, so the result stays valid after the log is cleared.
std::vector<FieldServiceCall> FieldServices::of(const std::string &service) const {
    std::vector<FieldServiceCall> found;
    for (const FieldServiceCall &call : calls_) {
        if (call.service == service) {
            found.push_back(call);
        }
    }
    return found;
}

// Once the list is spent, each further frame sets 0, so the last word doesn't stay held.
void FieldServices::next_pad() {
    g_pad_input = pad_.empty() ? 0 : pad_.front();
    if (!pad_.empty()) {
        pad_.pop_front();
    }
}

namespace {

// The arguments follow the field order of FieldServiceCall, which the braces below fill by
// position.
void note(const char *service, std::string text = {}, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0,
          int32_t e = 0, int32_t f = 0) {
    FieldServices::get().record({service, std::move(text), a, b, c, d, e, f});
}

// A null text and an empty one look alike in the log. Other texts must end in a zero byte, where
// the copy stops.
std::string text_of(const uint8_t *text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(text));
}

}  // namespace

}  // namespace kesh::test

using kesh::test::note;
using kesh::test::text_of;

// The cursor comes back unmoved because nothing is written to the buffer, so callers that chain it
// keep working.
uint8_t *field_draw_text(uint8_t *cursor, OT_TYPE *, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                         int32_t flags) {
    note("text", text_of(text), colour, x, y, flags);
    return cursor;
}

// The value goes into the text as decimal digits, 250 as "250", which leaves a to d with the same
// meaning as for a drawn text.
uint8_t *field_draw_number(OT_TYPE *, uint8_t *cursor, int32_t value, int32_t colour, int32_t x, int32_t y,
                           int32_t flags) {
    note("number", std::to_string(value), colour, x, y, flags);
    return cursor;
}

uint8_t *field_draw_number_wide(OT_TYPE *, uint8_t *cursor, int32_t value, int32_t colour, int32_t x, int32_t y,
                                int32_t flags) {
    note("wide_number", std::to_string(value), colour, x, y, flags);
    return cursor;
}

// No colour here: a and b are the position, c and d the size.
uint8_t *field_draw_menu_frame(uint8_t *cursor, OT_TYPE *, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t lower_half, int32_t bright) {
    note("frame", {}, x, y, width, height, lower_half, bright);
    return cursor;
}

uint8_t *field_draw_menu_scroll_arrow(uint8_t *cursor, OT_TYPE *, int32_t x, int32_t y, int32_t up) {
    note("arrow", {}, x, y, up);
    return cursor;
}

void field_play_sound(int32_t sound_id, int32_t pan) { note("sound", {}, sound_id, pan); }
void field_reset_input_repeat() { note("repeat_reset"); }
void field_restore_fade_target() { note("fade_restore"); }
void field_set_default_fade_target() { note("fade_default"); }
void field_set_fade_target(int16_t red, int16_t green, int16_t blue, int16_t duration) {
    note("fade_target", {}, red, green, blue, duration);
}
// Logged under the same name as the plain restore, with the duration in a. A duration of 0 can't
// be told from the plain call.
void field_restore_fade_target_with_duration(int16_t duration) { note("fade_restore", {}, duration); }
void field_text_reset_scratch() { note("text_scratch_reset"); }
void field_text_reset_windows() { note("text_windows_reset"); }
void field_text_upload_immediate_cache() { note("text_cache_upload"); }

// The table needs room for 32 bytes. The fill tells heroes apart: hero 2 gives bytes of 0x12.
void field_copy_portrait_palette(uint8_t *table, int32_t hero) {
    std::memset(table, 0x10 + hero, 32);
    note("portrait_palette", {}, hero);
}

// The fill is the same for every palette, so only the log shows which one was asked for.
void field_copy_golem_portrait_palette(uint8_t *table, int32_t palette) {
    std::memset(table, 0x40, 32);
    note("golem_palette", {}, palette);
}

int32_t field_get_next_level_experience(int32_t slot) {
    note("next_level", {}, slot);
    return kesh::test::FieldServices::get().next_level_experience;
}
