// The field runtime: the reset for a new scene, the runtime's frame (the scene-exit transition, the party's
// positions, trigger regions, the main script and the event records), the scene's exit, the frame of one
// scripted record, the party's hand-over to scripts and back, and the text macro slots.
#include "game/src/overlays/field/runtime/field_runtime.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/saved_records.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/audio/sound_boundary.h"
#include "src/core/random.h"
#include "src/field/quick_rooms.h"
#include "src/mods/switches.h"
#include "src/remaster/scene_strings.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kPartyKeys = 3;
// The order matches r.events: record i of that array gets id kEventIds[i] in field_runtime_init
// and has its events run under that id in update_event_records.
constexpr int32_t kEventIds[] = {128, 129};
constexpr uint8_t kEventCommon = 13;
constexpr uint8_t kEventEveryFrame = 14;
constexpr uint8_t kEventInView = 2;
constexpr uint8_t kEventOutOfView = 3;
constexpr uint8_t kEventIdle = 8;
constexpr int32_t kMainScriptFinished = 0x82;
constexpr int32_t kTalkClosed = 0x85;
constexpr int32_t kTextClosed = -1;
constexpr int32_t kControlPad = 0;
constexpr int32_t kControlFollow = 1;
constexpr int32_t kControlScript = 2;
constexpr int32_t kSceneIdMask = 0x7FFF;
constexpr int32_t kFadeAtOnce = 255;
constexpr int32_t kExitFadeFrames = 16;
constexpr int32_t kNoEntry = -1;
constexpr int32_t kNoSoundBank = -1;
constexpr int32_t kNoSecondaryMusic = -1;
constexpr int32_t kMainSong = 0;
constexpr int32_t kSongFadeTicksPerFrame = 4;
constexpr int32_t kWorldMapGameState = 1;
constexpr int32_t kTitleGameState = 4;
constexpr int32_t kWorldMapFallbackScene = 1;
// One bit a region in the 32-bit fired word. A larger value would make the shifts by i in
// update_trigger_regions run past the word.
constexpr uint32_t kRegionBits = 32;
// The view events: a record stands in view inside this box from the view origin, 1/256 units.
constexpr uint32_t kViewWidth = 320;
constexpr uint32_t kViewDepth = 448;

// The script variables of the runtime.
constexpr uint32_t kRandomVar = 0x00FA;
constexpr uint32_t kManyLandsVar = 0x0A00;
constexpr uint32_t kWeekdayVar = 0x429C;
constexpr uint32_t kElementLevelVars = 0x4300;  // one a land level, 4 words apart
constexpr uint32_t kElementLevelVarStep = 4;
constexpr uint32_t kLandDistanceVar = 0x5320;
constexpr uint32_t kCurrentLandVar = 0x5328;
constexpr uint32_t kInteractionLockVar = 0x0FE2;
constexpr uint32_t kStayInFieldVar = 0x0FFF;
constexpr uint32_t kManyLands = 18;
constexpr size_t kResetWords = 8;
// A party character whose slot's id is unset: the runtime says so.
constexpr int32_t kPartyIdDiagCode = 800;
// Indexed by party slot. Slot 0 has no variable here, and the check in field_init_script_variables
// starts at slot 1, so the 0 is not used as a reference.
constexpr uint32_t kPartyIdVars[] = {0, kFieldScriptGuestVar, kFieldScriptCompanionVar};
constexpr int32_t kUnsetPartyId = 255;

// The party's records and the text macros of their names.
constexpr uint8_t kPartySelectorBase = 0x80;
constexpr uint32_t kPartyLocalBases[] = {48, 49, 56};
constexpr uint32_t kSceneLocalBaseTop = 130;  // record n from 3 on: 130 - n
constexpr int32_t kFirstLocalVariable = 64;
constexpr int32_t kPartyNameSlots[] = {15, 14, 13};
constexpr uint8_t kNameLimit = 21;
constexpr int32_t kWeekdaySlot = 12;
constexpr uint8_t kWeekdayLimit = 10;
constexpr int32_t kTextMacroSlots = 16;

