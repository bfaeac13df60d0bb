// The party's set-up at scene entry: the sheets and portraits it loads, an actor record's defaults, members
// joining and leaving, a reload's finish and the walk-in markers.
#include "game/src/main/field_loop.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "tests/field_party/party_fixture.h"

#include <cstring>

namespace {

using kesh::test::FieldCall;
using kesh::test::g_field_fakes;
using kesh::test::s_disc_reads;

// A synthetic disc holds the sheets and portraits that the party set-up asks for, and the
// fixture's read log shows which were fetched and in what order. The party is the hero, partner 1
// and third member 2.
class PartySetUp : public kesh::test::PartyField {
protected:
    void SetUp() override {
        PartyField::SetUp();
        // Marker contact depends on both globals: a pending scene request holds it back, and a
        // closed latch keeps a marker from firing.
        g_field_scene_request_pending = 0;
        g_field_scene_contact_latched = 0;
        const kesh::test::Bytes sheet = kesh::test::party_sheet(kesh::test::party_frames({{4, 2}}));
        // The same sheet serves each of these resources, so the tests tell them apart by the read
        // log and not by their contents.
        for (int32_t resource : {2795, 2796, 2798, 2799, 2800, 2818, 2819, 2820}) {
            disc_.whole(resource, sheet);
        }
        disc_.whole(CD_RES_FIELD_PORTRAITS, kesh::test::party_portraits(20));
        kesh::test::make_party(1, 2);
    }
    // Byte 100 is a sample from inside the slot's portrait. Each portrait is filled with one
    // value, which identifies the portrait loaded there.
    static uint8_t portrait_byte(int slot) { return g_field_party_portraits[slot * sizeof(FieldPortrait) + 100]; }
};

TEST_F(PartySetUp, EnteringLoadsTheSheetsAndPortraitsAndReenteringReadsNoSheet) {
    std::memset(kesh_native_ram + 0x600000, 0x5A, 65536);
    field_initialize_actor_system();
    // Sheets are read in party order, then the portraits in a single read for all three members.
    EXPECT_EQ((std::vector<int32_t>{2795, 2799, 2820, CD_RES_FIELD_PORTRAITS}), s_disc_reads);
    EXPECT_EQ(3, g_field_loaded_actor_count);
    // Hero portrait 0, partner 1 + 2, third 2 + 14: filled with the portrait's number + 1.
    EXPECT_EQ((std::vector<int>{1, 4, 17}), (std::vector<int>{portrait_byte(0), portrait_byte(1), portrait_byte(2)}));
    EXPECT_EQ(FIELD_ACTOR_MODE_PAD, g_field_actors[0].control.mode());
    EXPECT_EQ(FIELD_ACTOR_MODE_FOLLOWER, g_field_actors[2].control.mode());
    std::vector<std::vector<uint8_t>> sheets;
    for (int i = 0; i < 3; ++i) {
        const FieldResourceEntry &e = g_field_resource_entries[i];
        // The bytes are copied, not just the pointers, because the second initialisation may place
        // the sheets elsewhere and the contents have to be compared afterwards.
        sheets.emplace_back(e.start, e.end);
        EXPECT_TRUE(e.loaded());
        EXPECT_FALSE(sheets.back().empty());
    }

    s_disc_reads.clear();
    field_initialize_actor_system();
    // Nothing at all is read on re-entry, portraits included.
    EXPECT_EQ(std::vector<int32_t>{}, s_disc_reads);
    for (int i = 0; i < 3; ++i) {
        const FieldResourceEntry &e = g_field_resource_entries[i];
        EXPECT_EQ(sheets[i], std::vector<uint8_t>(e.start, e.end)) << i;
        EXPECT_EQ(i, e.slot_index);
    }
    // The previous sheets were kept in a buffer of their own, not in the map's memory.
    EXPECT_TRUE(std::all_of(kesh_native_ram + 0x600000, kesh_native_ram + 0x610000, [](uint8_t b) { return b == 0x5A; }));
}

TEST_F(PartySetUp, AHeroWithTheAlternateAppearanceUsesSheet2796AndPortrait1) {
    // With the other two members inactive, the hero's sheet is the only one expected in the log.
    g_field_player_records[1].head.flags = 0;
    g_field_player_records[2].head.flags = 0;
    g_field_player_records[0].head.flags |= FieldPlayerHead::kAltAppearanceBit;
    field_initialize_actor_system();
    EXPECT_EQ((std::vector<int32_t>{2796, CD_RES_FIELD_PORTRAITS}), s_disc_reads);
    EXPECT_EQ(1, g_field_player_records[0].portrait_index);
    EXPECT_EQ(2, portrait_byte(0));
}

// The first initialisation gives the third member portrait 16, whose bytes are 17, and both
// failures must leave that in place. Id 40 asks for portrait 54 of 20. Id 3 asks for portrait 17,
// which exists in the full resource but not in one cut to 3000 bytes.
TEST_F(PartySetUp, PortraitsThatCannotBeReadLeaveTheOldOnesWithADiagnostic) {
    field_initialize_actor_system();
    struct Case {
        const char *name;
        void (*set)(const kesh::test::SyntheticDisc &disc);
    };
    const Case cases[] = {
        {"past the resource's portraits", [](const kesh::test::SyntheticDisc &) { g_field_player_records[2].character_id = 40; }},
        {"resource cut short",
         [](const kesh::test::SyntheticDisc &disc) {
             g_field_player_records[2].character_id = 3;
             kesh::test::Bytes cut = kesh::test::party_portraits(20);
             cut.resize(3000);
             disc.whole(CD_RES_FIELD_PORTRAITS, cut);
         }},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a code left by the first failure can't satisfy the
        // second.
        g_game_diagnostic_code = 0;
        c.set(disc_);
        field_refresh_actor_portraits();
        EXPECT_EQ(16, g_field_player_records[2].portrait_index) << c.name;
        EXPECT_EQ(17, portrait_byte(2)) << c.name;
        EXPECT_NE(0, g_game_diagnostic_code) << c.name;
    }
}

// The palette and golem colour depend on the member's kind and id. A hero copy as partner gets
// palette 10. Third members 70 and 64 share a kind, yet with joined golem 1 only 70 gets a colour,
// 1 + 1 = 2.
TEST_F(PartySetUp, ARecordsDefaultsDependOnTheMember) {
    struct Case {
        int index;
        uint8_t kind;
        uint8_t id;
        int8_t joined_golem;
        uint32_t palette;
        uint32_t golem_color;
    };
    const Case cases[] = {
        {1, 0, 0, 3, 10, 0},  // a hero copy as the partner
        {1, 1, 2, 3, 0, 0},
        {2, 2, 70, 1, 0, 2},  // a golem: the joined golem's colour
        {2, 2, 64, 1, 0, 0},
    };
    for (const Case &c : cases) {
        g_field_player_records[c.index].character_kind = c.kind;
        g_field_player_records[c.index].character_id = c.id;
        g_field_game_state->joined_golem = c.joined_golem;
        g_field_resource_entries[4].slot_index = 7;
        // All bits start set, so a zero palette or colour has to be written by the function. The
        // contact word likewise starts at 0xFF and must lose its top two bits to become 0x3F.
        g_field_actors[c.index].control.word = 0xFFFFFFFF;
        g_field_object_states[c.index].contact.word = 0xFF;
        field_initialize_actor_record(c.index, 4);
        const FieldActor &a = g_field_actors[c.index];
        EXPECT_EQ(c.palette, word_field(a.control.word, FieldActorControl::kPaletteMask)) << c.index << int{c.id};
        EXPECT_EQ(c.golem_color, a.control.golem_color()) << c.index << int{c.id};
        EXPECT_EQ(FIELD_ACTOR_MODE_COMMAND, a.control.mode());
        EXPECT_EQ(7u, a.texture_slot);
        EXPECT_EQ(4, a.resource_index);
        // Owner slots follow the party index from 48, so the partner has 49 and the third member
        // 50.
        EXPECT_EQ(48 + c.index, a.owner_slot);
        EXPECT_EQ(-327680, a.x);
        EXPECT_EQ(0x3Fu, g_field_object_states[c.index].contact.word);
        EXPECT_EQ(reinterpret_cast<void *>(kFieldNoCollisionNode), g_field_object_states[c.index].collision_node);
    }
}

TEST_F(PartySetUp, TheObjectPartTemplate) {
    field_initialize_actor_part(3, 0);
    // Comparing raw bytes pins the layout of the part as well as its values: a field that moved
    // would fail here even with the right contents.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&g_field_object_parts[3]);
    const uint8_t head[] = {0, 0, 0, 2, 0, 8, 0x40, 0, 1, 255, 0, 0, 0, 8, 128, 128, 128, 255};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes));
    EXPECT_EQ(64, g_field_object_parts[3].scale_xz);
    EXPECT_EQ(64, g_field_object_parts[3].scale_y);
    EXPECT_EQ(0x08, bytes[35]);
    EXPECT_EQ(16, bytes[38]);
    // The second argument selects the smaller scale, 48 in place of 64 on both axes.
    field_initialize_actor_part(3, 1);
    EXPECT_EQ(48, g_field_object_parts[3].scale_xz);
    EXPECT_EQ(48, g_field_object_parts[3].scale_y);
}

