// The pause screen: begun when the menu cannot open or the disc fails, it tints the scene, pauses the sound
// and shows each player's held button with the name of its action, and the labels of the active group's
// actors with their levels, one highlighted; a disc-error pause shows only its message.
#include "game/src/overlays/field/ui/text_session.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/audio/sound_boundary.h"
#include "src/input/published_state.h"
#include "src/remaster/translations.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

// The field image's name tables: u16 offsets from the table's first byte, then the encoded names.
extern uint8_t g_field_command_names[708];
extern uint8_t g_field_technique_names[2980];
// This array and the two below run in parallel, indexed by label. field_begin_text_session fills
// them, and drawing and restoring read them back.
extern uint8_t g_field_label_actor_indices[16];
extern uint8_t g_field_label_saved_scale_x[16];
extern uint8_t g_field_label_saved_scale_y[16];

namespace {

constexpr int32_t kPauseSound = 126;
constexpr int32_t kPauseTarget = 2;
constexpr int32_t kSongFadeTicks = 60;
constexpr int32_t kFirstLabelled = 3;
constexpr int32_t kLastLabelled = 12;
constexpr int32_t kMostLabels = 10;

// UI texts.
constexpr int32_t kDiscErrorText = 8;
constexpr int32_t kNoActionText = 14;
constexpr int32_t kFirstDefaultActionText = 17;
constexpr int32_t kSecondDefaultActionText = 18;

constexpr int32_t kTextStyle = 4;
constexpr int32_t kOtherLabelStyle = 5;
constexpr int32_t kTextEntry = 15;
constexpr int32_t kSelectedEntry = 14;
constexpr int32_t kScreenCentreX = 160;
constexpr int32_t kDiscErrorY = 100;
constexpr int32_t kPortraitX = 96, kPortraitY = 60;
constexpr int32_t kHintX = 128, kHintY = 64;
constexpr int32_t kPlayerRowStep = 32;
constexpr int32_t kPlayers = 2;
constexpr uint8_t kNoPadDevice = 254;

// The hinted buttons are the high byte of the published held word: L2, R2, L1, R1, Square, Cross, Circle
// and Triangle from bit 0.
constexpr int32_t kHintedButtonShift = 8;
constexpr uint32_t kHintedButtonMask = 0xFF;
constexpr uint32_t kCommandIndexMask = 0x7FFF;
constexpr int32_t kTechniquesPerWeapon = 24;
constexpr int32_t kFirstCommandAction = 2, kLastCommandAction = 3, kFirstSkillAction = 4;
constexpr uint8_t kNoSkill = 0xFF;
constexpr uint8_t kInstrumentSkillBit = 0x80;
constexpr uint32_t kGuestType = 2;
constexpr std::array<uint8_t, 2> kActionlessGuests = {8, 5};

// Label placement, glyphs 12 pixels wide.
constexpr int32_t kHalfGlyphWidth = 6;
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kLeftMargin = 8;
constexpr int32_t kLowestLabelY = 176;
constexpr int32_t kHighestLabelY = 50;
constexpr int32_t kScreenCentreY = 112;
constexpr int32_t kLevelRowAbove = 8;
constexpr int32_t kLevelGlyph = 12, kLevelGlyphSecond = 13;
constexpr int32_t kLevelDigits = 2;
// Bit 0x80 asks the sprite glyphs for their black outline and the low bits pick the palette, 1 for
// the highlighted label and 2 for the others.
constexpr int32_t kSelectedFlags = 0x81, kOtherFlags = 0x82;
constexpr uint8_t kSelectedScale = 128;

SavedGameLayout &saved() { return *g_field_game_state; }

// The table's address goes through the native text hook at each lookup, while the length stays
// that of the game's own table.
const uint8_t *ui_text(int32_t entry) {
    const std::span<const uint8_t> table{g_field_ui_text_table, kFieldUiTextTableBytes};
    return overlay_text({static_cast<const uint8_t *>(kesh_native_text_field_ui(table.data())), table.size()}, entry);
}

// A name of one of the field image's tables; empty for an entry outside it.
const uint8_t *table_name(std::span<const uint8_t> table, uint32_t entry) {
    return overlay_text(table, static_cast<int32_t>(entry));
}

// A label needs a present, living actor of the active group with a name. The name test matters
// later: draw_label counts and draws the name without checking it again.
bool labelled(int32_t index) {
    const FieldActor &actor = g_field_actors[index];
    const FieldObjectState &state = g_field_object_states[index];
    return actor.presence != FieldActor::kAbsent && state.current_hp.word != 0 &&
           static_cast<int32_t>(state.group.group()) == g_field_active_group && state.label.name != nullptr;
}

// May be null, so each caller tests the result before using the part's scale.
FieldObjectPart *part_of(int32_t index) { return field_actor_object_part(g_field_actors[index]); }

// The name of the action on the held button b (0..7) of player p; empty when the tables have none for it.
const uint8_t *hint_text(int32_t player, int32_t button, std::array<uint8_t, kFieldNameBytes + 1> &instrument) {
    // Static, because the pointer is returned and used after this function ends.
    static const uint8_t kEmpty[1] = {0};
    const FieldCharacterRecord &character = saved().characters[player];
    const uint8_t map = g_field_hint_button_map[button];
    if (map >= std::size(character.button_actions)) {
        return kEmpty;
    }
    const int32_t action = character.button_actions[map];
    const FieldActionRow &row = g_field_resource_actions[player];
    // Actions 2 and 3 are the row's command slots 0 and 1.
    if (action == kFirstCommandAction || action == kLastCommandAction) {
        return table_name(g_field_command_names, row.slots[action - kFirstCommandAction].command & kCommandIndexMask);
    }
    // Actions 0 and 1 have fixed names, except for the listed guest variants, which show the
    // no-action text for both.
    if (action < kFirstCommandAction) {
        const bool actionless = character.info.type() == kGuestType &&
                                std::find(kActionlessGuests.begin(), kActionlessGuests.end(),
                                          character.info.actions.variant) != kActionlessGuests.end();
        return ui_text(actionless ? kNoActionText : action == 0 ? kFirstDefaultActionText : kSecondDefaultActionText);
    }
    // From 4 on, the action is itself the offset of a skill byte in the character's info, so it is
    // checked against that size first.
    if (action >= static_cast<int32_t>(std::size(character.info.bytes))) {
        return kEmpty;
    }
    const uint8_t skill = character.info.bytes[action];
    // Tested before the instrument bit, since 0xFF has that bit set too and would be taken for
    // instrument slot 127.
    if (skill == kNoSkill) {
        return ui_text(kNoActionText);
    }
    // The low seven bits are the instrument slot: 0x83 is slot 3.
    if ((skill & kInstrumentSkillBit) != 0) {
        const uint32_t slot = skill & ~kInstrumentSkillBit;
        if (slot >= std::size(character.instruments)) {
            return kEmpty;
        }
        // The name is copied into the caller's buffer and that buffer is returned, so it has to
        // stay alive until the text is drawn.
        field_copy_name_sized(instrument.data(), instrument.size(), character.instruments[slot].name,
                              sizeof(character.instruments[slot].name));
        return instrument.data();
    }
    const uint32_t weapon = g_field_player_records[player].head.weapon_type;
    // Names are laid out in blocks of 24 per weapon type: command 5 with weapon type 3 is entry
    // 77. The row is indexed by the action itself here, without the shift used for commands.
    const uint32_t entry = (row.slots[action].command & kCommandIndexMask) + kTechniquesPerWeapon * weapon;
    return table_name(g_field_technique_names, entry);
}

uint8_t *draw_hints(uint8_t *cursor, OT_TYPE *entry) {
    for (int32_t player = 0; player < kPlayers; ++player) {
        const ControllerSample &pad = kesh_input_ports()[player].published_sample;
        const uint32_t held = (static_cast<uint32_t>(pad.held_buttons) >> kHintedButtonShift) & kHintedButtonMask;
        // The test for no held button also protects the lookup below, as counting the trailing
        // zeros of 0 gives 32, far past the eight buttons.
        if (!g_field_player_records[player].head.active() || pad.device_type >= kNoPadDevice || held == 0) {
            continue;
        }
        std::array<uint8_t, kFieldNameBytes + 1> instrument{};
        // With several buttons held, the lowest bit wins: 0x28, R1 and Cross, shows R1's action.
        const uint8_t *text = hint_text(player, std::countr_zero(held), instrument);
        const int32_t row = kPlayerRowStep * player;
        cursor = field_emit_actor_portrait(cursor, entry, player, kPortraitX, kPortraitY + row);
        cursor = field_draw_text(cursor, entry, text, kTextStyle, kHintX, kHintY + row,
                                 kFieldTextLeft | kFieldTextOutline);
    }
    return cursor;
}

uint8_t *draw_label(uint8_t *cursor, OT_TYPE *table, int32_t label) {
    const int32_t index = g_field_label_actor_indices[label];
    // A stored index outside the actor table draws nothing.
    if (index >= kFieldActors) {
        return cursor;
    }
    const FieldActor &actor = g_field_actors[index];
    const FieldObjectState &state = g_field_object_states[index];
    // Positions are in 1/256 pixel from the screen's centre: a view offset of -2560 and an actor
    // at 12800 give -10 + 50 + 160 = 200.
    int32_t x = g_field_view_offset_x / 256 + actor.x / 256 + kScreenCentreX;
    // Height lifts the label at half the scale of the ground axes, 512 units to a pixel.
    int32_t y = g_field_view_offset_y / 256 + actor.y / 256 - actor.z / 512 - g_field_view_offset_z / 512 +
                kScreenCentreY;
    // Half the name's width with every glyph taken as 12 pixels, so five glyphs give 30.
    const int32_t half = kHalfGlyphWidth * field_count_text_glyphs(state.label.name);
    // The name is kept on the screen: with a half width of 30, x = 310 moves back to 290.
    if (x + half > kScreenWidth) {
        x = kScreenWidth - half;
    }
    // Runs after the right-hand limit, so a name too wide for both keeps its left margin. With a
    // half width of 30, x = 20 moves to 38.
    if (x - half - kLeftMargin < 0) {
        x = half + kLeftMargin;
    }
    if (y > kLowestLabelY) {
        y = kLowestLabelY;
    }
    if (y < kHighestLabelY) {
        y = kHighestLabelY;
    }
    const bool selected = label == g_field_selected_actor_label;
    OT_TYPE *entry = &table[selected ? kSelectedEntry : kTextEntry];
    cursor = field_draw_text(cursor, entry, state.label.name, selected ? kTextStyle : kOtherLabelStyle, x, y,
                             kFieldTextCentred | kFieldTextOutline);
    const int32_t flags = selected ? kSelectedFlags : kOtherFlags;
    // The level stands above the name and starts at its centre: two glyphs at x and x + 8, then
    // two digit columns from x + 16.
    const int16_t level_y = static_cast<int16_t>(y - kLevelRowAbove);
    const FieldSpritePoint first{static_cast<int16_t>(x), level_y};
    const FieldSpritePoint second{static_cast<int16_t>(x + kFieldSpriteGlyphPixels), level_y};
    // Not const, unlike the two points above, because drawing the number advances its position.
    FieldSpritePoint number{static_cast<int16_t>(x + 2 * kFieldSpriteGlyphPixels), level_y};
    cursor = field_draw_sprite_glyph(cursor, entry, kLevelGlyph, &first, flags);
    cursor = field_draw_sprite_glyph(cursor, entry, kLevelGlyphSecond, &second, flags);
    cursor = field_draw_sprite_number(entry, cursor, static_cast<int32_t>(state.hud.level()), kLevelDigits, &number,
                                      flags);
    if (FieldObjectPart *part = part_of(index); part != nullptr) {
        // Every draw puts the labels that are not highlighted back to their saved scale, so an
        // actor shrinks or grows back as soon as the highlight moves on.
        if (!selected) {
            part->scale_xz = g_field_label_saved_scale_x[label];
            part->scale_y = g_field_label_saved_scale_y[label];
        } else if (!state.hp_display.boss()) {
            part->scale_xz = part->scale_y = kSelectedScale;
        }
    }
    return cursor;
}

}  // namespace

