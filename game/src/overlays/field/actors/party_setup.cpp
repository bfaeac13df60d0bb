// The party's actor set-up, party changes and portraits.
#include "game/src/overlays/field/actors/party_setup.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/record_views.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/field/quick_rooms.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Builds the party's actors at scene start, and lets members join, leave and be reloaded while the
// scene runs. Player records say who is active and as what; from them come the sprite sheet, the
// portrait and the script page, and the record remembers which sheet and portrait were last loaded
// so that unchanged ones can be kept. Members 0 to 2 use the same index for record, actor and
// resource entry. A sheet has to be in its entry before the actor record is set up from it, and
// the control mode is chosen after that. Routes and portraits are refreshed once the actors are in
// place.
constexpr int32_t kOffMap = -327680;
// Only this much of the resource buffer is copied at scene start, so a sheet reaching beyond it is
// loaded again instead of reused.
constexpr size_t kSavedSheetBytes = 65536;
constexpr uint32_t kPartyEntryLoadBitsCleared = 9;  // entries 0-8 lose their loaded bit
constexpr uint8_t kHeroPalette = 10;                 // a copy of the hero as the partner
constexpr uint8_t kFirstGolemId = 65;
constexpr uint32_t kModeDriverBits = 0x1FE;  // control mode bits 1-8
constexpr int kPortraits = 3;
constexpr int32_t kPartnerPortraitBase = 2;
constexpr int32_t kThirdPortraitBase = 14;
constexpr int32_t kPartnerScriptPages = 2615;
constexpr int32_t kThirdScriptPages = 2715;
constexpr int32_t kPartnerPage = 1;
constexpr int32_t kThirdPage = 2;
constexpr uint8_t kHeroKind = 0;
constexpr uint8_t kPartnerKind = 1;
constexpr int32_t kSourceOrigin = -1;
constexpr int32_t kSourceHeroCopy = -2;
constexpr int kLastGolem = 2;
constexpr int kCounterSlot = 79;
constexpr uint32_t kMarkerBit = 0x8000;
// The walk-in marker footprint: width, depth and height tolerance in map units.
constexpr FieldCollisionQuery kMarkerFootprint = {0, 0, 0, 8, 5, 16};

// The object part every object starts a scene with: 72 bytes in the console's layout.
constexpr uint8_t kPartTemplate[sizeof(FieldObjectPart)] = {
    0x00, 0x00, 0x00, 0x02,  0x00, 0x08, 0x40, 0x00,  1, 255, 0, 0,  0, 8, 128, 128,
    128, 255, 0, 0,          0x20, 0x00, 0x14, 0x00,  0x00, 0x01, 0, 0,  0, 0, 0, 0,
    0x00, 0x00, 0x00, 0x08,  8, 8, 16, 0,             0x00, 0x00, 0x00, 0x02,  0, 0, 64, 0,
    0, 0, 0, 64,             0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
};
constexpr uint8_t kTimerModeScale = 48;

FieldCharacterRecord &character(int member) { return g_field_game_state->characters[member]; }

// The character record in the saved game, not the player record, decides whether a member is
// steered by the pad or follows.
uint32_t driver_mode(int member) {
    return character(member).info.pad_controlled() ? FIELD_ACTOR_MODE_PAD : FIELD_ACTOR_MODE_FOLLOWER;
}

// Goes by character kind, not by member number. A copy of the hero in the partner's place has kind
// 0, so it gets a hero sheet chosen by its own record's appearance bit, and its character id plays
// no part.
int32_t normal_sheet(const FieldPlayerRecord &record) {
    if (record.character_kind == kHeroKind) {
        return record.head.alt_appearance() ? kFieldHeroAltSheet : kFieldHeroSheet;
    }
    return (record.character_kind == kPartnerKind ? kFieldPartnerSheets : kFieldThirdSheets) + record.character_id;
}

// Hero sheets are picked by weapon type; the other two kinds have one weapon sheet per character
// id.
int32_t weapon_sheet(const FieldPlayerRecord &record) {
    if (record.character_kind == kHeroKind) {
        return (record.head.alt_appearance() ? kFieldHeroAltWeaponSheets : kFieldHeroWeaponSheets) + record.head.weapon_type;
    }
    return (record.character_kind == kPartnerKind ? kFieldPartnerWeaponSheets : kFieldThirdWeaponSheets) + record.character_id;
}

