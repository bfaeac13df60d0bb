// The slots' part of the actor drawing: the effect records first, then the objects the animations hide,
// the camera offsets, the full-screen tints and the global colour scale; and the render-state setters and
// object resets that go with the slots.
#include "game/src/overlays/field/actors/animation_slot_parts.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"

#include <iterator>

using namespace kesh::field_slots;

namespace {

constexpr uint8_t kCurveIndexMask = 15;  // a following curve's index wraps within the 16
constexpr int16_t kScreenWidth = 320;
constexpr int16_t kScreenHeight = 240;
constexpr int32_t kTintPageBase = 5;  // the draw-mode word's page bits
constexpr int32_t kBlendShift = 5;
constexpr int32_t kAdditive = 1;
constexpr int32_t kColorScaleFactor = 2;

// Which camera offsets a mode sets from the curve, and whether y takes the next curve.
struct CameraMode {
    bool x;
    bool y;
    bool y_from_next;
};
// Indexed directly by the definition's camera mode, so a mode must stay below the four entries
// here.
constexpr CameraMode kCameraModes[] = {
    {true, false, false},
    {false, true, false},
    {true, true, false},
    {true, true, true},
};

// The state the object resets give.
constexpr int16_t kMovementScale = 50;
constexpr uint32_t kShowTechniqueGaugeBit = 0x01;  // of the hud word's flags
constexpr int32_t kCommonTextureResource = 1498;
constexpr RECT kCommonTextureArea = {960, 256, 16, 480};
constexpr uint8_t kNoHitState = 255;
constexpr int32_t kNoShakeFrame = 255;
// Both object resets clear these bits; field_reset_object_tints clears the targeted bit as well.
constexpr uint32_t kResetContactBits = FieldContactWord::kAnimationHiddenBit | FieldContactWord::kNoHitTestBit |
                                       FieldContactWord::kActionPendingBit;
struct DefaultAction {
    int index;
    uint16_t command;
};
constexpr DefaultAction kDefaultActions[] = {{1, 389}, {5, 1413}};

int32_t value_of(FieldActorSlot &slot, uint32_t curve) {
    return field_evaluate_parameter_track(&slot, static_cast<int32_t>(curve));
}

// The slot that hides an object last becomes its controller. If slots 2 and 5 both hide it, in
// that order, the end of slot 2 leaves it hidden and the end of slot 5 shows it. The object index
// must be valid, since the state is used without a test.
void hide(FieldActorSlot &slot, int32_t object_index) {
    FieldObjectState *state = object_state(object_index);
    set_animation_hidden(*state, true);
    g_field_actors[object_index].presence = FieldActor::kHidden;
    set_controller_index(*state, slot.slot_index);
}

void apply_hiding(FieldActorSlot &slot) {
    const FieldAnimationDef &def = definition_of(slot);
    constexpr uint16_t kOwnerBits = FieldAnimationDef::kHideOwnerBit | FieldAnimationDef::kKeepOwnerBit;
    constexpr uint16_t kTargetBits = FieldAnimationDef::kHideTargetsBit | FieldAnimationDef::kKeepTargetsBit;
    // The keep bit wins over the hide bit: the owner is touched only when the first is clear and
    // the second is set.
    if ((def.sync_flags & kOwnerBits) == FieldAnimationDef::kHideOwnerBit && object_state(slot.owner_object_index)) {
        // The owner follows track 0, while each target below is read on its own track, so targets
        // that start later also vanish later.
        g_field_track_index = 0;
        if (value_of(slot, def.owner_curve()) != 0) {
            hide(slot, slot.owner_object_index);
        } else {
            // Only the presence comes back here. The contact word's hidden bit and controller stay
            // until the slot ends or is stopped.
            show_owner(slot.owner_object_index);
        }
    }
    if ((def.sync_flags & kTargetBits) == FieldAnimationDef::kHideTargetsBit) {
        for (int j = 0; j < std::min<int>(slot.target_count, FieldActorSlot::kTracks); ++j) {
            g_field_track_index = j;
            const int32_t value = value_of(slot, def.target_curve());
            const int32_t target = slot.targets[j];
            if (object_state(target) == nullptr) {
                continue;
            }
            if (value != 0) {
                hide(slot, target);
                // Once set, this makes field_stop_actor_slot refuse a stop without force. It is
                // not cleared when the curve returns to 0, only when the slot is started anew.
                // Hiding the owner does not set it.
                slot.status.set_hiding_objects(1);
            } else {
                g_field_actors[target].presence = 0;
            }
        }
    }
}

void apply_camera(FieldActorSlot &slot) {
    const FieldAnimationDef &def = definition_of(slot);
    const uint32_t curve = def.camera_curve();
    const CameraMode &mode = kCameraModes[def.camera_mode()];
    // Evaluated once and used for both axes in the third mode, so a random curve moves x and y by
    // the same amount.
    const int32_t v = value_of(slot, curve);
    // An axis the mode does not name keeps its offset. Where two slots drive the same axis, the
    // later slot wins.
    if (mode.x) {
        g_field_camera_offset_x = v;
    }
    if (mode.y) {
        // The curve after 15 is curve 0.
        g_field_camera_offset_y = mode.y_from_next ? value_of(slot, (curve + 1) & kCurveIndexMask) : v;
    }
}

void draw_tint(FieldRenderContext &context, int slot_index, const FieldAnimationDef &def, uint8_t red, uint8_t green,
               uint8_t blue) {
    // The rectangle and the draw-mode packet lie one after the other at the cursor, so the packet
    // buffer needs room for both.
    uint8_t *const start = context.packet_cursor;
    const int16_t margin = static_cast<int16_t>(kesh_native_widescreen_margin());
    auto *tile = reinterpret_cast<TILE *>(start);
    SetTile(tile);
    SetSemiTrans(tile, 1);
    tile->r0 = red;
    tile->g0 = green;
    tile->b0 = blue;
    // The rectangle reaches two margins past each side. A margin of 53 gives x = -106 and a width
    // of 532, which ends at 426; a margin of 0 gives exactly the 320 columns.
    tile->x0 = static_cast<int16_t>(-2 * margin);
    tile->y0 = 0;
    tile->w = static_cast<int16_t>(kScreenWidth + 4 * margin);
    tile->h = kScreenHeight;
    auto *mode = reinterpret_cast<DR_TPAGE *>(start + sizeof(TILE));
    // Blend mode 1 adds the colour to the picture and mode 2 subtracts it.
    const int32_t blend = kAdditive + ((def.flags & FieldAnimationDef::kSubtractiveBit) != 0 ? 1 : 0);
    SetDrawTPage(mode, 0, 0, kTintPageBase | (blend << kBlendShift));
    // Linked last, drawn first: the mode comes before the rectangle.
    AddPrim(&context.ordering_table[0], tile);
    AddPrim(&context.ordering_table[0], mode);
    context.packet_cursor = start + sizeof(TILE) + sizeof(DR_TPAGE);
    kesh_native_draw_label(KESH_LABEL_FIELD_TINT, slot_index, 0, start, context.packet_cursor);
}

void apply_tint(FieldRenderContext &context, FieldActorSlot &slot, int slot_index) {
    const FieldAnimationDef &def = definition_of(slot);
    const uint32_t curve = def.tint_curve();
    // The curve value is cut to 8 bits, so 300 becomes 44 and does not stop at 255.
    const auto red = static_cast<uint8_t>(value_of(slot, curve));
    uint8_t green = red;
    uint8_t blue = red;
    // Green and blue come from the two curves after the red one; without the flag all three
    // channels share one value, which gives a grey.
    if ((def.flags & FieldAnimationDef::kThreeTintsBit) != 0) {
        green = static_cast<uint8_t>(value_of(slot, (curve + 1) & kCurveIndexMask));
        blue = static_cast<uint8_t>(value_of(slot, (curve + 2) & kCurveIndexMask));
    }
    if ((def.flags & FieldAnimationDef::kColorScaleBit) != 0) {
        // The factor makes a curve value of 128 the neutral scale of 256. The scale is stored even
        // when it is all zeros, since 0 is a real scale here, while an additive or subtractive
        // rectangle of zeros would change nothing and is skipped below.
        field_set_global_color_scale(kColorScaleFactor * red, kColorScaleFactor * green, kColorScaleFactor * blue);
    } else if (red != 0 || green != 0 || blue != 0) {
        draw_tint(context, slot_index, def, red, green, blue);
    }
}

bool scale_is_neutral() {
    return g_field_color_scale[0] == kNeutralScale && g_field_color_scale[1] == kNeutralScale &&
           g_field_color_scale[2] == kNeutralScale;
}

// The active flag lets the neutral scale through once after a change. A scale of 200 is sent each
// frame, the first frame back at 256 is sent too and clears the flag, and the frames after that
// send nothing.
void apply_color_scale() {
    const bool neutral = scale_is_neutral();
    if (g_field_color_scale_active == 0 && neutral) {
        return;
    }
    field_set_color_scale(-1, g_field_color_scale[0], g_field_color_scale[1], g_field_color_scale[2]);
    g_field_color_scale_active = neutral ? 0 : 1;
}

// The tint goes to the object state and to the object's part. field_reset_object_tints copies the
// part's tint back into the state, so a colour set here outlives that reset. The index must be
// valid.
void write_render_state(int index, int32_t red, int32_t green, int32_t blue, int32_t color_flag, int32_t blend_mode) {
    FieldObjectState &state = g_field_object_states[index];
    FieldObjectPart &part = g_field_object_parts[index];
    state.tint_red = part.tint_red = static_cast<uint8_t>(red);
    state.tint_green = part.tint_green = static_cast<uint8_t>(green);
    state.tint_blue = part.tint_blue = static_cast<uint8_t>(blue);
    part.set_blend_mode(static_cast<uint32_t>(blend_mode) & 3);
    FieldActor &actor = g_field_actors[index];
    actor.control.word = with_word_flag(actor.control.word, FieldActorControl::kSemitransparentBit, (color_flag & 1) != 0);
}

}  // namespace