void field_begin_text_session() {
    g_field_text_session_active = 1;
    field_set_cd_error_fade_target();
    field_reset_input_repeat();
    field_reset_input_repeat();
    kesh_sound_pause(kPauseTarget);
    field_fade_song(0, kSongFadeTicks, 0);
    kesh_sound_play_sound(kPauseSound);
    // Cleared before the scan, which uses the count as the next free label.
    g_field_label_actor_count = 0;
    g_field_selected_actor_label = 0;
    // Actors 3 to 12 are at most ten labels, which fit the 16 entries of the label arrays.
    for (int32_t index = kFirstLabelled; index <= kLastLabelled && g_field_label_actor_count < kMostLabels; ++index) {
        if (!labelled(index)) {
            continue;
        }
        const FieldObjectPart *part = part_of(index);
        const uint8_t label = g_field_label_actor_count++;
        g_field_label_actor_indices[label] = static_cast<uint8_t>(index);
        // The scales are saved before any drawing changes them. Beginning again without
        // field_restore_label_actor_parts would save the highlighted actor's temporary scale as
        // its own. An actor without a part gets the full size, so the entry is still defined.
        g_field_label_saved_scale_x[label] = part != nullptr ? part->scale_xz : FieldObjectPart::kFullSize;
        g_field_label_saved_scale_y[label] = part != nullptr ? part->scale_y : FieldObjectPart::kFullSize;
    }
}