void set_active(FieldPlayerRecord &record, bool on) {
    record.head.flags = static_cast<uint8_t>(on ? record.head.flags | FieldPlayerHead::kActiveBit
                                                : record.head.flags & ~FieldPlayerHead::kActiveBit);
}

// The entry's start and end must already be those of the new sheet, since the animation data is
// looked up between them.
void restart_sprite(FieldActor &actor, const FieldResourceEntry &entry) {
    actor.animation_frame = 0;
    actor.control.set_play_once(false);
    actor.frame_data = field_begin_actor_animation_forward(&actor, {entry.start, entry.end});
}

// The entry's bytes as the previous scene left them, when they lie in the saved copy.
std::span<const uint8_t> saved_bytes(const std::vector<uint8_t> &saved, const FieldResourceEntry &entry) {
    // The entry still points into the live buffer, so its distance from the buffer's start is used
    // as the offset into the copy. An entry from 100 to 400 bytes past the start gives the 300
    // bytes at offset 100 of the copy.
    const uint8_t *base = g_field_resource_buffer;
    if (entry.start == nullptr || entry.start < base || entry.end < entry.start ||
        entry.end > base + saved.size()) {
        return {};
    }
    return {saved.data() + (entry.start - base), static_cast<size_t>(entry.end - entry.start)};
}

// Member i's sheet from the previous scene's copy, or false when it cannot be placed at the cursor.
bool reuse_sheet(int i, const std::vector<uint8_t> &saved) {
    FieldResourceEntry &entry = g_field_resource_entries[i];
    const std::span<const uint8_t> bytes = saved_bytes(saved, entry);
    // Relies on the cursor not being past the buffer's end; the difference would otherwise wrap to
    // a huge size.
    const size_t room = static_cast<size_t>(g_field_resource_buffer + kFieldResourceBufferBytes - g_field_resource_cursor);
    if (bytes.data() == nullptr || bytes.size() > room) {
        return false;
    }
    // Reads from the copy, because sheets placed earlier in this pass may already cover the old
    // position in the buffer.
    std::memcpy(g_field_resource_cursor, bytes.data(), bytes.size());
    entry.start = g_field_resource_cursor;
    entry.end = g_field_resource_cursor + bytes.size();
    g_field_resource_cursor = entry.end;
    entry.slot_index = static_cast<uint8_t>(i);
    // The sheet is marked loaded again, and the mark for actions is dropped.
    entry.flags = (entry.flags & ~FieldResourceEntry::kHasActionsBit) | FieldResourceEntry::kLoadedBit;
    restart_sprite(g_field_actors[i], entry);
    return true;
}

void set_up_member(int i, const std::vector<uint8_t> &saved) {
    FieldPlayerRecord &record = g_field_player_records[i];
    const bool scene_mode = g_field_scene_mode_bit != 0;
    // Only the third member starts with its weapon sheet in scene mode; the first two begin with
    // the normal one.
    const bool weapon_set = scene_mode && i == 2;
    const int32_t sheet = weapon_set ? weapon_sheet(g_field_player_records[2]) : normal_sheet(record);
    // A sheet is taken from the copy only when the record names the same one. If it differs, or
    // cannot be placed, it is loaded anew and the record updated.
    if (sheet != record.resource_id || !reuse_sheet(i, saved)) {
        record.resource_id = static_cast<uint16_t>(sheet);
        field_load_actor_resource_slot(i, i, sheet, weapon_set ? 1 : 0);
    }
    field_initialize_actor_record(i, i);
    // Has to follow field_initialize_actor_record, which puts the actor in command mode.
    g_field_actors[i].control.set_mode(driver_mode(i));
    if (scene_mode && i < 2) {
        field_load_weapon_sfx_table(i, record.head.weapon_type);
    }
}

// The wanted portrait of each member.
struct Portraits {
    int32_t wanted[kPortraits];
};