// Static storage, because a text macro slot keeps the pointer it is given and not a copy of the
// text.
const uint8_t kEmptyText[] = {0};

FieldRuntimeContext &rt() { return g_field_runtime_context; }

bool has_name(int32_t character) { return g_field_game_state->characters[character].name[0] != 0; }

// Sets the identity, drops the pending event and empties the list of scripts. The running script's
// state, the event argument and the flags are not touched: field_runtime_init has zeroed them
// before, and sets the party's flags after the call.
void clear_record(FieldActorRecord &record, uint8_t id, uint8_t selector) {
    record.id = id;
    record.selector = selector;
    record.event = FieldActorRecord::kNoEvent;
    std::fill(std::begin(record.scripts), std::end(record.scripts), FieldActorRecord::kNoScript);
}

// The weekday's name from the image's table; a weekday past the table's offsets names nothing.
const uint8_t *weekday_name(uint32_t weekday) {
    const uint8_t *table = g_field_weekday_names;
    const auto offset_at = [table](size_t i) { return static_cast<size_t>(table[2 * i] | table[2 * i + 1] << 8); };
    // The names start where the offsets end, so the first offset also tells how many offsets there
    // are: a first offset of 14 means 7 weekdays. It is capped at the table's size, which keeps
    // offset_at inside the array.
    const size_t entries = std::min(offset_at(0), sizeof g_field_weekday_names) / 2;
    if (weekday >= entries) {
        return kEmptyText;
    }
    const size_t offset = offset_at(weekday);
    // A weekday that has an entry can still hold an offset past the table, so the offset is
    // checked as well.
    return offset < sizeof g_field_weekday_names ? table + offset : kEmptyText;
}

// Lookup for indexes that come from the save: with a table of 8 entries, index 7 gives the last
// one and index 8 gives 0 instead of a read past the end.
template <typename Table>
uint8_t bounded(const Table &table, size_t index) {
    return index < std::size(table) ? table[index] : 0;
}

// Sends the common event with `argument` to the party and the scene's records alike, by record id.
// The count is a 16-bit field of `state`, so it is capped at the 16 records that exist.
void queue_on_records_in_use(int32_t argument) {
    FieldRuntimeContext &r = rt();
    const uint32_t count = std::min<uint32_t>(r.actor_count(), FieldRuntimeContext::kActorRecords);
    for (uint32_t i = 0; i < count; ++i) {
        field_queue_actor_event(r.actors[i].id, kEventCommon, argument);
    }
}

// Returns whether the runtime's frame goes on.
bool update_transition() {
    FieldRuntimeContext &r = rt();
    FieldTransition &t = r.transition;
    // Tested first because the finished bit outlives the call: field_leave_scene does not clear
    // it, so it is called again each update until field_runtime_init zeroes the transition or the
    // bit is cleared elsewhere.
    if (t.finished()) {
        field_leave_scene();
        return false;
    }
    if (!t.requested()) {
        return true;
    }
    // Later frames of the fade. The frame that finds the timer at 0 only marks the transition
    // finished, and the scene is left on the next one: a timer of 2 is seen as 2, 1 and 0, and the
    // fourth frame leaves.
    if (t.fade_started()) {
        if (r.fade_timer <= 0) {
            t.set_finished(true);
        }
        r.fade_timer -= 1;
        return true;
    }
    // First frame of a requested transition: the whole party goes under script control, whatever
    // the party mode is. The mode is not recorded, so field_end_party_script_control does not know
    // of it; update_main_script therefore gives nobody back while a transition is requested.
    for (int32_t key = 0; key < kPartyKeys; ++key) {
        field_set_actor_control_mode(key, kControlScript);
    }
    t.set_fade_started(true);
    // A timer of 255 is a request for no fade, not a length. It skips the disc seek, the screen
    // fade and the song fade, and the next frame leaves the scene.
    if (r.fade_timer == kFadeAtOnce) {
        t.set_finished(true);
        return true;
    }
    const uint32_t scene = t.scene_id();
    if (scene == FieldTransition::kWorldMap || scene == FieldTransition::kTitle) {
        kesh_quick_rooms_not_a_room_change();
    } else {
        // Starts the seek while the screen fades. Bit 15 of the scene id is not part of the
        // resource number, so 0x8005 seeks scene 5; field_leave_scene still passes on the full id.
        field_seek_scene_resource(static_cast<int32_t>(scene) & kSceneIdMask);
        r.fade_timer = kesh_quick_rooms_exit_fade(r.fade_timer);
    }
    field_set_fade_target(static_cast<int16_t>(r.fade_color.red()), static_cast<int16_t>(r.fade_color.green()),
                          static_cast<int16_t>(r.fade_color.blue()), static_cast<int16_t>(r.fade_timer));
    if (scene == FieldTransition::kWorldMap) {
        g_field_sound_bank_id = kNoSoundBank;
        // The song fades over the same span as the screen, at 4 ticks a frame: the default 16
        // frames give 64 ticks.
        kesh_sound_fade_song_volume(kMainSong, r.fade_timer * kSongFadeTicksPerFrame, 0);
    }
    // The countdown starts from one frame more than the fade, 17 for a fade of 16, as far as the
    // quick-rooms setting leaves it alone. It must follow the calls above, which need the fade's
    // own length.
    r.fade_timer = kesh_quick_rooms_exit_countdown(r.fade_timer + 1);
    // The scene can be left within this same frame. The result is still true, so the rest of the
    // frame's runtime work runs after field_leave_scene.
    if (kesh_quick_rooms_leave_now() != 0) {
        t.set_finished(true);
        field_leave_scene();
    }
    return true;
}

