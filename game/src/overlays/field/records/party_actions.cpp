// The party's rebuild from the saved game. A member's action row: slots 0 and 1 its two commands, slots 4 to 7
// its four skills (0xFF empty, bit 7 clear a technique of its weapon, bit 7 set one of its instruments).
// A command or a spirit outside the field image's tables reads 0 there; a skill naming an instrument record
// the character does not have is an empty slot.
#include "game/src/overlays/field/records/party_actions.h"

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/input/published_state.h"

#include <iterator>

namespace {

// Carries the saved party over into the runtime's player records, actors and action rows.
// field_rebuild_party_actions applies the options, then on a full rebuild resets the player
// records, and after that gives each active member its control mode, weapon state and action row.
// The first pass decides who is active and marks the weapon unknown; the second relies on both. A
// refresh keeps the player records and the hit points and reacts only to what changed in the
// equipment. The movement routes are refreshed last, once the modes are set.
constexpr int32_t kMembers = 3;
constexpr int32_t kPadMembers = 2;  // the members with a pad, weapon parameters and weapon sounds
constexpr int32_t kThirdMember = 2;
constexpr uint8_t kWeaponUnknown = 255;  // forces the weapon's refresh
constexpr uint8_t kAudioVolume = 127;

// Character types and the kinds they give the player record.
constexpr uint32_t kTypeGuest = 2;
constexpr uint32_t kTypePet = 3;
constexpr uint32_t kTypeGolem = 4;
constexpr uint8_t kKindRegular = 0;
constexpr uint8_t kKindGuest = 1;
constexpr uint8_t kKindScripted = 2;  // a pet or a golem: its actions come from its script page
constexpr uint8_t kGolemCharacterIds = 65;

// The top byte is not part of the hit points, so it has to survive when they are replaced.
constexpr uint32_t kPanelByte = 0xFF000000;  // of hp_display

// The action row's slots.
constexpr int kCommandSlots[2] = {0, 1};
constexpr int kFirstSkillSlot = 4;
constexpr uint8_t kEmptySkill = 0xFF;
constexpr uint8_t kInstrumentSkillBit = 0x80;
constexpr uint8_t kSkillIndexMask = 0x7F;
constexpr uint16_t kTechniqueCommand = 0x8000;
constexpr uint16_t kTechniqueAnimation = 2;
constexpr uint32_t kTechniqueParameters = 0x8088;
// Technique parameters are laid out weapon by weapon, 24 to each, starting at
// kTechniqueParameters.
constexpr uint32_t kTechniquesPerWeapon = 24;
constexpr uint32_t kSpellParameters = 0x8018;
constexpr uint32_t kSpellsPerSpirit = 14;
constexpr uint32_t kEvenSpellBit = 0x800;
constexpr uint16_t kNoTargets = 0xFF;
constexpr uint16_t kKeptFlags = 0xF800;  // bits 11-15 stay as they are

// Weapons whose shield sprite is hidden unless a shield is worn.
bool hides_shield_sprite(uint32_t weapon) { return weapon == FIELD_WEAPON_SWORD || weapon == FIELD_WEAPON_AXE; }
constexpr uint8_t kShieldInfoByte = 1;  // byte 1 of an armor's info: category 1, type 0

void apply_options(const SavedGameLayout &saved) {
    const bool stereo = saved.options.stereo();
    const bool vibration = saved.options.vibration();
    kesh_sound_set_mono(stereo ? 0 : 1);
    cdrom_set_audio_volume(kAudioVolume, stereo ? 1 : 0);
    ControllerPortState *ports = kesh_input_ports();
    const FieldCharacterRecord &second = saved.characters[1];
    ports[0].actuators_enabled = vibration ? 1 : 0;
    // The second pad vibrates only when a second member is present and played by pad; the first
    // depends on the option alone.
    ports[1].actuators_enabled = second.info.pad_controlled() && second.occupied() && vibration ? 1 : 0;
}

void rebuild_player_record(int32_t m, const FieldCharacterRecord &character) {
    FieldPlayerRecord &record = g_field_player_records[m];
    // An empty slot loses its active bit, and that is what makes the later pass skip the member.
    if (!character.occupied()) {
        record.character_id = 0;
        record.character_kind = kKindGuest;
        record.head.flags &= static_cast<uint8_t>(~FieldPlayerHead::kActiveBit);
        return;
    }
    // refresh_weapon compares the worn weapon with this value, so after a full rebuild it sees a
    // change and sets the weapon and the hit points again.
    record.head.weapon_type = kWeaponUnknown;
    record.head.flags |= FieldPlayerHead::kActiveBit;
    const uint32_t type = character.info.type();
    const uint8_t variant = character.info.actions.variant;
    switch (type) {
    // Types 0 and 1 share a kind and differ only in the appearance bit; the character id is left
    // as it was.
    case 0:
    case 1:
        record.head.flags = static_cast<uint8_t>((record.head.flags & ~FieldPlayerHead::kAltAppearanceBit) |
                                                 (type != 0 ? FieldPlayerHead::kAltAppearanceBit : 0));
        record.character_kind = kKindRegular;
        break;
    case kTypeGuest:
    case kTypePet:
        record.head.flags &= static_cast<uint8_t>(~FieldPlayerHead::kAltAppearanceBit);
        record.character_id = variant;
        record.character_kind = type == kTypeGuest ? kKindGuest : kKindScripted;
        break;
    case kTypeGolem:
        // Golem ids follow on from 65, so variant 2 becomes character 67. The third member's
        // script page is chosen by this id.
        record.character_id = static_cast<uint8_t>(variant + kGolemCharacterIds);
        record.character_kind = kKindScripted;
        break;
    // Any other type keeps the id and kind the record had.
    default:
        break;
    }
}

void refresh_weapon(int32_t m, const FieldCharacterRecord &character, bool refresh_only) {
    FieldPlayerRecord &record = g_field_player_records[m];
    const uint32_t weapon = character.equipment[0].info.item_type();
    // Everything in this branch happens only on a change of weapon type; swapping one weapon for
    // another of the same type passes it by.
    if (weapon != record.head.weapon_type) {
        record.head.weapon_type = static_cast<uint8_t>(weapon);
        if (m < kPadMembers) {
            field_apply_weapon_action_params(m);
        }
        // Hit points are set from the save only on a full rebuild. A refresh leaves them alone, so
        // changing weapons does not restore them, and loads the new weapon's sounds instead.
        if (!refresh_only) {
            FieldObjectState &state = g_field_object_states[m];
            state.maximum_hp = character.hp;
            state.current_hp.word = character.hp;
            state.hp_display.word = (state.hp_display.word & kPanelByte) | character.hp;
        } else if (g_field_scene_mode_bit != 0 && m < kPadMembers) {
            field_load_weapon_sfx_table(m, static_cast<int32_t>(weapon));
        }
    }
    // Worked out on every call, outside the weapon test, because a shield can be put on or taken
    // off while the weapon stays the same.
    bool shield = false;
    for (int s = 1; s < 4; ++s) {
        const FieldItemRecord &armor = character.equipment[s];
        // Byte 1 is bits 8 to 15 of the word: 0x0102 has 1 there and counts as a shield. Absent
        // armor does not count, whatever its word holds.
        shield = shield || (armor.present() && ((armor.info.word >> 8) & 0xFF) == kShieldInfoByte);
    }
    record.hide_shield_sprite = hides_shield_sprite(weapon) && !shield ? 1 : 0;
}

void empty_skill(FieldActionSlot &slot) {
    slot.command = 0;
    // Bits 0 to 10 are replaced and the upper five kept: 0xF912 becomes 0xF8FF.
    slot.flags = static_cast<uint16_t>((slot.flags & kKeptFlags) | kNoTargets);
    slot.animation = 0;
    slot.parameter = 0;
}

// Slots 2 and 3 are not touched. `weapon` must be the type of the member's worn weapon, as
// technique parameters depend on it.
void rebuild_action_row(int32_t m, const FieldCharacterRecord &character, uint32_t weapon) {
    FieldActionRow &row = g_field_resource_actions[m];
    for (int c = 0; c < 2; ++c) {
        FieldActionSlot &slot = row.slots[kCommandSlots[c]];
        const uint8_t command = character.info.actions.commands[c];
        // The table has two bytes per command, so the last known command, 81, reads bytes 162 and
        // 163. An unknown command is still stored in its slot.
        const bool known = command < kFieldActionCommands;
        slot.command = command;
        slot.animation = known ? g_field_action_animation_parameters[2 * command] : 0;
        slot.parameter = known ? g_field_action_animation_parameters[2 * command + 1] : 0;
    }
    for (int k = 0; k < 4; ++k) {
        FieldActionSlot &slot = row.slots[kFirstSkillSlot + k];
        const uint8_t skill = character.info.actions.skills[k];
        const uint32_t index = skill & kSkillIndexMask;
        // 0xFF has the instrument bit set too, so it is tested as the empty mark before its low
        // bits could be taken for an instrument index.
        if (skill == kEmptySkill || ((skill & kInstrumentSkillBit) && index >= std::size(character.instruments))) {
            empty_skill(slot);
        } else if ((skill & kInstrumentSkillBit) == 0) {
            slot.command = static_cast<uint16_t>(kTechniqueCommand + skill);
            slot.flags = static_cast<uint16_t>((slot.flags & kKeptFlags) | kNoTargets);
            slot.animation = kTechniqueAnimation;
            // Weapon 2 with skill 5 gives 0x8088 + 48 + 5 = 0x80BD.
            slot.parameter = static_cast<uint16_t>(kTechniqueParameters + kTechniquesPerWeapon * weapon + skill);
        } else {
            const auto &instrument = character.instruments[index].derived.instrument;
            const uint32_t spirit = instrument.spirit;
            const uint32_t spell = instrument.spell;
            slot.command = 0;
            slot.flags = static_cast<uint16_t>((slot.flags & kKeptFlags) | FieldActionSlot::kInstrumentBit |
                                               ((spell / 2) & 0x7F));
            slot.animation = spirit < kFieldInstrumentSpirits ? g_field_instrument_icons[spirit] : 0;
            // The flags above hold only half the spell number, so spells 4 and 5 look alike there;
            // the parameter tells them apart. Spirit 1 with spell 4 gives 0x8018 + 14 + 4 =
            // 0x802A, plus 0x800 for an even spell, which makes 0x882A; spell 5 gives 0x802B.
            slot.parameter = static_cast<uint16_t>(kSpellParameters + kSpellsPerSpirit * spirit + spell +
                                                   (spell % 2 == 0 ? kEvenSpellBit : 0));
        }
    }
}

}  // namespace

