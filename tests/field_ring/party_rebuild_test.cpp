// The party's script pages read from the disc within their limits, the golems' palettes, the portrait
// palettes, and the party's rebuild from the saved game: player records, hit points, weapons, shield flags
// and action rows, in full and after the menu.
#include "tests/field_ring/ring_fixture.h"

#include "game/src/main/controllers.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/records/party_actions.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/party_resources.h"
#include "src/core/little_endian.h"
#include "src/input/published_state.h"

#include <cstring>
#include <numeric>

namespace kesh::test {
namespace {

using PartyResources = RingTest;

// A script page resource: the action section (a count and that many 8-byte slots), then the page bytes;
// the header's offsets as given.
Bytes script_page(int32_t count, size_t slots, size_t page_bytes, int32_t page_end_extra = 0) {
    // The header is three offsets: to the actions, to the page's start and to its end. With 3
    // slots and 100 page bytes they are 12, 12 + 4 + 24 = 40 and 140.
    Bytes bytes(12);
    const size_t actions = 12;
    // Sized by slots, not by count, so a test can let the count promise more actions than the
    // resource holds.
    Bytes section(4 + 8 * slots);
    le::write_u32(section.data(), static_cast<uint32_t>(count));
    // A slot byte holds the low byte of its offset in the section, so the first slot starts with
    // 4, 5 and its command reads as the little-endian 0x0504.
    for (size_t i = 4; i < section.size(); ++i) section[i] = static_cast<uint8_t>(i);
    bytes.insert(bytes.end(), section.begin(), section.end());
    const size_t start = bytes.size();
    // Page bytes run from 0x40 to 0x7F and repeat, so none can be mistaken for the 0xEE filler.
    for (size_t i = 0; i < page_bytes; ++i) bytes.push_back(static_cast<uint8_t>(0x40 + i % 64));
    le::write_u32(bytes.data(), static_cast<uint32_t>(actions));
    le::write_u32(bytes.data() + 4, static_cast<uint32_t>(start));
    le::write_u32(bytes.data() + 8, static_cast<uint32_t>(bytes.size() + page_end_extra));
    return bytes;
}

TEST_F(PartyResources, AScriptPageIsCopiedWithinItsLimitsAndTheResourcesBytes) {
    // The last two columns are what must arrive, in whole actions and in page bytes. Whatever lies
    // past them has to keep its filler.
    struct Case {
        const char *what;
        int32_t count;
        size_t slots;
        size_t page;
        int32_t end_extra;
        size_t actions_copied;
        size_t page_copied;
    };
    // In the third case the count of 1000 is bounded by the resource's end, not by the section's.
    // After the count come 16 slot bytes and 10 page bytes, 26 in all, so three whole 8-byte
    // actions are copied, the third made of page bytes.
    const Case cases[] = {
        {"a page as the header says", 3, 3, 100, 0, 3, 100},
        {"more than 50 actions", 60, 60, 10, 0, 50, 10},
        {"a count past the section's bytes", 1000, 2, 10, 0, 2 + 10 / 8, 10},
        {"a page end past the resource", 1, 1, 40, 5000, 1, 40},
        {"a page of more than 4,096 bytes", 0, 0, 5000, 0, 0, 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_field_resource_actions, 0xEE, sizeof g_field_resource_actions);
        std::memset(g_field_party_script_pages, 0xEE, sizeof g_field_party_script_pages);
        const Bytes bytes = script_page(c.count, c.slots, c.page, c.end_extra);
        disc_.whole(2716, bytes);
        field_load_party_script_page(2, 2716);
        const auto *row = reinterpret_cast<const uint8_t *>(g_field_resource_actions[2].slots);
        for (size_t i = 0; i < 8 * 50; ++i) {
            const uint8_t want = i < 8 * c.actions_copied ? bytes[12 + 4 + i] : 0xEE;
            ASSERT_EQ(want, row[i]) << "action byte " << i;
        }
        const size_t start = 12 + 4 + 8 * c.slots;
        for (size_t i = 0; i < kFieldPartyScriptPageBytes; ++i) {
            // The 5000 added to the page's end in the fourth case brings nothing extra: only the
            // 40 bytes the resource has are copied.
            const uint8_t want = i < c.page_copied ? bytes[start + i] : 0xEE;
            ASSERT_EQ(want, g_field_party_script_pages[2][i]) << "page byte " << i;
        }
        EXPECT_EQ(0xEE, reinterpret_cast<const uint8_t *>(&g_field_resource_actions[1])[0]) << "row 1 untouched";
    }

    // The partner's page takes no actions; a slot outside 0..2 reads nothing.
    std::memset(g_field_resource_actions, 0xEE, sizeof g_field_resource_actions);
    disc_.whole(2715, script_page(3, 3, 20));
    field_load_party_script_page(1, 2715);
    EXPECT_EQ(0xEE, reinterpret_cast<const uint8_t *>(g_field_resource_actions[2].slots)[0]);
    EXPECT_EQ(0x40, g_field_party_script_pages[1][0]);
    // Emptied first, so an empty log after the call for slot 3 proves that no file was read. The
    // refusal shows in the diagnostic code instead.
    ring_log().clear();
    field_load_party_script_page(3, 2715);
    EXPECT_TRUE(ring_log().empty());
    EXPECT_EQ(FIELD_DIAG_PARTY_RESOURCES, g_game_diagnostic_code);
}

TEST_F(PartyResources, OnlyNamedGolemsUploadTheirPaletteAndPortraitPalettesComeFromTheTables) {
    for (size_t i = 0; i < sizeof g_field_golem_palettes; ++i) g_field_golem_palettes[i] = static_cast<uint8_t>(i);
    // Each 32-byte palette is filled with its own number, so palette 9 must come out as 32 nines.
    for (size_t i = 0; i < sizeof g_field_golem_portrait_palettes; ++i) g_field_golem_portrait_palettes[i] = static_cast<uint8_t>(i / 32);
    // Numbered on across the palettes, so palette 1 runs from 0x80 + 32 to 0x80 + 63.
    for (size_t i = 0; i < sizeof g_field_portrait_palettes; ++i) g_field_portrait_palettes[i] = static_cast<uint8_t>(0x80 + i);
    SavedGameLayout &saved = *g_field_game_state;
    saved.golem_records[0].name[0] = 'A';
    saved.golem_records[0].palette = 5;
    saved.golem_records[2].name[0] = 'C';
    saved.golem_records[2].palette = 31;
    saved.golem_records[1].palette = 7;  // no name: nothing
    field_upload_golem_palettes();
    // The row is 496 plus the golem's record number, whichever palette it uses. Records 0 and 2 go
    // to rows 496 and 498, and the unnamed record 1 leaves a gap.
    EXPECT_EQ((std::vector<std::string>{"upload 256,496 16x1", "upload 256,498 16x1"}), ring_log());

    ring_log().clear();
    // The table's last palette is 31. The record with the bad number is skipped and reported,
    // while record 0 still uploads.
    saved.golem_records[2].palette = 32;  // outside the table
    field_upload_golem_palettes();
    EXPECT_EQ((std::vector<std::string>{"upload 256,496 16x1"}), ring_log());
    EXPECT_EQ(FIELD_DIAG_PARTY_RESOURCES, g_game_diagnostic_code);

    uint8_t portrait[32];
    field_copy_golem_portrait_palette(portrait, 9);
    EXPECT_EQ(std::vector<uint8_t>(32, 9), std::vector<uint8_t>(portrait, portrait + 32));
    field_copy_portrait_palette(portrait, 1);
    EXPECT_EQ(0x80 + 32, portrait[0]);
    EXPECT_EQ(0x80 + 63, portrait[31]);
    // One step outside the two palettes on either side; the result is a palette of zeros, not the
    // buffer's earlier contents.
    for (int32_t outside : {-1, 2}) {
        field_copy_portrait_palette(portrait, outside);
        EXPECT_EQ(std::vector<uint8_t>(32, 0), std::vector<uint8_t>(portrait, portrait + 32)) << outside;
    }
    field_copy_golem_portrait_palette(portrait, 32);
    EXPECT_EQ(std::vector<uint8_t>(32, 0), std::vector<uint8_t>(portrait, portrait + 32));
}

// Rebuilds the party from saved characters that the tests fill in. The lookup tables get values
// that can be traced back to their index, and each actor is tied to the object state of the same
// number.
class PartyRebuild : public RingTest {
protected:
    void SetUp() override {
        RingTest::SetUp();
        for (int m = 0; m < 3; ++m) {
            g_field_actors[m].object_index = static_cast<uint8_t>(m);
            g_field_actors[m].presence = FieldActor::kAbsent;
        }
        // A command owns two bytes here, animation then parameter. Byte i holds i + 1, so command
        // 3 reads bytes 6 and 7 and gets 7 and 8.
        for (size_t i = 0; i < sizeof g_field_action_animation_parameters; ++i) {
            g_field_action_animation_parameters[i] = static_cast<uint8_t>(i + 1);
        }
        // Spirit 2 therefore shows up as 0x32 in the animation of its action slot.
        for (int s = 0; s < kFieldInstrumentSpirits; ++s) g_field_instrument_icons[s] = static_cast<uint8_t>(0x30 + s);
        std::memset(g_field_resource_actions, 0, sizeof g_field_resource_actions);
    }