// Portraits 0 and 1 are the hero's two appearances, partners start at 2 and third members at 14. A
// partner with id 3 wants portrait 5, a third member with id 65 wants 79, and a hero copy in the
// partner's place wants 0 or 1.
Portraits wanted_portraits() {
    const FieldPlayerRecord &hero = g_field_player_records[0];
    const FieldPlayerRecord &partner = g_field_player_records[1];
    const FieldPlayerRecord &third = g_field_player_records[2];
    return {{hero.head.alt_appearance() ? 1 : 0,
             partner.character_kind != 0 ? partner.character_id + kPartnerPortraitBase : (partner.head.alt_appearance() ? 1 : 0),
             third.character_id + kThirdPortraitBase}};
}

// Where portrait n lies in the portraits' resource, or -1 when its entry or bytes lie outside it.
int64_t portrait_offset(std::span<const uint8_t> resource, int32_t n) {
    // The first word is skipped, so the offset of portrait n is word n + 1: for portrait 2 it lies
    // at byte 12.
    const size_t entry = 4 * (static_cast<size_t>(n) + 1);
    if (n < 0 || entry + 4 > resource.size()) {
        return -1;
    }
    const uint32_t offset = kesh::le::read_u32(resource.data() + entry);
    // The offset is compared with the size first, so that the subtraction cannot wrap; then a
    // whole portrait must fit behind it.
    return offset <= resource.size() && resource.size() - offset >= sizeof(FieldPortrait) ? static_cast<int64_t>(offset) : -1;
}

void load_portraits(const Portraits &p) {
    const std::span<const uint8_t> resource = field_read_package_now(CD_RES_FIELD_PORTRAITS);
    int64_t offsets[kPortraits];
    // All three offsets are checked before anything is copied. A failure therefore leaves pictures
    // and stored indexes as they were, and the next field_refresh_actor_portraits still sees a
    // difference and tries again.
    for (int i = 0; i < kPortraits; ++i) {
        offsets[i] = portrait_offset(resource, p.wanted[i]);
        if (offsets[i] < 0) {
            // The party keeps the portraits it had.
            kesh_native_diag("party portraits: portrait %d is not in the portraits' resource; the old portraits stay",
                             p.wanted[i]);
            // The third argument tells an empty resource (1) from one without this portrait (2).
            record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_PORTRAITS, resource.empty() ? 1 : 2, p.wanted[i]);
            return;
        }
    }
    for (int i = 0; i < kPortraits; ++i) {
        std::memcpy(g_field_party_portraits + i * sizeof(FieldPortrait), resource.data() + offsets[i], sizeof(FieldPortrait));
        g_field_player_records[i].portrait_index = static_cast<uint8_t>(p.wanted[i]);
    }
    const FieldPlayerRecord &partner = g_field_player_records[1];
    // A hero copy shares the hero's picture, so its portrait receives a palette of its own, by
    // appearance.
    if (partner.character_kind == 0) {
        field_copy_portrait_palette(g_field_party_portraits + sizeof(FieldPortrait), partner.head.alt_appearance() ? 1 : 0);
    }
    const SavedGameLayout &game = *g_field_game_state;
    // The golem's colours are taken from its own record. The range test keeps the index within 0
    // to 2, also when no golem has joined and the number is negative.
    if (game.characters[2].occupied() && game.characters[2].info.type() == FieldCharacterRecord::kTypeGolem &&
        game.joined_golem >= 0 && game.joined_golem <= kLastGolem) {
        field_copy_golem_portrait_palette(g_field_party_portraits + 2 * sizeof(FieldPortrait),
                                          game.golem_records[game.joined_golem].palette);
    }
}

void load_party_script_page(int member) {
    const FieldPlayerRecord &record = g_field_player_records[member];
    // A hero copy has no pages by id and uses the first of the partner's range; a partner with id
    // 3 uses 2615 + 3 = 2618.
    if (member == 1) {
        field_load_party_script_page(kPartnerPage, kPartnerScriptPages + (record.character_kind != 0 ? record.character_id : 0));
    } else {
        field_load_party_script_page(kThirdPage, kThirdScriptPages + record.character_id);
    }
}

}  // namespace