// Whole map units, x in the high half and z in the low half: x = 0x1234 and z = 0x5600 in 1/256
// units give 0x00120056. The masks keep a negative z from spilling into x.
uint32_t pack_map_position(const Vec3i &p) {
    return ((static_cast<uint32_t>(p.x >> 8) & 0xFFFF) << 16) | (static_cast<uint32_t>(p.z >> 8) & 0xFFFF);
}

void update_positions() {
    FieldRuntimeContext &r = rt();
    const SceneState &scene = field_scene_state();
    r.view_x() = -scene.camera_x;
    r.view_z() = -(scene.camera_y + scene.camera_z);
    // Cleared first, so that a leader without a position leaves 0, 0 here and not the place of an
    // earlier frame. update_trigger_regions reads these two values next.
    g_field_player_map_position[0] = 0;
    g_field_player_map_position[1] = 0;
    for (int32_t key = 0; key < kPartyKeys; ++key) {
        Vec3i p{};
        if (field_get_actor_position(key, &p) < 0) {
            // Scripts read this word; -1 tells them that the member has no position.
            r.actor_position(static_cast<size_t>(key)) = -1;
            continue;
        }
        r.actor_position(static_cast<size_t>(key)) = static_cast<int32_t>(pack_map_position(p));
        if (key == 0) {
            g_field_player_map_position[0] = static_cast<uint16_t>(p.x >> 8);
            g_field_player_map_position[1] = static_cast<uint16_t>(p.z >> 8);
        }
    }
}

// Only the first 32 regions of a table have a bit, so the ones after them never fire: they could not be
// fired only once.
void update_trigger_regions() {
    FieldRuntimeContext &r = rt();
    const FieldTriggerTable *table = r.trigger_table;
    if (table == nullptr) {
        return;
    }
    const uint32_t x = g_field_player_map_position[0];
    const uint32_t z = g_field_player_map_position[1];
    const uint32_t count = std::min<uint32_t>(table->count, kRegionBits);
    // Bit i stands for region i. The word is one of those scripts address, so it outlives a scene
    // unless it is reset, which field_runtime_init does.
    auto fired = static_cast<uint32_t>(r.triggered_regions());
    for (uint32_t i = 0; i < count; ++i) {
        const FieldTriggerRegion &region = table->regions[i];
        if ((fired >> i & 1) || x < region.min_x || x > region.max_x || z < region.min_z || z > region.max_z) {
            continue;
        }
        // Marked before the command is tried, so the region is spent even when the interaction is
        // refused or the battle is switched off. With regions 0 and 2 already fired, region 3
        // turns 0x5 into 0xD.
        r.triggered_regions() = static_cast<int32_t>(fired | 1u << i);
        if (region.command & FieldTriggerRegion::kMainScriptBit) {
            field_start_interaction(0, region.command);
            // With regular battles switched off, a group that has a boss still starts its battle.
            kesh_quick_rooms_walked_in();
        } else if (!kesh_native_switch(KESH_SWITCH_NO_REGULAR_BATTLES) || field_group_has_boss(region.command)) {
            field_battle_start(region.command);
        }
        // At most one region fires a frame. Where regions overlap the lowest index goes first, and
        // the next one follows on a later frame if the leader still stands in it.
        return;
    }
}