    static FieldCharacterRecord &character(int m) { return g_field_game_state->characters[m]; }
    // A present character of `type` with a weapon of `weapon_type` and `hp`.
    static FieldCharacterRecord &present(int m, uint32_t type, uint32_t weapon_type, uint16_t hp) {
        FieldCharacterRecord &c = character(m);
        // The name is what makes a character present: one whose name starts with 0 leaves its
        // party slot inactive.
        c.name[0] = 'A' + m;
        c.info.set_type(type);
        c.equipment[0].name[0] = 'W';
        c.equipment[0].info.set_item_type(weapon_type);
        c.hp = hp;
        // Marks the four skills as empty. The save was zeroed by the fixture, and 0 is not the
        // empty mark.
        c.info.actions.skills[0] = c.info.actions.skills[1] = c.info.actions.skills[2] = c.info.actions.skills[3] = 0xFF;
        return c;
    }
    static FieldActionSlot &slot(int m, int s) { return g_field_resource_actions[m].slots[s]; }
};

// Commands land in slots 0 to 3 and skills in slots 4 to 7. In a skill byte, 0xFF means empty, and
// a set top bit otherwise names an instrument record in the lower bits, so 0x81 is record 1.
TEST_F(PartyRebuild, TheActionRowComesFromCommandsTechniquesAndInstruments) {
    FieldCharacterRecord &hero = present(0, 0, FIELD_WEAPON_TWO_HANDED_SWORD, 300);
    hero.info.actions.commands[0] = 3;
    hero.info.actions.commands[1] = 200;  // past the table: reads 0
    hero.info.actions.skills[0] = 5;      // technique 5
    hero.info.actions.skills[1] = 0xFF;   // empty
    hero.info.actions.skills[2] = 0x81;   // instrument record 1
    hero.info.actions.skills[3] = 0x83;   // instrument record 3, its spirit past the table
    hero.instruments[1].derived.instrument.spirit = 2;
    hero.instruments[1].derived.instrument.spell = 4;
    hero.instruments[3].derived.instrument.spirit = 9;
    hero.instruments[3].derived.instrument.spell = 3;
    // Set beforehand so that the rebuild has bits to keep: an empty slot ends with 0xFF below
    // them, as 0xF8FF.
    for (int s = 4; s < 8; ++s) slot(0, s).flags = 0xF800;  // bits 11-15 are kept

    field_rebuild_party_actions(0);

    EXPECT_EQ(3, slot(0, 0).command);
    EXPECT_EQ(7, slot(0, 0).animation);
    EXPECT_EQ(8, slot(0, 0).parameter);
    EXPECT_EQ(200, slot(0, 1).command);
    EXPECT_EQ(0, slot(0, 1).animation);
    EXPECT_EQ(0, slot(0, 1).parameter);
    struct Expected {
        uint16_t command, flags, animation, parameter;
    };
    // A technique's parameter is 0x8088 + 24 * weapon type + technique, here 0x8088 + 24 * 3 + 5 =
    // 0x80D5. An instrument's includes 0x8018 + 14 * spirit + spell: spirit 2 adds 28 + 4, spirit
    // 9 adds 126 + 3. Spirit 9 has no icon, so its animation is 0, yet it still counts in the
    // parameter.
    const Expected expected[] = {
        {0x8005, 0xF8FF, 2, 0x80D5},
        {0, 0xF8FF, 0, 0},
        {0, 0xFC02, 0x32, 0x8018 + 28 + 4 + 0x800},
        {0, 0xFC01, 0, 0x8018 + 126 + 3},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(expected[k].command, slot(0, 4 + k).command);
        EXPECT_EQ(expected[k].flags, slot(0, 4 + k).flags);
        EXPECT_EQ(expected[k].animation, slot(0, 4 + k).animation);
        EXPECT_EQ(expected[k].parameter, slot(0, 4 + k).parameter);
    }

    // A skill naming an instrument record past the character's four is an empty slot.
    hero.info.actions.skills[0] = 0x85;
    field_rebuild_party_actions(1);
    EXPECT_EQ(0, slot(0, 4).command);
    EXPECT_EQ(0xF8FF, slot(0, 4).flags);
    EXPECT_EQ(0, slot(0, 4).animation);
}

// Argument 0 rebuilds everything, and 1 is the pass after the menu. Kinds follow the saved types:
// type 1 gives kind 0 with the alternate appearance, type 2 gives kind 1 and type 3 gives kind 2.
TEST_F(PartyRebuild, AFullRebuildResetsKindsAndHitPointsAndAfterTheMenuOnlyWeaponsShieldsAndRows) {
    present(0, 1, FIELD_WEAPON_SWORD, 250).info.set_pad_controlled(true);
    present(1, 2, FIELD_WEAPON_KNIFE, 120).info.actions.variant = 7;
    // Only the top byte is set. The rebuild has to write 250 beneath it, giving 0x450000FA.
    g_field_object_states[0].hp_display.word = 0x45000000;

    field_rebuild_party_actions(0);
    const FieldPlayerRecord &hero = g_field_player_records[0];
    const FieldPlayerRecord &guest = g_field_player_records[1];
    EXPECT_TRUE(hero.head.active());
    EXPECT_TRUE(hero.head.alt_appearance());
    EXPECT_EQ(0, hero.character_kind);
    EXPECT_EQ(FIELD_WEAPON_SWORD, hero.head.weapon_type);
    EXPECT_EQ(1, hero.hide_shield_sprite) << "a sword without a shield";
    EXPECT_EQ(7, guest.character_id);
    EXPECT_EQ(1, guest.character_kind);
    EXPECT_FALSE(g_field_player_records[2].head.active());
    EXPECT_EQ(1, g_field_player_records[2].character_kind);
    EXPECT_EQ(FIELD_ACTOR_MODE_PAD, g_field_actors[0].control.mode());
    EXPECT_EQ(FIELD_ACTOR_MODE_FOLLOWER, g_field_actors[1].control.mode());
    EXPECT_EQ(250u, g_field_object_states[0].maximum_hp);
    EXPECT_EQ(250u, g_field_object_states[0].current_hp.word);
    EXPECT_EQ(0x45000000u | 250, g_field_object_states[0].hp_display.word) << "the panel byte is kept";
    EXPECT_EQ(120u, g_field_object_states[1].maximum_hp);

    // After the menu: the kinds stay, the hit points are not reset, the weapon, shield and row follow.
    character(1).info.set_type(3);
    // Like the new type of member 1, this waits for the next full rebuild; until then the maximum
    // stays at 250.
    character(0).hp = 999;
    character(0).equipment[0].info.set_item_type(FIELD_WEAPON_AXE);
    character(0).equipment[2].name[0] = 'S';
    character(0).equipment[2].info.set_category(FIELD_ITEM_CATEGORY_ARMOR);
    character(0).equipment[2].info.set_item_type(FIELD_ARMOR_SHIELD);
    character(0).info.actions.skills[0] = 1;
    // Differs from both 250 and 999, so a reset to either value would be noticed.
    g_field_object_states[0].current_hp.word = 17;
    field_rebuild_party_actions(1);
    EXPECT_EQ(1, guest.character_kind) << "kinds are not rebuilt";
    EXPECT_EQ(FIELD_WEAPON_AXE, hero.head.weapon_type);
    EXPECT_EQ(0, hero.hide_shield_sprite) << "a shield is worn";
    EXPECT_EQ(17u, g_field_object_states[0].current_hp.word);
    EXPECT_EQ(250u, g_field_object_states[0].maximum_hp);
    EXPECT_EQ(0x8001, slot(0, 4).command);
    // The same formula as for the two-handed sword, now with the axe's type. The parameter depends
    // on the weapon in hand, so the row must be rebuilt whenever the weapon changes, even if the
    // skills do not.
    EXPECT_EQ(0x8088 + 24 * FIELD_WEAPON_AXE + 1, slot(0, 4).parameter);

    // Another full rebuild resets them, the forced weapon type always differing.
    field_rebuild_party_actions(0);
    EXPECT_EQ(999u, g_field_object_states[0].current_hp.word);
    EXPECT_EQ(2, guest.character_kind);
}

// Types 3 and 4, the pet and the golem, both give kind 2. Their row comes from the script page
// numbered 2715 plus the character id, not from their skills.
TEST_F(PartyRebuild, AThirdMemberOfKindTwoTakesItsActionsFromItsScriptPage) {
    present(0, 0, FIELD_WEAPON_KNIFE, 100);
    present(2, 4, FIELD_WEAPON_KNIFE, 100).info.actions.variant = 1;  // a golem: character id 66
    // The golem's page is resource 2715 + 66, not on this disc: nothing is copied, and the row is not built
    // from the character's skills.
    std::memset(&g_field_resource_actions[2], 0xAB, sizeof(FieldActionRow));
    ring_log().clear();
    field_rebuild_party_actions(0);
    EXPECT_EQ(66, g_field_player_records[2].character_id);
    EXPECT_EQ(2, g_field_player_records[2].character_kind);
    EXPECT_EQ(0xABAB, slot(2, 4).command);

    // A pet's page (character id = its variant) is read and its actions copied into row 2.
    present(2, 3, FIELD_WEAPON_KNIFE, 100).info.actions.variant = 1;
    disc_.whole(2716, script_page(2, 2, 8));
    field_rebuild_party_actions(0);
    EXPECT_EQ(0x0504, slot(2, 0).command);
}

// Port 0 follows the option alone: member 0 is never marked as pad controlled, yet its port is
// enabled. Port 1 needs both the option and a pad-controlled member 1. Argument 1 shows that the
// pass after the menu applies the options too.
TEST_F(PartyRebuild, TheOptionsSetTheSoundAndThePadsVibration) {
    present(0, 0, FIELD_WEAPON_KNIFE, 100);
    present(1, 0, FIELD_WEAPON_KNIFE, 100).info.set_pad_controlled(true);
    ControllerPortState *ports = kesh_input_ports();
    g_field_game_state->options.set_vibration(true);
    field_rebuild_party_actions(1);
    EXPECT_EQ(1, ports[0].actuators_enabled);
    EXPECT_EQ(1, ports[1].actuators_enabled);
    character(1).info.set_pad_controlled(false);
    field_rebuild_party_actions(1);
    EXPECT_EQ(0, ports[1].actuators_enabled) << "a follower's pad does not rumble";
    g_field_game_state->options.set_vibration(false);
    // Member 1 gets its pad back, so only the option can be what keeps port 1 off.
    character(1).info.set_pad_controlled(true);
    field_rebuild_party_actions(1);
    EXPECT_EQ(0, ports[0].actuators_enabled);
    EXPECT_EQ(0, ports[1].actuators_enabled);
}

}  // namespace
}  // namespace kesh::test
