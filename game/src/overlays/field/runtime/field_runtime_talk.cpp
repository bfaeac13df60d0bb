// The start of interactions (a main-script sequence or a talk text) and the placement of talk windows.
#include "game/src/overlays/field/runtime/field_runtime.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/saved_records.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/field/quick_rooms.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kPartyKeys = 3;
// Compared with the low 16 bits of the script argument, so a script of -1 counts as none too.
constexpr uint32_t kNoScript = 0xFFFF;
// With this bit set the low 15 bits are an event-script index: 0x8005 runs event script 5. Without
// it the value goes to the text window as its string.
constexpr uint32_t kMainScriptBit = 0x8000;
constexpr uint32_t kEventScriptIndexMask = 0x7FFF;
constexpr uint32_t kBusyVar = 0x0FE1;
constexpr uint8_t kEventCommon = 13;
// Event 13's arguments at a start: the record interacted with, and the others.
constexpr int32_t kMainScriptTarget = 0x80;
constexpr int32_t kMainScriptOther = 0x81;
constexpr int32_t kTalkSpeaker = 0x83;
constexpr int32_t kTalkOther = 0x84;
constexpr int32_t kStarted = -1;
constexpr int32_t kRefused = 0;

constexpr int32_t kChoose = 255;
constexpr int32_t kOwnPortrait = 254;
constexpr int32_t kNoPortrait = 255;
constexpr int32_t kDefaultLayout = 255;
constexpr int32_t kTalkStringOptions = 1;
constexpr int32_t kLastActorKey = 127;
constexpr int32_t kLowerViewDepth = 0xC000;  // a speaker this far below the view's top talks in the lower plane
constexpr int32_t kFacingFlag = 0x40;
constexpr int32_t kNoFacingBit = 0x80;
constexpr int32_t kFacingBit = 0x40;
constexpr int32_t kPlaneMask = 3;
constexpr int32_t kFacingAwayFirst = 65;
constexpr int32_t kFacingAwayLast = 192;

FieldRuntimeContext &rt() { return g_field_runtime_context; }

// The party's motion restarts, and the scene's records hear who the interaction is with.
void announce(int32_t actor_id, int32_t target_argument, int32_t other_argument) {
    // The count is capped at kActorRecords, so a larger actor_count cannot carry either loop past
    // the records.
    FieldRuntimeContext &r = rt();
    const auto count = static_cast<int32_t>(std::min<uint32_t>(r.actor_count(), FieldRuntimeContext::kActorRecords));
    for (int32_t k = 0; k < kPartyKeys && k < count; ++k) {
        field_start_actor_script(k, 0);
    }
    // Each record from 3 up gets the same event; the argument alone tells it whether it is the one
    // interacted with.
    for (int32_t i = kPartyKeys; i < count; ++i) {
        const FieldActorRecord &record = r.actors[i];
        field_queue_actor_event(record.id, kEventCommon, record.id == actor_id ? target_argument : other_argument);
    }
}

// Both ends of the range count: facings 65 and 192 give 0x40, while 64 and 193 give 0.
int32_t facing_flag(int32_t actor_id) {
    const int32_t facing = field_get_actor_facing(actor_id);
    return facing >= kFacingAwayFirst && facing <= kFacingAwayLast ? kFacingFlag : 0;
}

}  // namespace

