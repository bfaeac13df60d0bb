// Stand-in for the battle results until their screens are built: the results are skipped. Showing them reads
// the party's field sheets; the dialog's next frame, once the sheets are read, leaves members 0 and 1
// waiting for them as the results' close does, so the reload's finish ends the battle.
#include "game/src/overlays/field/ui/battle_results.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/battle_entry.h"

namespace {

constexpr uint8_t kWaitForSheetAnimation = 18;
constexpr int32_t kFieldSheets = 0;

bool s_results_open = false;

void close_results() {
    for (int k = 0; k < kFieldPartyReloads; ++k) {
        if (!g_field_player_records[k].head.active()) {
            continue;
        }
        FieldActor &actor = g_field_actors[k];
        actor.command = FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD;
        actor.animation_state = 1;
        actor.animation_active = 1;
        actor.animation = static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) | kWaitForSheetAnimation);
        g_field_object_states[k].movement.clear_sequence();
        actor.animation_frame = 0;
        actor.control.word &= ~(FieldActorControl::kModeMask | FieldActorControl::kMovingBit | FieldActorControl::kPlayOnceBit);
        field_restart_actor_animation(&actor);
    }
}

}  // namespace

void field_show_battle_results() {
    field_request_party_reload(kFieldSheets);
    s_results_open = true;
}

void field_update_dialog_runtime(FieldRenderHalf *) {
    if (!s_results_open || field_party_reload_reading() != 0) {
        return;
    }
    s_results_open = false;
    close_results();
}
