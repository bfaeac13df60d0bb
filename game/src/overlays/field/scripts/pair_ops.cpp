// The pair opcodes 0x41-0x5A: their two operands decoded and resolved by the machine, each handler hands them
// to the operation it names.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scripts/handler_support.h"
#include "game/src/overlays/field/scripts/lands.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_handlers.h"
#include "game/src/overlays/field/scripts/shop_lists.h"

#include <algorithm>

using namespace field_script;

namespace {

using Step = FieldScriptStep;

constexpr int32_t kStoredPositionBox = 4352;
constexpr int32_t kMostVolume = 127;
// What field_join_companion and field_rejoin_companion answer when there is no companion to show.
constexpr int32_t kNoVariant = 255;
constexpr uint32_t kBoundAnimationBit = 0x8000;
constexpr uint32_t kFollowersMode = 1;
constexpr int32_t kPartyMembers = 3;

// Bit 0 alone decides the condition, so an answer of 2 clears it and 3 sets it.
void set_flag(int32_t value) { frame().set_condition(value & 1); }

// Starts from zeros, so the callers have defined coordinates even if the lookup writes nothing.
Vec3i position_of(int32_t actor) {
    Vec3i position{};
    field_get_actor_position(actor, &position);
    return position;
}

// The script gives the volume first and the duration second, the reverse of the call. A duration
// of 0 becomes 1, and the volume is capped at 127: {200, 0} fades with duration 1 to volume 127.
void fade(int32_t song, const FieldScriptArgs &args) {
    field_fade_song(song, args.v[1] == 0 ? 1 : args.v[1], std::min(args.v[0], kMostVolume));
}

}  // namespace

// Here the script supplies the third argument itself, where the misc commands 0x07 and 0x08 fix it
// at 0 and -1.
FieldScriptStep field_script_op_41(const FieldScriptArgs &args) {
    field_control_animation(0, args.v[0], args.v[1], 1);
    return Step::next;
}

FieldScriptStep field_script_op_42(const FieldScriptArgs &args) {
    field_find_or_load_resource_entry(args.v[0], args.v[1]);
    return Step::next;
}

// With a first operand other than 0 no test is made and the condition keeps its earlier value.
FieldScriptStep field_script_op_43(const FieldScriptArgs &args) {
    if (args.v[0] == 0) {
        set_flag(field_is_actor_near_stored_position(args.v[1], kStoredPositionBox, kStoredPositionBox));
    }
    return Step::next;
}

// The animation number is cut to eight bits: 261 selects animation 5.
FieldScriptStep field_script_op_45(const FieldScriptArgs &args) {
    field_set_actor_animation(args.v[0], static_cast<uint8_t>(args.v[1]));
    return Step::next;
}

FieldScriptStep field_script_op_46(const FieldScriptArgs &args) {
    set_flag(field_test_actor_depth_overlap(args.v[0], args.v[1]));
    return Step::next;
}

// Joins the guest, then gives the actor the guest's resource slot. In the middle of an interaction
// the party is already under script control, so actor 1 and the party mode are brought into that
// state as well; end_interaction in the script commands sets the mode back to 0. The guest's
// number is recorded in either case.
FieldScriptStep field_script_op_47(const FieldScriptArgs &args) {
    field_join_guest(args.v[1]);
    field_activate_actor_resource_slot(args.v[0], args.v[1], 0);
    if (g_field_interaction_active != 0) {
        field_set_actor_control_mode(1, 2);
        FieldRuntimeContext &rt = g_field_runtime_context;
        rt.state = with_word_field(rt.state, FieldRuntimeContext::kPartyModeMask, kFollowersMode);
    }
    field_write_script_var(0, kFieldScriptGuestVar, args.v[1]);
    return Step::next;
}

// A second operand of 1 takes the companion back; other values join one afresh. On 255 no slot is
// activated, but the variable still receives 255, and that is how the script learns that nobody
// came.
FieldScriptStep field_script_op_48(const FieldScriptArgs &args) {
    const int32_t variant = args.v[1] == 1 ? field_rejoin_companion() : field_join_companion();
    if (variant != kNoVariant) {
        field_activate_actor_resource_slot(args.v[0], variant, 1);
    }
    field_write_script_var(0, kFieldScriptCompanionVar, variant);
    return Step::next;
}

// Writes the same variable as the companion command, so a golem's variant replaces a companion's.
// The last slot argument is 1 for both, and 0 for a guest.
FieldScriptStep field_script_op_49(const FieldScriptArgs &args) {
    const int32_t variant = field_join_golem(args.v[1]);
    field_activate_actor_resource_slot(args.v[0], variant, 1);
    field_write_script_var(0, kFieldScriptCompanionVar, variant);
    return Step::next;
}