void field_initialize_actor_system() {
    g_field_text_session_active = 0;
    g_field_menu_locked = 0;
    // Every actor is first made absent and put 1280 map units off along x, so that those not set
    // up below are neither present nor near the playing area.
    for (FieldActor &actor : g_field_actors) {
        actor.presence = FieldActor::kAbsent;
        actor.x = kOffMap;
        actor.y = 0;
        actor.z = 0;
    }
    // The party's previous sheets, kept apart while the buffer is refilled.
    const std::vector<uint8_t> saved(g_field_resource_buffer, g_field_resource_buffer + kSavedSheetBytes);
    // Only the loaded bit goes. The entries keep their start and end, which saved_bytes needs to
    // find the old sheets in the copy.
    for (uint32_t i = 0; i < kPartyEntryLoadBitsCleared; ++i) {
        g_field_resource_entries[i].flags &= ~FieldResourceEntry::kLoadedBit;
    }
    g_field_loaded_actor_count = 0;
    // The buffer is filled again from its start, so the copy above must be taken before this.
    g_field_resource_cursor = g_field_resource_buffer;
    for (int i = 0; i < kFieldPartyMembers; ++i) {
        if (g_field_player_records[i].head.active()) {
            ++g_field_loaded_actor_count;
            set_up_member(i, saved);
        }
    }
    // The hero's parameters are applied unconditionally, the partner's only when it is active.
    field_apply_weapon_action_params(0);
    if (g_field_player_records[1].head.active()) {
        field_apply_weapon_action_params(1);
    }

    g_field_object_default_animation.hit_test_mode = 0;
    // Ties object i to sprite slot kFieldObjectSpriteSlot + i, the number
    // field_initialize_actor_record writes as the actor's owner. Parts are separate, but the
    // default animation is one object shared by all of them.
    for (int i = 0; i < kFieldActors; ++i) {
        FieldActorSlot &slot = g_field_actor_slots[kFieldObjectSpriteSlot + i];
        slot.parts = &g_field_object_parts[i];
        slot.animation = &g_field_object_default_animation;
    }
    field_initialize_actor_parts(0);
    field_restore_default_action_animation_mappings();
    for (auto &track : g_field_actor_slots[kCounterSlot].track_counters) {
        std::fill(std::begin(track), std::end(track), 0);
    }
    // Comes last because it compares the finished records with the portraits held, and loads only
    // on a difference.
    field_refresh_actor_portraits();
}

void field_reset_actor_resource_slots() {
    for (FieldPlayerRecord &record : g_field_player_records) {
        // Forgets the loaded sheet and portrait, so neither is taken for current later on. The
        // hero keeps its active bit; the other two lose theirs.
        record.resource_id = 0;
        record.portrait_index = kFieldNoPortrait;
    }
    g_field_player_records[0].head.flags &= static_cast<uint8_t>(~FieldPlayerHead::kAltAppearanceBit);
    set_active(g_field_player_records[1], false);
    set_active(g_field_player_records[2], false);
}

// The first argument is not used: the record alone, with `weapon_set`, determines the sheet.
int32_t field_get_actor_resource_id(int32_t, const FieldPlayerRecord *record, int32_t weapon_set) {
    return weapon_set != 0 ? weapon_sheet(*record) : normal_sheet(*record);
}

void field_initialize_actor_record(int32_t index, int32_t entry) {
    FieldActor *actor = kesh_native_field_actor_for_write(index);
    FieldObjectState *object = kesh_native_field_object_state_for_write(index);
    *actor = {};
    object->collision_node = reinterpret_cast<void *>(kFieldNoCollisionNode);
    object->collision_flags = 0;
    object->interaction_kind = 0;
    // Clears just these two bits; the rest of the contact word survives the set-up.
    object->contact.word &= ~(FieldContactWord::kActionPendingBit | FieldContactWord::kTargetedBit);

    actor->owner_slot = static_cast<uint8_t>(kFieldObjectSpriteSlot + index);
    actor->object_index = static_cast<uint8_t>(index);
    actor->script_index = FieldActor::kNoScript;
    actor->x = kOffMap;
    actor->control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    // The entry's slot number is read here, so its sheet must be loaded before this call. An entry
    // outside the table gives texture slot 0.
    actor->texture_slot = entry >= 0 && entry < kFieldResourceEntries ? g_field_resource_entries[entry].slot_index : 0;
    actor->resource_index = static_cast<uint8_t>(entry);
    // Starts at 1, not 0, as the frame timer is also used as a divisor.
    actor->frame_timer = 1;
    // On the PlayStation a tint of 128 leaves texture colours unchanged.
    actor->tint_red = actor->tint_green = actor->tint_blue = 128;
    if (index == 1 && g_field_player_records[1].character_kind == kHeroKind) {
        actor->control.word = with_word_field(actor->control.word, FieldActorControl::kPaletteMask, kHeroPalette);
    } else if (index == 2 && g_field_player_records[2].character_id >= kFirstGolemId) {
        // Maps joined golem 0, 1 and 2 to colours 1, 2 and 3, while -1 becomes 0.
        actor->control.set_golem_color(static_cast<uint32_t>(g_field_game_state->joined_golem + 1) & 3);
    }
    kesh_native_field_actor_commit(index, actor);
    kesh_native_field_object_state_commit(index, object);
}