// The depth is checked before it is used as an index: a negative depth, or one past the frames,
// means that no script is held.
bool holds_script(const FieldScriptState &state) {
    return state.depth >= 0 && state.depth < FieldScriptState::kFrames && state.frames[state.depth].pc != nullptr;
}

void update_main_script() {
    FieldRuntimeContext &r = rt();
    if (holds_script(r.script)) {
        field_script_run(&r.script);
    } else if (g_field_interaction_active != 0) {
        // Reached once the script has let go of its last frame. While a transition is requested or
        // the lock variable is set, the interaction stays active, so the records get this event
        // again on each frame until the party is given back.
        queue_on_records_in_use(kMainScriptFinished);
        if (!r.transition.requested() && field_get_script_var(0, kInteractionLockVar) == 0) {
            field_end_party_script_control();
        }
    } else if (r.talking() && field_text_get_status(0) == kTextClosed) {
        queue_on_records_in_use(kTalkClosed);
        // Cleared at once so that the closing of the talk window is reported a single time.
        r.set_talking(false);
    }
}

// Record 128 gets event 14 after each event record's turn, so twice a frame, and record 129 never.
void update_event_records() {
    FieldRuntimeContext &r = rt();
    for (size_t i = 0; i < std::size(r.events); ++i) {
        FieldActorRecord &record = r.events[i];
        if (holds_script(record.script)) {
            field_script_run(&record.script);
        }
        field_run_actor_event(kEventIds[i], record.event, record.event_argument);
        record.event = FieldActorRecord::kNoEvent;
        field_run_actor_event(kEventIds[0], kEventEveryFrame, 0);
        record.event = FieldActorRecord::kNoEvent;
    }
}

}  // namespace

void field_init_script_variables() {
    SavedGameLayout &save = *g_field_game_state;
    // A one-time request from the save: the flag is cleared here, so later scenes keep the words
    // and the random value (0 to 255) until it is set again.
    if (save.control.reset_words()) {
        save.control.set_reset_words(false);
        std::fill(save.words, save.words + kResetWords, 0);
        field_set_script_var(0, kRandomVar, kesh_native_rand() & 0xFF);
    }
    // Only ever raised here: with fewer than 18 lands the variable keeps the value it had.
    if (save.control.placed_land_count() >= kManyLands) {
        field_set_script_var(0, kManyLandsVar, 1);
    }
    field_set_script_var(0, kWeekdayVar, static_cast<int32_t>(save.control.weekday()));
    // The land and its levels come from the save: a land past the lands, or a level past the table, gives 0.
    const uint16_t land = g_current_land;
    // Variable k lies 4 past the one before it, so the third level (k = 2) goes to 0x4308. Both
    // the land and the level are checked before they index a table.
    for (size_t k = 0; k < std::size(FieldLandRecord{}.levels); ++k) {
        const uint8_t level =
            land < SavedGameLayout::kLands ? bounded(g_field_element_level_by_land_level, save.lands[land].levels[k]) : 0;
        field_set_script_var(0, kElementLevelVars + kElementLevelVarStep * k, level);
    }
    field_set_script_var(0, kLandDistanceVar, field_get_land_distance(land));
    field_set_script_var(0, kCurrentLandVar, land);
    for (int32_t character = 1; character < kPartyKeys; ++character) {
        if (has_name(character) && field_get_script_var(0, kPartyIdVars[character]) == kUnsetPartyId) {
            record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, kPartyIdDiagCode, character, 0);
        }
    }
}