// Slots count here only while a track runs, so one that is loading or waiting for its first
// advance changes nothing. The hiding pass must come before the track index is put back to 0, as
// it leaves the index on the last target it read. The colour scale goes last because a tint may
// have just set it.
void field_prepare_actor_render_commands(FieldRenderContext *render_context) {
    field_render_effects(render_context);
    for (FieldActorSlot &slot : g_field_actor_slots) {
        if (slot.track_mask != 0) {
            apply_hiding(slot);
        }
    }
    g_field_track_index = 0;
    for (FieldActorSlot &slot : g_field_actor_slots) {
        if (slot.track_mask != 0 && (definition_of(slot).flags & FieldAnimationDef::kCameraBit) != 0) {
            apply_camera(slot);
        }
    }
    for (int i = 0; i < kFieldActorSlots; ++i) {
        FieldActorSlot &slot = g_field_actor_slots[i];
        // A tint curve number above kNoCurve means the animation has no tint. Unlike the hiding
        // and camera passes, this one also asks for an active slot.
        if (slot.track_mask != 0 && slot.active != 0 && definition_of(slot).tint_curve() <= FieldAnimationDef::kNoCurve) {
            apply_tint(*render_context, slot, i);
        }
    }
    apply_color_scale();
}

// With the flag cleared as well, the next frame's apply_color_scale finds nothing to do and does
// not send the neutral scale.
void field_reset_global_color_scale() {
    field_set_global_color_scale(kNeutralScale, kNeutralScale, kNeutralScale);
    g_field_color_scale_active = 0;
}