// Slot 1 here is party index 2, the third member. The call returns 1 when the member joins, 0 when
// it is already active, and -1 when no actor matches the key.
TEST_F(PartySetUp, AMemberJoinsOnceAsACopyOfTheHeroBesideItAndLeavesAgain) {
    g_field_player_records[2].head.flags = 0;
    field_initialize_actor_system();
    FieldActor &hero = g_field_actors[0];
    hero.presence = 0;
    hero.x = 500 * 256;
    hero.z = 300 * 512;
    // Joining reads the hero's position and direction, so they are set beforehand. Direction 64 /
    // 32 is octant 2, whose offset puts the newcomer at z 300 * 512 + 3000.
    hero.direction = 64;  // octant 2
    g_field_direction_offsets[2] = {0, 3000};
    // Both logs are emptied after the initialisation, so what follows is the work of the joining
    // alone.
    s_disc_reads.clear();
    g_field_fakes.calls.clear();

    EXPECT_EQ(1, field_activate_actor_resource_slot(-2, 0, 1));
    const FieldActor &third = g_field_actors[2];
    EXPECT_EQ(500 * 256, third.x);
    EXPECT_EQ(300 * 512 + 3000, third.z);
    EXPECT_EQ(0, third.presence);
    // The copy takes the hero's sheet 2795, not the one its own id would load.
    EXPECT_EQ(2795, g_field_player_records[2].resource_id);
    EXPECT_EQ(2795, s_disc_reads.front());
    EXPECT_EQ((std::vector<FieldCall>{{"field_load_party_script_page", {2, 2715}}}),
              g_field_fakes.named("field_load_party_script_page"));
    // A repeated join changes nothing and reports 0.
    EXPECT_EQ(0, field_activate_actor_resource_slot(-2, 0, 1));

    field_release_actor_resource_slot(1);
    EXPECT_EQ(FieldActor::kAbsent, g_field_actors[2].presence);
    EXPECT_FALSE(g_field_player_records[2].head.active());
    EXPECT_FALSE(g_field_resource_entries[2].loaded());
    EXPECT_EQ(kFieldNoPortrait, g_field_player_records[2].portrait_index);
    EXPECT_EQ(-1, field_activate_actor_resource_slot(12345, 0, 1)) << "no actor holds the key";
    // The slot was free again after the release, so this shows that a failed lookup doesn't
    // activate the member.
    EXPECT_FALSE(g_field_player_records[2].head.active());
}

