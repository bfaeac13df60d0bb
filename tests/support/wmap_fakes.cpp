/*
 * Stands in for the disc, graphics, sound, pad and frame calls of a world-map visit, with one
 * shared record behind them. Disc calls copy from an in-memory resource map, uploads and downloads
 * move words in and out of a video memory 1024 words wide, and sound, hook and frame calls leave a
 * trace for the test to compare. What one test leaves in the record stays there until reset()
 * runs. A failed checkpoint and a frame over its packet budget surface as exceptions.
 */
#include "tests/support/wmap_fakes.h"

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace wmap_test {

Fakes &fakes() {
    static Fakes f;
    return f;
}

// Assigning a new Fakes drops the callbacks and resources too, so a test sets on_frame, on_missing
// and its disc after this call, not before. The world-map globals live outside the record and have
// to be put back one by one.
void reset() {
    fakes() = Fakes{};
    std::memset(g_wmap_callback_active, 0, sizeof g_wmap_callback_active);
    std::memset(g_wmap_sequence_active, 0, sizeof g_wmap_sequence_active);
    g_wmap_sequence_count = 0;
    g_wmap_exit_mode = WMAP_EXIT_DIRECT;
    g_wmap_screen_fade_mode = WMAP_FADE_HOLD;
    // Just the two event words are cleared here. Lands, day and pets keep what an earlier test
    // wrote until a WmapSaveBuilder is constructed.
    kesh_saved_game_record().flag_bits[0] = kesh_saved_game_record().flag_bits[1] = 0;
}

}  // namespace wmap_test

using wmap_test::fakes;

namespace {

// Serves the four read calls below. The log entry is made before the lookup, so a request for an
// absent file is recorded as well. Returns the bytes copied, or 0 when neither the map nor
// on_missing has the file. A file of 10000 bytes read with a room of 8192 copies and returns 8192;
// the rest is dropped without a sign.
int32_t hand_out(const char *how, int32_t resource, void *destination, size_t room) {
    fakes().disc.push_back(std::string(how) + " " + std::to_string(resource));
    auto it = fakes().resources.find(resource);
    if (it == fakes().resources.end()) {
        std::vector<uint8_t> found;
        if (!fakes().on_missing || !fakes().on_missing(how, resource, found)) {
            return 0;
        }
        // Kept in the map, so that once on_missing has supplied a file, later reads and size
        // queries find the same bytes without asking again.
        it = fakes().resources.emplace(resource, std::move(found)).first;
    }
    const size_t n = std::min(room, it->second.size());
    if (n > 0) {  // an empty file has no bytes to copy from
        std::memcpy(destination, it->second.data(), n);
    }
    return static_cast<int32_t>(n);
}

void sound(const std::string &call) { fakes().sound.push_back(call); }

// Copies the word that `code` points at during the call, so later writes to the primitive do not
// change the record.
void hook(const char *name, const uint32_t *code, int32_t a, int32_t b) {
    if (fakes().record_hooks) {
        fakes().hooked.push_back({name, *code, a, b});
    }
}

}  // namespace

// --- Disc.
int32_t cdrom_queue_read(int32_t resource, void *destination) {
    // The caller gives no size, so the copy stops at 8192 bytes. The destination must hold that
    // many, or the whole file when it is smaller.
    return hand_out("queue", resource, destination, 8192);
}
int32_t cdrom_queue_read_room(int32_t resource, void *destination, size_t room) {
    return hand_out("read", resource, destination, room);
}
int32_t cdrom_stream(int32_t resource, void *destination) {
    // Capped at 256 KiB for the same reason. Both stream calls log "stream", so the log does not
    // tell them apart.
    return hand_out("stream", resource, destination, 262144);
}
int32_t cdrom_stream_room(int32_t resource, void *destination, size_t room) {
    return hand_out("stream", resource, destination, room);
}
void cdrom_wait_queue_empty() { ++fakes().disc_waits; }
// Looks only at files already in the map and does not ask on_missing, so a file that on_missing
// would supply reports 0 until its first read.
int32_t cdrom_get_resource_size(int32_t resource) {
    const auto it = fakes().resources.find(resource);
    return it != fakes().resources.end() ? static_cast<int32_t>(it->second.size()) : 0;
}
uint32_t cdrom_process_state() { return 0; }
int32_t cdrom_get_error_status() { return 0; }