// Only stores the scale, cut to 16 bits; it reaches the objects when
// field_prepare_actor_render_commands next runs.
void field_set_global_color_scale(int32_t red, int32_t green, int32_t blue) {
    g_field_color_scale[0] = static_cast<int16_t>(red);
    g_field_color_scale[1] = static_cast<int16_t>(green);
    g_field_color_scale[2] = static_cast<int16_t>(blue);
}

void field_set_all_actor_render_state(int32_t red, int32_t green, int32_t blue, int32_t color_flag, int32_t blend_mode) {
    for (int i = 0; i < kFieldActors; ++i) {
        write_render_state(i, red, green, blue, color_flag, blend_mode);
    }
}

int32_t field_set_actor_render_state(int32_t red, int32_t green, int32_t blue, int32_t color_flag, int32_t blend_mode,
                                     int32_t actor_selector) {
    FieldActor *actor = field_lookup_actor(actor_selector);
    // Nothing is written and -1 is returned when the selector finds no actor or the actor's object
    // index lies outside the objects.
    if (field_is_no_actor(actor) || actor == nullptr || object_state(actor->object_index) == nullptr) {
        return -1;
    }
    write_render_state(actor->object_index, red, green, blue, color_flag, blend_mode);
    return 0;
}

// Puts each object back to its starting state with full hit points. Fields that share a word with
// others are replaced one by one, so the rest of the movement, hud and contact words survives.
void field_reset_object_states() {
    for (int i = 0; i < kFieldActors; ++i) {
        FieldObjectState &state = g_field_object_states[i];
        state.technique_gauge = 0;
        state.action_charge = 0;
        state.key = i;
        state.enabled_events = 0;
        state.flags = 0;
        state.interaction_kind = 0;
        // The whole word is replaced by the maximum, so the bits outside the value mask are
        // cleared along with the refill.
        state.current_hp.word = state.maximum_hp & FieldValueWord::kValueMask;
        auto hud = static_cast<uint32_t>(state.hud.word);
        hud = with_word_field(hud, FieldHudWord::kObjectIndexMask, static_cast<uint32_t>(i)) | kShowTechniqueGaugeBit;
        state.hud.word = static_cast<int32_t>(hud);
        state.movement.word = with_word_field(state.movement.word, FieldMovementWord::kScaleMask, kMovementScale);
        state.movement.set_height(0);
        state.contact.word &= ~kResetContactBits;
    }
    RECT area = kCommonTextureArea;
    field_load_vram_resource(kCommonTextureResource, &area, 0);
    kesh_graphics_wait(0);
}