void field_runtime_init() {
    FieldRuntimeContext &r = rt();
    field_bind_saved_game_context();
    // Clears everything from `state` to the end of the context, 4528 - 1024 = 3504 bytes. The
    // script words before it are spared, and all setup below has to come after this, or it would
    // be wiped.
    auto *from_state = reinterpret_cast<uint8_t *>(&r.state);
    std::memset(from_state, 0, sizeof r - offsetof(FieldRuntimeContext, state));
    // The fired regions are those of this scene: a new scene's regions may all fire again.
    r.triggered_regions() = 0;

    r.fade_timer = kExitFadeFrames;
    r.scene_entry = kNoEntry;
    r.fade_color.word &= ~(FieldExitFadeColor::kRedMask | FieldExitFadeColor::kGreenMask | FieldExitFadeColor::kBlueMask);

    const SavedGameLayout &save = *g_field_game_state;
    for (int32_t i = 0; i < kPartyKeys; ++i) {
        // The slot points into the saved game itself, so it relies on the save staying where it
        // is.
        field_set_text_macro(kPartyNameSlots[i], save.characters[i].name, kNameLimit);
    }
    field_set_text_macro(kWeekdaySlot, weekday_name(save.control.weekday()), kWeekdayLimit);

    for (int32_t i = 0; i < kPartyKeys; ++i) {
        FieldActorRecord &record = r.actors[i];
        clear_record(record, static_cast<uint8_t>(i), static_cast<uint8_t>(kPartySelectorBase + i));
        record.set_spawned(false);
        record.set_script_only(false);
        // field_update_actor_record passes over a record that is not active.
        record.set_active(true);
    }
    // The count was zeroed above, so it becomes 3 and the scene's records follow the party's.
    r.set_actor_count(r.actor_count() + kPartyKeys);
    for (int32_t n = 0; n < FieldRuntimeContext::kActorRecords; ++n) {
        // All 16 records get a base, in use or not: 48, 49 and 56 for the party, then 127 for
        // record 3 down to 115 for record 15, so no two records share one.
        r.actors[n].script.set_local_base(n < kPartyKeys ? kPartyLocalBases[n] : kSceneLocalBaseTop - n);
    }
    r.local_variable_base() = kFirstLocalVariable;
    for (size_t i = 0; i < std::size(r.events); ++i) {
        clear_record(r.events[i], static_cast<uint8_t>(kEventIds[i]), FieldActorRecord::kNoEvent);
    }
    field_init_script_variables();
}

// The order matters: positions come before the trigger regions that read them, and the regions
// before the main script, so a script started by a region can run in the same frame. When a
// finished transition leaves the scene, the rest is skipped and the frame is not counted.
void field_runtime_update() {
    FieldRuntimeContext &r = rt();
    if (!update_transition()) {
        return;
    }
    update_positions();
    update_trigger_regions();
    update_main_script();
    update_event_records();
    if (r.battle_active()) {
        field_tick_battle_status();
    }
    r.frame_count() += 1;
}

void field_leave_scene() {
    FieldRuntimeContext &r = rt();
    // Lifts the lock on every way out, so that it does not hold back the party's return in the
    // next scene.
    field_set_script_var(0, kInteractionLockVar, 0);
    const uint32_t scene = r.transition.scene_id();
    if (scene == FieldTransition::kWorldMap) {
        r.scene_entry = FieldTransition::kWorldMap;
        g_pending_game_state = kWorldMapGameState;
        g_field_secondary_music_id = kNoSecondaryMusic;
        g_field_sound_bank_id = kNoSoundBank;
        if (field_get_script_var(0, kStayInFieldVar) != 0) {
            // The field stays: the transition is still finished, so the next frame changes to scene 1.
            g_pending_game_state = 0;
            r.transition.set_scene_id(kWorldMapFallbackScene);
            r.scene_entry = 0;
        }
    } else if (scene == FieldTransition::kTitle) {
        g_pending_game_state = kTitleGameState;
        r.scene_entry = FieldTransition::kWorldMap;
        g_field_secondary_music_id = kNoSecondaryMusic;
        g_field_sound_bank_id = kNoSoundBank;
    } else {
        field_set_scene_parameters(static_cast<int32_t>(scene), static_cast<int32_t>(r.transition.object_id()),
                                   static_cast<int32_t>(r.transition.spawn_id()), r.scene_entry, r.scene_argument1,
                                   r.scene_argument2);
    }
}