// During battle, actors 0 to 2 run a private script looked up for that member; outside battle, or
// from actor 3 on, the number is used as an ordinary actor script. Both paths end this run.
FieldScriptStep field_script_start_actor_script(const FieldScriptArgs &args) {
    const int32_t actor = args.v[0];
    if (g_field_runtime_context.battle_active() && actor >= 0 && actor < kPartyMembers) {
        field_start_actor_private_script(actor, field_get_party_private_script(actor, args.v[1]));
    } else {
        field_start_actor_script(actor, args.v[1]);
    }
    return Step::end_run;
}

FieldScriptStep field_script_op_4b(const FieldScriptArgs &args) {
    field_set_object_visible(args.v[0], args.v[1], 1);
    return Step::next;
}

FieldScriptStep field_script_op_4c(const FieldScriptArgs &args) {
    field_set_object_visible(args.v[0], args.v[1], 0);
    return Step::next;
}

// Changes the height alone. The position read back carries 8 fraction bits while the setter takes
// whole units, hence the shifts: x 0x1280 goes back as 0x12. Scripts count height upwards and the
// map downwards, so 40 is passed as -40.
FieldScriptStep field_script_op_4d(const FieldScriptArgs &args) {
    const Vec3i p = position_of(args.v[0]);
    field_set_actor_position(args.v[0], p.x >> 8, -args.v[1], p.z >> 8);
    return Step::next;
}

FieldScriptStep field_script_start_animation(const FieldScriptArgs &args) {
    const auto animation = static_cast<uint32_t>(args.v[1]);
    // Bit 15 of the number chooses the source: 0x8005 loads bound animation 5, and 0x0005 spawns
    // shared animation 5.
    if (animation & kBoundAnimationBit) {
        field_load_bound_animation(args.v[0], static_cast<int32_t>(animation & ~kBoundAnimationBit));
    } else {
        field_spawn_shared_animation_actor(args.v[0], args.v[1]);
    }
    return Step::next;
}

FieldScriptStep field_script_op_4f(const FieldScriptArgs &args) {
    field_open_shop_list(args.v[0], args.v[1], FieldShopPricing::by_item_value);
    return Step::next;
}

// The record is marked as neither spawned nor active before the actor is retired. Without a record
// the actor is still retired.
FieldScriptStep field_script_op_50(const FieldScriptArgs &args) {
    if (FieldActorRecord *record = field_find_actor_record(args.v[0])) {
        record->set_spawned(false);
        record->set_active(false);
    }
    field_retire_actor(args.v[0], args.v[1]);
    return Step::next;
}

// Answers in the result word, unlike 0x43 and 0x46, which set the condition.
FieldScriptStep field_script_op_51(const FieldScriptArgs &args) {
    set_result(field_actor_faces_actor(args.v[0], args.v[1]));
    return Step::next;
}

// The second operand is the source and the first the destination; both variables belong to the
// script's owner.
FieldScriptStep field_script_op_52(const FieldScriptArgs &args) {
    field_write_script_var(owner(), static_cast<uint32_t>(args.v[0]), field_get_script_var(owner(), static_cast<uint32_t>(args.v[1])));
    return Step::next;
}

FieldScriptStep field_script_op_53(const FieldScriptArgs &args) {
    fade(1, args);
    return Step::next;
}

FieldScriptStep field_script_op_54(const FieldScriptArgs &args) {
    field_play_song_section(args.v[0], args.v[1]);
    return Step::next;
}

FieldScriptStep field_script_op_55(const FieldScriptArgs &args) {
    fade(0, args);
    return Step::next;
}

FieldScriptStep field_script_op_56(const FieldScriptArgs &args) {
    if (FieldLandRecord *land = field_script_land(args.v[0])) {
        // Two bits are kept, so the slot is 0 to 3 and an operand of 5 stores 1.
        land->flags.set_entry_slot(static_cast<uint32_t>(args.v[1]) & 3);
    }
    return Step::next;
}

// Resets the actor where it stands, its position cut to whole units, and under the trigger group
// that is current in the runtime state, so it belongs to the group in force now.
FieldScriptStep field_script_op_57(const FieldScriptArgs &args) {
    const Vec3i p = position_of(args.v[0]);
    const auto group = static_cast<int32_t>(word_field(g_field_runtime_context.state, FieldRuntimeContext::kTriggerGroupMask));
    field_reset_actor_at(args.v[0], args.v[1], group, p.x >> 8, p.y >> 8, p.z >> 8);
    return Step::next;
}

FieldScriptStep field_script_play_sound(const FieldScriptArgs &args) {
    field_play_sound(args.v[0], args.v[1]);
    return Step::next;
}

FieldScriptStep field_script_op_59(const FieldScriptArgs &args) {
    field_write_script_var(0, static_cast<uint32_t>(args.v[0]), static_cast<int32_t>(g_field_game_state->money));
    return Step::next;
}

// The second operand serves twice, as the actor whose binding state is read and as the holder of
// the variable that receives it; the first is the variable's number.
FieldScriptStep field_script_op_5a(const FieldScriptArgs &args) {
    field_write_script_var(args.v[1], static_cast<uint32_t>(args.v[0]), field_get_actor_binding_state(args.v[1]));
    return Step::next;
}