void field_initialize_actor_part(int32_t index, int32_t timer_mode) {
    if (index < 0 || index >= kFieldActors) {
        return;
    }
    FieldObjectPart &part = g_field_object_parts[index];
    // Overwrites the whole part, so anything the previous scene set in it is gone. The scale is
    // changed afterwards, or the template would undo it.
    std::memcpy(static_cast<void *>(&part), kPartTemplate, sizeof part);
    if (timer_mode != 0) {
        part.scale_xz = part.scale_y = kTimerModeScale;
    }
}

void field_initialize_actor_parts(int32_t timer_mode) {
    for (int i = 0; i < kFieldActors; ++i) {
        field_initialize_actor_part(i, timer_mode);
    }
}

// Returns 1 when the member has joined, 0 when the number is not 1 or 2 after adding one or the
// member is already active, and -1 when `source` names no actor. These refusals come before any
// change, so the party is then as it was.
int32_t field_activate_actor_resource_slot(int32_t source, int32_t variant, int32_t member_minus_one) {
    const int m = member_minus_one + 1;
    if (m != 1 && m != 2) {
        return 0;
    }
    FieldPlayerRecord &record = g_field_player_records[m];
    if (record.head.active()) {
        return 0;
    }
    FieldActor *source_actor = nullptr;
    if (source >= 0) {
        source_actor = field_lookup_actor(source);
        if (field_is_no_actor(source_actor)) {
            return -1;
        }
    }
    set_active(record, true);
    // For other sources the kind equals the member number, which the script page step near the end
    // makes use of.
    record.character_kind = source == kSourceHeroCopy ? kHeroKind : static_cast<uint8_t>(m);
    record.character_id = static_cast<uint8_t>(variant);
    const int32_t sheet = normal_sheet(record);
    record.resource_id = static_cast<uint16_t>(sheet);

    // Loading comes first: the record set-up reads the entry's slot number, and restart_sprite
    // later needs its start and end.
    field_load_actor_resource_slot(m, m, sheet, 0);
    field_initialize_actor_record(m, m);
    FieldActor &actor = g_field_actors[m];
    actor.control.set_mode(driver_mode(m));
    // A golem colour remains only on a third member whose id is 65 or more; otherwise mode bits 1
    // to 8 are cleared along with the colour.
    if (variant < kFirstGolemId || m == 1) {
        actor.control.word &= ~kModeDriverBits;
        actor.control.set_golem_color(0);
    } else {
        actor.control.set_golem_color(static_cast<uint32_t>(g_field_game_state->joined_golem + 1) & 3);
    }

    const FieldActor &hero = g_field_actors[0];
    if (source == kSourceHeroCopy) {
        actor.x = hero.x;
        actor.y = hero.y;
        actor.z = hero.z;
        // The hero's 256 directions are reduced to eight offsets: direction 80 takes offset 80 /
        // 32 = 2. The copy starts on the hero and is then moved by that offset, so the two do not
        // stay on one spot.
        const FieldDirectionOffset offset = g_field_direction_offsets[hero.direction / 32];
        const Vec3i motion = {offset.dx, 0, offset.dz};
        field_move_actor_position(&actor, &motion);
        actor.animation = 0;
    } else if (source_actor != nullptr) {
        actor.x = source_actor->x;
        actor.y = source_actor->y;
        actor.z = source_actor->z;
        // The new member takes over the position of the actor it came from, and that one is
        // removed, so the character does not appear twice.
        source_actor->presence = FieldActor::kAbsent;
        --g_field_loaded_actor_count;
    } else {
        actor.x = actor.y = actor.z = 0;
        actor.animation = 0;
    }

    actor.presence = 0;
    actor.command = FIELD_ACTOR_COMMAND_NONE;
    actor.script_busy = 0;
    actor.script_index = FieldActor::kNoScript;
    restart_sprite(actor, g_field_resource_entries[m]);

    field_rebuild_party_actions(0);
    field_refresh_actor_portraits();
    if (m == 1 && g_field_scene_mode_bit != 0) {
        field_load_weapon_sfx_table(1, record.head.weapon_type);
    }
    // Needs the new actor's position and presence, which is why it comes after both are set: it
    // tests whether the followers stand on their recorded cells and samples new routes if not.
    field_refresh_party_routes();
    field_set_party_palettes();
    // A hero copy has kind 0 and skips both the page and the weapon parameters.
    if (record.character_kind == 2 || record.character_kind == 1) {
        load_party_script_page(record.character_kind);
        if (record.character_kind == 1) {
            field_apply_weapon_action_params(1);
        }
    }
    return 1;
}

