/*
 * Runs the screens' colour fade, turns the first controller's sample into a button word with timed
 * repeats, and hands songs and effects to the sound layer. A screen sets a fade target once, then
 * calls the fade step each frame, which moves the current levels and links packets over the
 * picture if the colours differ from normal. Button repeats work on three words owned by the
 * caller, which must be initialised before the first step. Packets come from the caller's buffer,
 * and the advanced cursor is returned.
 */
#include "game/src/overlays/title/screen_routines.h"

#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/main/game_audio.h"
#include "psrt/gpu.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/resource_table.h"
#include "src/core/overlay.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/widescreen.h"

// The countdown lives in the target's steps_remaining. At zero the current levels simply take the
// target's values.
ScreenFadeWords g_fade_target;
ScreenFadeWords g_fade_current;

namespace {

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr uint8_t kNeutral = 128;
constexpr int kAdditive = 1;
constexpr int kSubtractive = 2;
// The draw-mode packet names the page the title's pictures start in; only its blending matters here.
constexpr int kFadePageX = 320;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kMainSong = 0;
constexpr int32_t kEffectTag = 0;

constexpr int32_t kRepeatDelay = 15;
constexpr int32_t kRepeatInterval = 2;
// A held button among these keeps a changed press in the repeat rule instead of starting a new one.
constexpr uint32_t kHeldKeepsRepeat = SCREEN_BUTTON_START | SCREEN_BUTTON_L3 | SCREEN_BUTTON_SELECT |
                                      SCREEN_BUTTON_CROSS | SCREEN_BUTTON_CIRCLE | SCREEN_BUTTON_R1 |
                                      SCREEN_BUTTON_L1 | SCREEN_BUTTON_R2 | SCREEN_BUTTON_L2;
constexpr int16_t kStickDeadZone = 2;

// Gives the amount to add or subtract around the unchanged level. Darkening at level 0 subtracts
// 255, which is full black, and level 128 subtracts nothing; brightening at 200 adds 199.
uint8_t fade_colour(int32_t level, bool brighten) {
    if (brighten) {
        return static_cast<uint8_t>((level - 1) & 0xFF);
    }
    return level == kFadeUnchanged ? 0 : static_cast<uint8_t>((255 - level) & 0xFF);
}

bool remaster_fade(OT_TYPE *front, uint8_t *&cursor, const uint8_t *end, const RECT &area) {
    const ScreenFadeWords &c = g_fade_current;
    // Takes over just for equal levels below the unchanged one, a plain darkening. Tinted or
    // brightening fades use the tile in screen_fade_step.
    if (c.red != c.green || c.red != c.blue || c.red >= kFadeUnchanged) {
        return false;
    }
    uint8_t *const start = cursor;
    SPRT *picture = screen_take_packet<SPRT>(cursor, end);
    if (picture == nullptr) {
        return false;
    }
    SetSprt(picture);
    picture->r0 = picture->g0 = picture->b0 = kNeutral;
    picture->x0 = area.x;
    picture->y0 = area.y;
    picture->u0 = picture->v0 = 0;
    picture->clut = 0;
    picture->w = area.w;
    picture->h = area.h;
    if (kesh_draw_fade(reinterpret_cast<uint32_t *>(&picture->r0), c.red, area.x, area.y, area.w, area.h) == 0) {
        // The hook declined, so the sprite's space is given back and the tile can be built there
        // instead.
        cursor = start;
        return false;
    }
    AddPrim(front, picture);
    return true;
}

}  // namespace

void screen_set_fade_target(int32_t red, int32_t green, int32_t blue, int32_t steps) {
    g_fade_target = {red, green, blue, steps};
}

void screen_reset_fade() {
    g_fade_current = {0, 0, 0, 0};
    g_fade_target = {0, 0, 0, 0};
}