// --- Graphics over the fake's video memory.
int kesh_graphics_upload(const RECT *area, const void *pixels) {
    ++fakes().uploads;
    const auto *p = static_cast<const uint16_t *>(pixels);
    for (int y = 0; y < area->h; ++y) {
        for (int x = 0; x < area->w; ++x) {
            // Rows lie 1024 words apart in video memory but area->w apart in the packed source, so
            // the pixel for (10, 2) goes to index 2 * 1024 + 10 = 2058. at() throws for an index
            // past the last row.
            fakes().vram.at(size_t(area->y + y) * 1024 + size_t(area->x + x)) = p[y * area->w + x];
        }
    }
    return 0;
}
int kesh_graphics_download(const RECT *area, void *pixels) {
    auto *p = static_cast<uint16_t *>(pixels);
    for (int y = 0; y < area->h; ++y) {
        for (int x = 0; x < area->w; ++x) {
            // The same indexing as the upload with the sides swapped, so a rectangle uploaded and
            // then downloaded comes back word for word.
            p[y * area->w + x] = fakes().vram.at(size_t(area->y + y) * 1024 + size_t(area->x + x));
        }
    }
    return 0;
}
int kesh_graphics_copy(const RECT *, int, int) { return 0; }
int kesh_graphics_fill(RECT *, int, int, int) { return 0; }
int kesh_graphics_wait(int) { return 0; }
DISPENV *kesh_graphics_set_display(DISPENV *env) { return env; }
DRAWENV *kesh_graphics_set_drawing(DRAWENV *env) { return env; }
DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h) {
    // Fills in the rectangle alone; the other fields keep what the caller's structure held. The
    // drawing default below does the same with its clip area.
    env->disp = {int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
    return env;
}
DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h) {
    env->clip = {int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
    return env;
}
void kesh_graphics_show(int) {}
int kesh_graphics_reset(int) { return 0; }
void kesh_graphics_draw_packet(const void *) {}

// --- Sound.
int32_t kesh_sound_play_song(const void *) {
    sound("play_song");
    return 0;
}
int32_t kesh_sound_stop_all_songs() {
    sound("stop_all_songs");
    return 0;
}
int32_t kesh_sound_release_all_effects() {
    sound("release_all_effects");
    return 0;
}
int32_t kesh_sound_fade_song_volume_from(int32_t handle, int32_t ticks, int32_t from, int32_t to) {
    sound("fade " + std::to_string(handle) + " " + std::to_string(ticks) + " " + std::to_string(from) + " " +
          std::to_string(to));
    return 0;
}
void kesh_sound_fade_all_effects_volume(int32_t ticks, int32_t volume) {
    sound("fade_all_effects " + std::to_string(ticks) + " " + std::to_string(volume));
}
uintptr_t kesh_sound_play_effect_data(const void *data, int32_t tag, int32_t pan, int32_t volume) {
    // The pointer goes to its own list instead of the text, and the nth entry there belongs to the
    // nth play_effect_data line in the sound log.
    fakes().effect_data.push_back(data);
    sound("play_effect_data " + std::to_string(tag) + " " + std::to_string(pan) + " " + std::to_string(volume));
    return 0;
}
void kesh_sound_upload_bank(const void *, int32_t wait) { sound("upload_bank " + std::to_string(wait)); }
int32_t kesh_sound_set_tempo(int32_t modifier) {
    sound("tempo " + std::to_string(modifier));
    return 0;
}

// --- Frame, pads and hooks.
int kesh_time_wait(int mode) {
    // A mode above 1 counts as that many blanks and 0 as one, while 1 and negative modes wait for
    // nothing. Calls with 2, 0 and 1 therefore add 2 + 1 + 0 = 3.
    if (mode > 1) {
        fakes().blanks += mode;
    } else if (mode == 0) {
        fakes().blanks += 1;
    }
    return 0;
}
void set_controller_vsync_interval(uint32_t) {}
void update_controllers() {}
// The mask folds any player number onto the two pads, so 2 reads pad 0 again. The pointer leads
// into the shared record, which lets a test change the input between frames, for instance from
// on_frame.
ControllerSample *kesh_input_sample(int player) { return &fakes().pads[player & 1]; }
void kesh_native_draw_label_part(const char *, int, const void *, const void *) {}
void kesh_draw_wmap_panel(uint32_t *code, int stage) { hook("panel", code, stage, 0); }
void kesh_draw_wmap_status(uint32_t *code, int part) { hook("status", code, part, 0); }
void kesh_draw_wmap_label(uint32_t *code, int selection, int tpage) { hook("label", code, selection, tpage); }
void kesh_draw_wmap_spirit(uint32_t *code, int spirit, int kind) { hook("spirit", code, spirit, kind); }
int kesh_native_widescreen_margin() { return 0; }
void kesh_native_widescreen_stretch(uint32_t *, int, int) {}
// The console library's composition stands in for the host's: the same product, and the left rotation
// left loaded.
MATRIX *kesh_native_wmap_CompMatrix(MATRIX *left, MATRIX *right, MATRIX *output) {
    // Both inputs are copied first because `output` may be one of them. Without the copy, a call
    // with output equal to left would load the product as the rotation instead of the left matrix.
    const MATRIX l = *left;
    const MATRIX r = *right;
    CompMatrix(&l, &r, output);
    SetRotMatrix(&l);
    return output;
}
void *kesh_native_wmap_ClearOTagR(void *ot, int count) { return ClearOTagR(static_cast<OT_TYPE *>(ot), count); }
// A failure ends the visit as the checkpoint would, with its line; the test sees it as an exception.
void fail_checkpoint(const char *operation) {
    kesh_native_diag("WMAP %s failed.", operation);
    throw std::runtime_error(std::string("WMAP ") + operation + " failed.");
}
void kesh_native_wmap_DrawOTag(const void *) {
    // The run's own check: a frame past its budget is never drawn.
    if (g_wmap_packet_bytes > kWmapPacketBudget) {
        throw std::runtime_error("packet bounds");
    }
    ++fakes().frames_drawn;
    if (fakes().on_frame) {
        fakes().on_frame(fakes().frames_drawn);
    }
}

// The land tour keeps running, so that a second install would show, unless the test plays the scene.
int32_t wmap_special_effect_34_run(int32_t reset) {
    // A nonzero reset counts as an install and zero as a frame, whether or not the scene is really
    // played.
    ++(reset != 0 ? fakes().land_tour_installs : fakes().land_tour_frames);
    return fakes().play_land_tour ? wmap_fx_run(wmap_special_effect_34_member(), 0, reset) : 1;
}