void field_release_actor_resource_slot(int32_t member_minus_one) {
    const int m = member_minus_one + 1;
    // An inactive member is left alone, so a second release does nothing.
    if ((m != 1 && m != 2) || !g_field_player_records[m].head.active()) {
        return;
    }
    FieldPlayerRecord &record = g_field_player_records[m];
    // With no portrait recorded, a member joining here later counts as changed and has its picture
    // loaded.
    record.portrait_index = kFieldNoPortrait;
    set_active(record, false);
    g_field_actors[m].presence = FieldActor::kAbsent;
    field_release_resource_entry(m);
    g_field_resource_entries[m].flags &= ~FieldResourceEntry::kLoadedBit;
}

void field_finish_party_slot_reload(int32_t member) {
    if (member != 0 && member != 1) {
        return;
    }
    field_install_party_reload(0, member);
    // While a reload is still pending the rest waits, so modes, routes and the end of the battle
    // are handled only when nothing remains to be installed.
    if (field_party_reload_pending() != 0) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (g_field_player_records[i].head.active()) {
            // Only the first two members are given back their pad or follower mode here.
            g_field_actors[i].control.set_mode(driver_mode(i));
        }
    }
    field_refresh_party_routes();
    field_battle_end();
    field_reset_actor_resources();
    field_reset_battle_entry();
}

void field_refresh_actor_portraits() {
    const Portraits p = wanted_portraits();
    // Both differences are noted before load_portraits, which overwrites the stored indexes they
    // are based on.
    const bool partner_changed = p.wanted[1] != g_field_player_records[1].portrait_index;
    const bool third_changed = p.wanted[2] != g_field_player_records[2].portrait_index;
    if (p.wanted[0] != g_field_player_records[0].portrait_index || partner_changed || third_changed) {
        if (partner_changed) {
            load_party_script_page(1);
        }
        if (third_changed) {
            load_party_script_page(2);
        }
        // One changed portrait is enough to load all three again.
        load_portraits(p);
    }
    // Runs on each call, even when no portrait has changed.
    field_reset_actor_resources();
}

void field_check_marker_contact(FieldActor *player) {
    // Actor 0's command is what counts, whichever actor is passed in. While it is busy the latch
    // keeps its value.
    if (g_field_actors[0].command != FIELD_ACTOR_COMMAND_NONE) {
        return;
    }
    FieldCollisionQuery query = kMarkerFootprint;
    query.x = player->x;
    query.y = player->y;
    query.z = player->z;
    const int32_t marker = field_collision_hit_markers(&query);
    // A pending scene request counts as no contact, and so also clears the latch below.
    const bool fires = marker != -1 && g_field_scene_request_pending == 0;
    if (fires && g_field_scene_contact_latched == 0) {
        // The high bit is added to the marker's number, so marker 5 starts interaction 0x8005.
        field_start_interaction(0, static_cast<int32_t>(static_cast<uint32_t>(marker) | kMarkerBit));
        kesh_quick_rooms_walked_in();
    }
    // Holds the contact while the player stays on a marker, so it fires once on entering. Stepping
    // off clears the latch, and walking in again fires anew; going straight from one marker onto
    // another does not.
    g_field_scene_contact_latched = fires ? 1 : 0;
}
