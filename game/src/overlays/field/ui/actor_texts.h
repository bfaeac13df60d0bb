#pragma once
// A text shown above an actor: the encoded text and its packed state word.

#include <cstdint>

#include "game/src/overlays/field/word_fields.h"

struct FieldActorText {
    static constexpr uint32_t kXMask = 0x000001FF;          // the text's centre on the screen
    static constexpr uint32_t kYMask = 0x0001FE00;          // its top
    static constexpr uint32_t kCountdownMask = 0x007E0000;  // frames left; 0 idle

    const uint8_t *text;
    uint32_t state;

    int32_t x() const { return static_cast<int32_t>(word_field(state, kXMask)); }
    int32_t y() const { return static_cast<int32_t>(word_field(state, kYMask)); }
    int32_t countdown() const { return static_cast<int32_t>(word_field(state, kCountdownMask)); }
    void set_x(int32_t v) { state = with_word_field(state, kXMask, static_cast<uint32_t>(v)); }
    void set_y(int32_t v) { state = with_word_field(state, kYMask, static_cast<uint32_t>(v)); }
    void set_countdown(int32_t v) { state = with_word_field(state, kCountdownMask, static_cast<uint32_t>(v)); }
};

static_assert(sizeof(FieldActorText) == 16);

inline constexpr int kFieldActorTexts = 3;
extern FieldActorText g_field_actor_texts[kFieldActorTexts];