void field_draw_text_session(FieldRenderHalf *render) {
    // The scratch is reset before the first text of the frame, and the upload at the end must come
    // after the last one.
    field_text_reset_scratch();
    OT_TYPE *table = render->ordering_table;
    uint8_t *cursor = render->primitive_cursor;
    // A disc-error pause skips the labels as well, so it changes no actor's scale.
    if (g_field_text_session_cd_error != 0) {
        cursor = field_draw_text(cursor, &table[kTextEntry], ui_text(kDiscErrorText), kTextStyle, kScreenCentreX,
                                 kDiscErrorY, kFieldTextCentred | kFieldTextOutline);
    } else {
        cursor = draw_hints(cursor, &table[kTextEntry]);
        // The count is limited again here, as it indexes the label arrays.
        const int32_t labels = std::min<int32_t>(g_field_label_actor_count, kMostLabels);
        for (int32_t label = 0; label < labels; ++label) {
            cursor = draw_label(cursor, table, label);
        }
    }
    // The advanced cursor is handed back so that later packets of the frame do not overwrite
    // these.
    render->primitive_cursor = cursor;
    field_text_upload_immediate_cache();
}

// Undoes the scaling that draw_label left on the highlighted actor, which nothing else here does
// at the end of a pause. Actors without a part are passed over. The session flag stays set until
// field_reset_text_session clears it.
void field_restore_label_actor_parts() {
    kesh_sound_play_sound(kPauseSound);
    const int32_t labels = std::min<int32_t>(g_field_label_actor_count, kMostLabels);
    for (int32_t label = 0; label < labels; ++label) {
        const int32_t index = g_field_label_actor_indices[label];
        if (index < kFieldActors) {
            if (FieldObjectPart *part = part_of(index); part != nullptr) {
                part->scale_xz = g_field_label_saved_scale_x[label];
                part->scale_y = g_field_label_saved_scale_y[label];
            }
        }
    }
}

// Ends the session and unlocks the menu, but does not touch the actors' scales; those need
// field_restore_label_actor_parts.
void field_reset_text_session() {
    g_field_text_session_active = 0;
    g_field_menu_locked = 0;
    for (int32_t port = 0; port < kPlayers; ++port) {
        // Stores the device types as published now, replacing whatever was recorded before.
        g_field_menu_controller_types[port] = kesh_input_ports()[port].published_sample.device_type;
    }
}