// Takes the tints back from the parts and drops what the last action left behind: its parameter,
// its label, its flags and the hidden, action and targeted marks. Hit points and gauges are not
// touched.
void field_reset_object_tints() {
    for (int i = 0; i < kFieldActors; ++i) {
        FieldObjectState &state = g_field_object_states[i];
        const FieldObjectPart &part = g_field_object_parts[i];
        state.tint_red = part.tint_red;
        state.tint_green = part.tint_green;
        state.tint_blue = part.tint_blue;
        state.tint_timer = 0;
        state.flags = 0;
        state.previous_flags = 0;
        state.action_parameter = 0;
        state.label.name = nullptr;
        state.action = 0;
        state.interaction_kind = 0;
        state.movement.set_invulnerable(false);
        state.contact.word &= ~(kResetContactBits | FieldContactWord::kTargetedBit);
    }
    for (FieldPlayerRecord &record : g_field_player_records) {
        record.hit_state = kNoHitState;
    }
    g_field_boss_hud_shake_frame = kNoShakeFrame;
}

// Rewrites entries 1 and 5 of each command map and enables them again; the other entries keep what
// they hold.
void field_restore_default_action_animation_mappings() {
    for (FieldActionCommandMap &map : g_field_action_command_maps) {
        for (const DefaultAction &action : kDefaultActions) {
            map.commands[action.index] = action.command;
            map.disabled[action.index] = 0;
        }
    }
}
