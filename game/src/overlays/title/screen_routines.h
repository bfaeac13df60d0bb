#pragma once
// What the title, name-entry and home-placement screens share: the one pair of fade words and the fade step,
// the screens' sound calls, and the pad reader with its key-repeat rule over each screen's own repeat words.

#include <cstddef>
#include <cstdint>
#include <span>

#include "psrt/gpu_types.h"

// Brightness levels per channel: 256 leaves the picture as it is, 0 to 255 darken it (0 black), 257 to 511
// brighten it.
struct ScreenFadeWords {
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t steps_remaining;
};
static_assert(sizeof(ScreenFadeWords) == 16);

// The level to reach and the frames left to reach it; the level drawn this frame. One pair for all three
// screens, so a fade begun on one continues on the next.
extern ScreenFadeWords g_fade_target;
extern ScreenFadeWords g_fade_current;

inline constexpr int32_t kFadeUnchanged = 256;

// The pad buttons, 1 = pressed.
enum ScreenButton : uint32_t {
    SCREEN_BUTTON_L2 = 0x0001,
    SCREEN_BUTTON_R2 = 0x0002,
    SCREEN_BUTTON_L1 = 0x0004,
    SCREEN_BUTTON_R1 = 0x0008,
    SCREEN_BUTTON_TRIANGLE = 0x0010,
    SCREEN_BUTTON_CIRCLE = 0x0020,
    SCREEN_BUTTON_CROSS = 0x0040,
    SCREEN_BUTTON_SQUARE = 0x0080,
    SCREEN_BUTTON_SELECT = 0x0100,
    SCREEN_BUTTON_L3 = 0x0200,
    SCREEN_BUTTON_R3 = 0x0400,
    SCREEN_BUTTON_START = 0x0800,
    SCREEN_BUTTON_UP = 0x1000,
    SCREEN_BUTTON_RIGHT = 0x2000,
    SCREEN_BUTTON_DOWN = 0x4000,
    SCREEN_BUTTON_LEFT = 0x8000,
};
inline constexpr uint32_t kScreenDirections = 0xF000;
inline constexpr uint32_t kScreenConfirm = SCREEN_BUTTON_START | SCREEN_BUTTON_L3 | SCREEN_BUTTON_CIRCLE;

// A screen's pad-repeat words, in that screen's unit.
struct PadRepeatWords {
    int32_t *last_input_state;  // the button word that started the current press
    int32_t *input_repeat_timer;
    int32_t *debounced_input;  // the buttons to act on this frame
};

void screen_set_fade_target(int32_t red, int32_t green, int32_t blue, int32_t steps);
// Black at once.
void screen_reset_fade();
// One fade step: moves the current level towards the target and, unless the picture is left as it is, links
// the darkening or brightening at `front` (entry 0 of a reverse-cleared table, drawn last). Packets are built
// at `cursor` while they fit before `end`; returns the cursor after them.
uint8_t *screen_fade_step(OT_TYPE *front, uint8_t *cursor, const uint8_t *end);

void screen_stop_song();
void screen_play_sfx(int32_t sound_id, int32_t pan);
// Reads disc resource 23 + `song_index` into the staging buffer, copies its song into `song_buffer` and
// uploads its sample bank. A container whose song does not fit is refused with a line on the error stream:
// nothing copied or uploaded, and false. A failed read stops the game with the error status.
bool screen_load_song(int32_t song_index, std::span<uint8_t> song_buffer);
// Starts the song in `song_buffer` and sets song 0's volume to 127.
void screen_play_song(const uint8_t *song_buffer);

// Port 0's buttons: none while it is configuring or disconnected; an analog pad's left stick adds directions.
uint32_t screen_read_pad_buttons();
// Buttons already held act only after being held 16 more frames, or after being pressed again.
void screen_init_pad_repeat(const PadRepeatWords &words);
// Once a frame: a press acts at once, a held press again after 16 frames and then every third frame, and only
// its directions repeat when it holds any.
void screen_pad_repeat_step(const PadRepeatWords &words);

// The next packet of a frame's packet area, built at `cursor` when it fits before `end` (the cursor then moves
// past it); null when it does not fit.
template <typename Packet>
Packet *screen_take_packet(uint8_t *&cursor, const uint8_t *end) {
    if (static_cast<size_t>(end - cursor) < sizeof(Packet)) {
        return nullptr;
    }
    Packet *p = reinterpret_cast<Packet *>(cursor);
    cursor += sizeof(Packet);
    return p;
}