// Answers -1 when the interaction started and 0 when it was refused. The quick-rooms call comes
// before the checks, so it is made for refused starts as well.
int32_t field_start_interaction(int32_t actor_id, int32_t script) {
    kesh_quick_rooms_not_a_room_change();
    FieldRuntimeContext &r = rt();
    const uint32_t value = static_cast<uint32_t>(script) & 0xFFFF;
    if (value == kNoScript || r.transition.requested() || field_get_script_var(0, kBusyVar) != 0) {
        return kRefused;
    }
    FieldActorRecord *record = field_find_actor_record(actor_id);
    if (record == nullptr || record->spawned() || record->script_only()) {
        return kRefused;
    }
    // The unlock precedes the main-script test below, so it also happens when that test refuses
    // the start.
    if (record->source() != 0) {
        field_unlock_encyclopedia_entry(static_cast<int32_t>(record->source()));
    }
    if (value & kMainScriptBit) {
        FieldScriptState &main = r.script;
        // The depth is tested before active() is asked for its frame. A frame whose pc is set is
        // still running a sequence and must not be replaced.
        if (main.depth < 0 || main.depth >= FieldScriptState::kFrames || main.active().pc != nullptr) {
            return kRefused;
        }
        // Announced only once nothing can refuse the start any more, so a refused one restarts no
        // party script and queues no event.
        announce(actor_id, kMainScriptTarget, kMainScriptOther);
        g_field_interaction_active = 1;
        main.set_owner_id(static_cast<uint32_t>(actor_id));
        // The sequence works on the locals of the record interacted with, because its base
        // replaces the main script's own.
        main.set_local_base(record->script.local_base());
        main.active().pc = field_get_event_script(static_cast<int32_t>(value & kEventScriptIndexMask));
        main.active().wait = 0;
        return kStarted;
    }
    announce(actor_id, kTalkSpeaker, kTalkOther);
    r.set_talking(true);
    int32_t speaker = actor_id;
    int32_t plane = kChoose;
    int32_t effect = kOwnPortrait;
    int32_t selector = kDefaultLayout;
    // All four values go in as requests to choose and come back resolved, so this has to run
    // before the window is opened with them.
    field_resolve_talk_window(&speaker, &plane, &effect, &selector);
    field_open_text_window(plane, selector, speaker, effect);
    field_set_text_window_string(plane, script, kTalkStringOptions);
    return kStarted;
}

// Every argument is read and then overwritten. On return the plane is 0 to 3, and the effect is -1
// for no portrait or the portrait number with 0x40 added for a speaker facing away.
void field_resolve_talk_window(int32_t *actor_id, int32_t *plane, int32_t *effect, int32_t *selector) {
    FieldRuntimeContext &r = rt();
    // Kept because an id above 127 is replaced by 0 below, while the portrait lookup still needs
    // the id the caller gave.
    const int32_t caller_id = *actor_id;
    Vec3i position{};
    if (*actor_id > kLastActorKey) {
        *actor_id = 0;
    } else if (field_get_actor_position(*actor_id, &position) < 0) {
        position = Vec3i{};
    }

    int32_t flag = 0;
    if (*plane == kChoose) {
        *plane = position.z - r.view_z() >= kLowerViewDepth ? 1 : 0;
        flag = facing_flag(*actor_id);
    } else {
        // An explicit plane can carry its own facing, and 0x80 wins over 0x40: 0x81 is plane 1
        // without the flag, 0x41 is plane 1 with it, and a plain 1 takes the flag from the
        // speaker's facing.
        if (*plane & kNoFacingBit) {
            flag = 0;
        } else if (*plane & kFacingBit) {
            flag = kFacingFlag;
        } else {
            flag = facing_flag(*actor_id);
        }
        *plane &= kPlaneMask;
    }
    r.talk_window.set_plane(static_cast<uint32_t>(*plane) & kPlaneMask);

    if (*effect == kNoPortrait) {
        *effect = -1;
    } else if (*effect == kOwnPortrait) {
        // A selector of 255 in the record means no portrait. The flag joined in below leaves -1 as
        // it is, since all its bits are set already; portrait 5 with the flag becomes 0x45.
        const uint8_t own = field_find_actor_record_or_default(caller_id)->selector;
        *effect = own == kNoPortrait ? -1 : own;
    }
    *effect |= flag;

    if (*selector == kDefaultLayout) {
        *selector = static_cast<int32_t>(r.talk_window.selector());
    }
    // Only the sixteen layouts have plane masks: any other shows no portrait.
    const bool shows = *selector >= 0 && *selector < static_cast<int32_t>(std::size(g_field_talk_plane_masks)) &&
                       (g_field_talk_plane_masks[*selector] >> *plane & 1);
    // The mask holds one bit per plane: a mask of 2 lets the layout show a portrait in plane 1
    // only. The plane must already be reduced to 0 to 3 here, as it is the shift count.
    if (!shows) {
        *effect = -1;
    }
}