void field_rebuild_party_actions(int refresh_only) {
    const SavedGameLayout &saved = *g_field_game_state;
    apply_options(saved);
    // A refresh must skip this: it would mark the weapons unknown and so make each of them look
    // changed.
    if (!refresh_only) {
        for (int32_t m = 0; m < kMembers; ++m) {
            rebuild_player_record(m, saved.characters[m]);
        }
        field_upload_golem_palettes();
    }
    for (int32_t m = 0; m < kMembers; ++m) {
        const FieldPlayerRecord &record = g_field_player_records[m];
        if (!record.head.active()) {
            continue;
        }
        const FieldCharacterRecord &character = saved.characters[m];
        g_field_actors[m].control.set_mode(character.info.pad_controlled() ? FIELD_ACTOR_MODE_PAD
                                                                            : FIELD_ACTOR_MODE_FOLLOWER);
        refresh_weapon(m, character, refresh_only != 0);
        // A pet or golem gets no action row, as its actions come from the loaded page. A golem
        // with character id 67 loads resource 2715 + 67 = 2782. Leaving the loop here loses
        // nothing, since this is the last member.
        if (m == kThirdMember && record.character_kind == kKindScripted) {
            field_load_party_script_page(kThirdMember, kFieldThirdMemberScriptPages + record.character_id);
            break;
        }
        rebuild_action_row(m, character, character.equipment[0].info.item_type());
    }
    field_refresh_party_routes();
}
