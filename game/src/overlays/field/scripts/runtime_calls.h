#pragma once
// What the scripts use of the field runtime beyond its context's first words: the members from `state` on,
// and the party hand-over, talk-window placement and text macros. The runtime names these members itself once
// it is built; until then the scripts see them through this view of the context.

#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldRuntimeSceneWords {
    static constexpr uint32_t kPartyModeMask = 0x00060000;     // of the context's `state`
    static constexpr uint32_t kTriggerGroupMask = 0xFF000000;  // of the context's `state`
    static constexpr uint32_t kSceneIdMask = 0x0000FFFF;       // of `transition`
    static constexpr uint32_t kObjectIdMask = 0x00FF0000;
    static constexpr uint32_t kSpawnIdMask = 0x1F000000;
    static constexpr uint32_t kRequestedBit = 0x40000000;
    static constexpr uint32_t kFadeColorMask = 0x3FFFFFFF;  // of `fade_color`: red, green, blue, 10 bits each
    static constexpr uint32_t kTalkPlaneMask = 0x00000300;  // of `talk_window`

    int32_t scene_entry;
    int32_t scene_argument1;
    int32_t scene_argument2;
    uint32_t fade_color;
    int32_t fade_timer;
    uint32_t transition;
    uint32_t talk_window;
    int32_t saved_scroll_x;
    int32_t saved_scroll_z;
    uint32_t spare[2];
};
static_assert(sizeof(FieldRuntimeSceneWords) == sizeof(FieldRuntimeContext::after_state));

inline FieldRuntimeSceneWords &field_runtime_scene_words() {
    return *reinterpret_cast<FieldRuntimeSceneWords *>(g_field_runtime_context.after_state);
}

// The party handed to the scripts (mode 1 follows, 2 pad-controlled members only) and back.
void field_begin_party_script_control(int32_t mode);
void field_end_party_script_control();
// Completes a talk window's speaker, plane, portrait effect and layout in place.
void field_resolve_talk_window(int32_t *actor_id, int32_t *plane, int32_t *effect, int32_t *selector);
// Slot 0-15 shows `text` (in the display language) cut at `character_limit` characters; the text it shows.
const uint8_t *field_set_text_macro(int32_t slot, const uint8_t *text, uint8_t character_limit);