uint8_t *screen_fade_step(OT_TYPE *front, uint8_t *cursor, const uint8_t *end) {
    ScreenFadeWords &c = g_fade_current;
    ScreenFadeWords &t = g_fade_target;
    if (t.steps_remaining != 0) {
        // Integer division drops the remainder, but dividing by the steps left makes up for it.
        // From 0 to 128 in 20 steps the first move is 6, and the last divides by 1 and lands on
        // 128.
        c.red += (t.red - c.red) / t.steps_remaining;
        c.green += (t.green - c.green) / t.steps_remaining;
        c.blue += (t.blue - c.blue) / t.steps_remaining;
        t.steps_remaining -= 1;
    } else {
        c.red = t.red;
        c.green = t.green;
        c.blue = t.blue;
    }
    if (c.red == kFadeUnchanged && c.green == kFadeUnchanged && c.blue == kFadeUnchanged) {
        return cursor;
    }
    const int16_t margin = static_cast<int16_t>(kesh_native_widescreen_margin());
    // Widened on both sides to cover a wider picture: a margin of 53 gives x = -53 and a width of
    // 426.
    const RECT area = {static_cast<int16_t>(-margin), 0, static_cast<int16_t>(kScreenWidth + 2 * margin),
                       kScreenHeight};
    if (remaster_fade(front, cursor, end, area)) {
        return cursor;
    }
    uint8_t *const start = cursor;
    TILE *tile = screen_take_packet<TILE>(cursor, end);
    DR_TPAGE *mode = screen_take_packet<DR_TPAGE>(cursor, end);
    if (tile == nullptr || mode == nullptr) {
        // Without room for both packets neither is linked, and the old cursor is returned. A tile
        // without its mode would blend by whatever was set before.
        return start;
    }
    // One blending mode serves the whole tile, so red alone decides between adding and subtracting
    // for all three colours.
    const bool brighten = c.red > kFadeUnchanged;
    SetTile(tile);
    SetSemiTrans(tile, 1);
    tile->r0 = fade_colour(c.red, brighten);
    tile->g0 = fade_colour(c.green, brighten);
    tile->b0 = fade_colour(c.blue, brighten);
    tile->x0 = area.x;
    tile->y0 = area.y;
    tile->w = area.w;
    tile->h = area.h;
    SetDrawTPage(mode, 0, 0, GetTPage(0, brighten ? kAdditive : kSubtractive, kFadePageX, 0));
    // Linked after the tile, so drawn just before it.
    AddPrim(front, tile);
    AddPrim(front, mode);
    return cursor;
}

void screen_stop_song() { kesh_sound_stop_song(kMainSong); }

void screen_play_sfx(int32_t sound_id, int32_t pan) { kesh_sound_play_effect(sound_id, kEffectTag, pan, kFullVolume); }

bool screen_load_song(int32_t song_index, std::span<uint8_t> song_buffer) {
    const bool loaded = load_song_container(song_index, CD_RES_MSC_DATA + song_index, song_buffer);
    kesh_overlay_check_reads();
    return loaded;
}

void screen_play_song(const uint8_t *song_buffer) {
    kesh_sound_play_song(song_buffer);
    kesh_sound_set_song_volume(kMainSong, kFullVolume);
}

uint32_t screen_read_pad_buttons() {
    const ControllerSample &s = controller_state().ports[0].published_sample;
    if (s.device_type >= CONTROLLER_DEVICE_CONFIGURING) {
        return 0;
    }
    // Swaps the two bytes into the order the button constants use: 0x1234 becomes 0x3412.
    uint32_t w = static_cast<uint16_t>((s.held_buttons << 8) | (s.held_buttons >> 8));
    // Sticks act as direction buttons. Values from -1 to 1 count as centred, and a stick adds to
    // held buttons without replacing them.
    if (s.device_type != CONTROLLER_DEVICE_DIGITAL) {
        const auto add = [&w](bool on, ScreenButton b) { w |= on ? static_cast<uint32_t>(b) : 0u; };
        add(s.left_stick_x <= -kStickDeadZone, SCREEN_BUTTON_LEFT);
        add(s.left_stick_x >= kStickDeadZone, SCREEN_BUTTON_RIGHT);
        add(s.left_stick_y <= -kStickDeadZone, SCREEN_BUTTON_UP);
        add(s.left_stick_y >= kStickDeadZone, SCREEN_BUTTON_DOWN);
    }
    return w;
}

// Takes the buttons held now as the last state, so one still held from the previous screen isn't a
// new press. It must wait out the delay of 15 first.
void screen_init_pad_repeat(const PadRepeatWords &words) {
    *words.debounced_input = 0;
    *words.last_input_state = static_cast<int32_t>(screen_read_pad_buttons());
    *words.input_repeat_timer = kRepeatDelay;
}

void screen_pad_repeat_step(const PadRepeatWords &words) {
    const uint32_t w = screen_read_pad_buttons();
    const uint32_t last = static_cast<uint32_t>(*words.last_input_state);
    *words.debounced_input = 0;
    // A change still counts as holding if the new word shares a button with the last one or
    // contains one of kHeldKeepsRepeat. Adding right to a held up therefore continues the repeat
    // and isn't reported at once.
    const bool repeat = w == last ? w != 0 : last != 0 && (w & (last | kHeldKeepsRepeat)) != 0;
    if (repeat) {
        // Reports one step in three after the delay, since an interval of 2 means two silent
        // steps. If a direction is held, the repeat reports directions alone. The last state isn't
        // updated here, so later words are still compared with the press that began the hold.
        if (*words.input_repeat_timer != 0) {
            *words.input_repeat_timer -= 1;
        } else {
            *words.debounced_input = static_cast<int32_t>((w & kScreenDirections) != 0 ? w & kScreenDirections : w);
            *words.input_repeat_timer = kRepeatInterval;
        }
        return;
    }
    *words.debounced_input = static_cast<int32_t>(w);
    *words.last_input_state = static_cast<int32_t>(w);
    *words.input_repeat_timer = w != 0 ? kRepeatDelay : 0;
}