TEST_F(PartySetUp, AMarkerFiresOnceUntilTheHeroStepsOffIt) {
    g_field_fakes.markers = {{100 * 256, 0, 110 * 256, 1000 * 512, 6}};
    FieldActor &hero = g_field_actors[0];
    // The marker spans x 100 to 110. 105 fires and closes the latch, 106 is held back, 120 opens
    // it again, the next 105 fires, and the last is held back: two calls in all. Each passes
    // marker 6 with bit 0x8000 set.
    const int32_t path[] = {105, 106, 120, 105, 105};
    for (int32_t x : path) {
        hero.x = x * 256;
        field_check_marker_contact(&hero);
    }
    EXPECT_EQ((std::vector<FieldCall>{{"field_start_interaction", {0, 0x8006}}, {"field_start_interaction", {0, 0x8006}}}),
              g_field_fakes.named("field_start_interaction"));
    // With a scene change pending nothing fires, and the latch stays open.
    g_field_scene_request_pending = 1;
    // The path ended on the marker with the latch closed, so the hero steps off first. Otherwise
    // the latch, and not the pending request, could be what stops the call.
    hero.x = 120 * 256;
    field_check_marker_contact(&hero);
    hero.x = 105 * 256;
    field_check_marker_contact(&hero);
    EXPECT_EQ(0, g_field_scene_contact_latched);
    EXPECT_EQ(2u, g_field_fakes.named("field_start_interaction").size());
}

TEST_F(PartySetUp, AReloadFinishesForTheFirstTwoMembersOnceNoneIsPending) {
    // Slot 2 is outside the first two members, so the function returns without a single call.
    field_finish_party_slot_reload(2);
    EXPECT_TRUE(g_field_fakes.calls.empty());
    g_field_fakes.reload_pending = 1;
    field_finish_party_slot_reload(1);
    // The whole call list is compared: while a reload is pending, installing it is all that
    // happens, and the battle isn't ended yet.
    EXPECT_EQ((std::vector<FieldCall>{{"field_install_party_reload", {0, 1}}}), g_field_fakes.calls);
    // Fresh fakes drop both the recorded call and the pending reload.
    g_field_fakes = {};
    // Command mode is set first, so finding pad mode afterwards proves that finishing handed
    // control back to the player.
    g_field_actors[0].control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    field_finish_party_slot_reload(0);
    EXPECT_EQ(FIELD_ACTOR_MODE_PAD, g_field_actors[0].control.mode());
    EXPECT_EQ(1u, g_field_fakes.named("field_battle_end").size());
    EXPECT_EQ(1u, g_field_fakes.named("field_reset_battle_entry").size());
}

}  // namespace