// Order of a record's frame: pending event, view event, every-frame event, then its script, or the
// idle event when it holds none. The script is tested last, so one that is started by those events
// runs in the same frame.
void field_update_actor_record(int32_t actor_id) {
    FieldActorRecord *record = field_find_actor_record(actor_id);
    if (record == nullptr || !record->active()) {
        return;
    }
    if (record->event != FieldActorRecord::kNoEvent) {
        field_run_actor_event(actor_id, record->event, record->event_argument);
        record->event = FieldActorRecord::kNoEvent;
    }
    // Such a record gets its pending event and nothing else here.
    if (record->script_only()) {
        return;
    }
    FieldRuntimeContext &r = rt();
    Vec3i p{};
    if (field_get_actor_position(actor_id, &p) < 0) {
        // A record without a position is tested as if it stood at the origin.
        p = Vec3i{};
    }
    const auto x = static_cast<uint32_t>(p.x);
    const auto z = static_cast<uint32_t>(p.z);
    const auto vx = static_cast<uint32_t>(r.view_x());
    const auto vz = static_cast<uint32_t>(r.view_z());
    // The edges are outside: with a view x of 1000, a record is in view from 1001 to 1319.
    const bool in_view = vx < x && x < vx + kViewWidth && vz < z && z < vz + kViewDepth;
    field_run_actor_event(actor_id, in_view ? kEventInView : kEventOutOfView, 0);
    field_run_actor_event(actor_id, kEventEveryFrame, 0);
    if (holds_script(record->script)) {
        field_script_run(&record->script);
    } else {
        field_run_actor_event(actor_id, kEventIdle, 0);
    }
}

// Slots without a name are skipped. The interaction becomes active even in mode 0, where no member
// changes hands, and the mode is kept in two bits for field_end_party_script_control to undo.
void field_begin_party_script_control(int32_t mode) {
    for (int32_t i = 0; i < kPartyKeys; ++i) {
        if (!has_name(i)) {
            continue;
        }
        if (mode == 1 || mode == 3 || (mode == 2 && g_field_game_state->characters[i].info.pad_controlled())) {
            field_set_actor_control_mode(i, kControlScript);
        }
    }
    g_field_interaction_active = 1;
    rt().set_party_mode(static_cast<uint32_t>(mode) & 3);
}

// Undoes the hand-over by the stored mode. A member goes back to the pad or to following by the
// saved pad flag, not by the control it had before. In mode 0 no member is touched, and only the
// interaction ends.
void field_end_party_script_control() {
    FieldRuntimeContext &r = rt();
    const uint32_t mode = r.party_mode();
    for (int32_t i = 0; i < kPartyKeys && mode != 0; ++i) {
        const bool pad = g_field_game_state->characters[i].info.pad_controlled();
        // In mode 2 the other members were not handed over, so their control and scripts are left
        // alone.
        if (mode == 2 && !pad) {
            continue;
        }
        field_set_actor_control_mode(i, pad ? kControlPad : kControlFollow);
        field_stop_actor_script(i, 0);
    }
    r.set_party_mode(0);
    g_field_interaction_active = 0;
}

const uint8_t *field_set_text_macro(int32_t slot, const uint8_t *text, uint8_t character_limit) {
    // Resolved before the slot is checked, so a call with a slot outside 0 to 15 stores nothing
    // but still returns the text to show.
    const uint8_t *named = kesh_native_text_item_name(text);
    if (slot >= 0 && slot < kTextMacroSlots) {
        g_field_text_macros[slot].text = named;
        // The limit belongs to the text that was passed in. When another text takes its place, the
        // slot has no limit: a name limited to 21 characters gets 255 instead.
        g_field_text_macros[slot].character_limit = named == text ? character_limit : FieldTextMacro::kNoLimit;
    }
    return named;
}
