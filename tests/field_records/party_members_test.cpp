// Guests and pets joining and leaving the party, and the five stored pet records.
#include "tests/field_records/party_fixture.h"

#include "game/src/main/resident_globals.h"

#include <array>
#include <vector>

namespace kesh::test {
namespace {

// A guest's flag is reached by a script variable reference, and these lie 8 apart per guest.
constexpr uint32_t kGuestFlag4 = kFieldGuestInPartyVar + 8 * 4;

// A character record written by the layout: its name, type, variant, hit points and level.
Bytes character(const std::string &name, uint32_t type, uint8_t variant, uint16_t hp, uint32_t level = 1) {
    SaveImage image(3);
    write_member(image, 1, SavedMember{.name = name, .type = type, .variant = variant, .hp = hp});
    image.set("characters[1].progress.level", level).set("characters[1].progress.experience", 0);
    return save_record_bytes(image, "characters[1]");
}

// Guest `id` in four banks named after it, with hit points 100 + bank.
GuestTemplate guest(int32_t id) {
    // Guest 11 in bank 2, for example, is named "G11b2" and has 102 hit points, so the name and
    // the hit points each tell which bank was copied. The variant is the guest's id.
    GuestTemplate g{.id = id};
    for (size_t b = 0; b < g.banks.size(); ++b) {
        g.banks[b] = character("G" + std::to_string(id) + "b" + std::to_string(b), 2, static_cast<uint8_t>(id),
                               static_cast<uint16_t>(100 + b));
    }
    return g;
}

// An item record with a name and its derived words.
Bytes item(const std::string &name, std::array<uint16_t, 4> derived = {}) {
    // Leaving out `derived` gives four zero words, so a test that passes values can tell whether
    // they were kept or replaced.
    SaveImage image(5);
    image.text("items[0].name", name);
    for (int k = 0; k < 4; ++k) {
        image.set("items[0].derived.values[" + std::to_string(k) + "]", derived[k]);
    }
    return save_record_bytes(image, "items[0]");
}

// A pet record as a save or a template holds it.
void write_pet(SaveImage &image, int p, const std::string &name, uint8_t species) {
    // The egg and grazing bits are cleared explicitly, since the rest of the record keeps whatever
    // the image was seeded with.
    const std::string at = "pets[" + std::to_string(p) + "]";
    image.text(at + ".name", name).set(at + ".species", species).set(at + ".status.egg", 0).set(at + ".status.grazing", 0);
}

// The unique id can be chosen because a new pet's id is compared with the one its template brought
// along.
Bytes pet_template(const std::string &name, uint8_t species, int32_t unique_id = 77) {
    SaveImage image(7);
    write_pet(image, 0, name, species);
    image.set("pets[0].unique_id", unique_id);
    return save_record_bytes(image, "pets[0]");
}

using PartyMembers = PartyTest;

TEST_F(PartyMembers, AGuestJoinsInTheBankOfThePlacedLands) {
    // The pairs sit on both sides of each step: six placed lands make one bank, so 5 still gives
    // bank 0 and 6 gives bank 1. From 18 on it stays at bank 3, even with 64 lands placed.
    const std::pair<uint32_t, int> cases[] = {{0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 3}, {64, 3}};
    for (const auto &[placed, bank] : cases) {
        SetUp();
        // Guest 11 is second in the list, so it has to be found by its id and not by its position.
        // It is also the highest id that is accepted.
        place_scene_resources({guest_templates_resource({guest(4), guest(11)})});
        game().control.set_placed_land_count(placed);
        // Set before the join, because copying the template over the slot would lose it unless the
        // join carries it across.
        game().characters[1].info.set_pad_controlled(true);
        EXPECT_EQ(-1, field_join_guest(11)) << placed;
        const FieldCharacterRecord &member = game().characters[1];
        EXPECT_EQ("G11b" + std::to_string(bank), text(member.name, 24)) << placed;
        EXPECT_EQ(100 + bank, member.hp) << placed;
        EXPECT_TRUE(member.info.pad_controlled()) << "the slot's controller stays";
        EXPECT_EQ(1, var(kFieldGuestInPartyVar + 8 * 11)) << placed;
        EXPECT_TRUE(g_field_fakes.named("field_spawn_shared_animation_actor").empty()) << "no level-up effect";
    }
}

TEST_F(PartyMembers, AGuestStartsWithTheLandsExperienceAndItsOwnAndRisesToIt) {
    std::array<uint32_t, 32> experience{};
    // The table is indexed by the placed lands less one, so 3 lands read entry 2.
    experience[2] = 70;  // three lands placed
    experience[31] = 9'999'000;
    write_level_tables(experience, {});
    place_scene_resources({guest_templates_resource({guest(4)})});
    game().control.set_placed_land_count(3);
    // The guest's own experience is in word 104 plus its id. Here 70 from the table and 10 from
    // the word make 80.
    game().words[104 + 4] = 10;
    ASSERT_EQ(-1, field_join_guest(4));
    EXPECT_EQ(80u, game().characters[1].progress.experience());
    EXPECT_EQ(3u, game().characters[1].progress.level()) << "80 reaches need(2)";

    // Index 39 is past the 32 entries, so entry 31 is read. 9,999,000 and 5,000 would make
    // 10,004,000, which is held at 9,999,999.
    game().control.set_placed_land_count(40);  // past the table: its last entry
    game().words[104 + 4] = 5'000;
    // The same guest joins again without leaving first; its record is simply written anew.
    ASSERT_EQ(-1, field_join_guest(4));
    EXPECT_EQ(9'999'999u, game().characters[1].progress.experience());
    EXPECT_EQ(99u, game().characters[1].progress.level());
}

TEST_F(PartyMembers, AGuestOutsideTheScenesTemplatesDoesNotJoin) {
    struct Case {
        const char *name;
        bool resource;
        int32_t guest;
        // Status, code and two arguments. The last argument tells the refusals with code 109
        // apart: 1 for an id outside 0..11, 0 for a valid id that the scene does not list.
        std::tuple<int32_t, int32_t, int32_t, int32_t> diagnostic;
    };
    const Case cases[] = {
        {"guest 12", true, 12, {0x8001, 109, 12, 1}},
        {"a negative guest", true, -1, {0x8001, 109, 0xFFFF, 1}},  // the diagnostic keeps 16 bits
        {"a guest the scene lacks", true, 3, {0x8001, 109, 3, 0}},
        {"no resource 3", false, 4, {0x8001, 107, 3, 0}},
    };
    for (const Case &c : cases) {
        SetUp();
        if (c.resource) {
            place_scene_resources({guest_templates_resource({guest(4), guest(11)})});
        }
        // Five bytes include the terminator. A refused join must leave the slot's occupant as it
        // was.
        std::memcpy(game().characters[1].name, "Kept", 5);
        EXPECT_EQ(0, field_join_guest(c.guest)) << c.name;
        EXPECT_EQ(c.diagnostic, diagnostic()) << c.name;
        EXPECT_EQ("Kept", text(game().characters[1].name, 24)) << c.name;
    }
    SetUp();  // a count past the resource's bytes: the entries that are not there match nothing
    // The resource claims nine entries but holds the bytes of one, so the search has to be bounded
    // by the size as well as by the count.
    place_scene_resources({guest_templates_resource({guest(4)}, 9)});
    EXPECT_EQ(0, field_join_guest(11));
}

// Stored pets 2 and 3 are present and records 0, 1 and 4 are empty. The tests below rely on this
// for the refused choices and for the order in which new pets are stored.
class Companions : public PartyTest {
protected:
    void SetUp() override {
        PartyTest::SetUp();
        SaveImage save(11);
        // An empty first name byte marks a record as free, so this empties all five before two are
        // written again.
        for (int p = 0; p < 5; ++p) {
            save.set("pets[" + std::to_string(p) + "].name[0]", 0);
        }
        write_pet(save, 2, "Moth", 7);
        // The values differ from one another, so one copied into the wrong field of the companion
        // would be noticed.
        save.set("pets[2].progress.level", 4).set("pets[2].progress.experience", 300).set("pets[2].hp", 77);
        save.set("pets[2].power", 31).set("pets[2].weapon_id", 1).set("pets[2].status_immunities", 0x12);
        save.set("pets[2].element_resistances", 0x34);
        // Armor piece k gets id k, so the names Hide0 to Hide2 must end up in equipment slots 1 to
        // 3 in that order.
        for (int k = 0; k < 3; ++k) {
            save.set("pets[2].armor_ids[" + std::to_string(k) + "]", k);
        }
        for (int k = 0; k < 4; ++k) {
            save.set("pets[2].equipment_totals[" + std::to_string(k) + "]", 10 + k);
        }
        write_pet(save, 3, "Wren", 9);
        // Stored pets are numbered 0 to 4, so 5 stands for no pet joined.
        save.set("joined_pet", 5);
        write_member(save, 2, SavedMember{});
        load(save);
    }
    // The counts are separate from the records, so a test can put an id past the count while the
    // bytes of its item are still there.
    static void place_equipment(uint16_t weapons = 2, uint16_t armor = 3) {
        place_scene_resources({record_list_resource(13, {item("Claw0"), item("Claw1")}, weapons),
                               record_list_resource(14, {item("Hide0", {1, 1, 1, 1}), item("Hide1"), item("Hide2")}, armor)});
    }
};

TEST_F(Companions, APetChosenOnTheGosubScreenBecomesTheCompanionWithItsEquipment) {
    place_equipment();
    choose({2});
    // The return value is the pet's species, not its index 2.
    EXPECT_EQ(7, field_join_companion());
    // The fixture starts this at 7, so 0 shows that the join has cleared it.
    EXPECT_EQ(0, g_field_gosub_state);
    EXPECT_EQ(2, game().joined_pet);
    // The choice is kept twice, in the saved game's field and in the script variable from which
    // rejoining reads it.
    EXPECT_EQ(2, var(kFieldJoinedPetVar));
    const FieldCharacterRecord &c = game().characters[2];
    EXPECT_EQ("Moth", text(c.name, 24));
    // Type 3 marks a pet, and the variant takes its species.
    EXPECT_EQ(3u, c.info.type());
    EXPECT_EQ(7, c.info.actions.variant);
    EXPECT_EQ(std::make_tuple(4u, 300u, 77), std::make_tuple(c.progress.level(), c.progress.experience(), int(c.hp)));
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}), std::vector<uint8_t>(std::begin(c.button_actions), std::end(c.button_actions)));
    EXPECT_EQ("Claw1", text(c.equipment[0].name, 20));
    // The pet's own power is written into the weapon's record, because the refresh afterwards
    // recomputes the member's power from the weapon and would otherwise lose the 31.
    EXPECT_EQ(31, c.equipment[0].derived.weapon.power);
    EXPECT_EQ(31, c.power) << "the refresh takes the weapon's power";
    EXPECT_EQ("Hide0", text(c.equipment[1].name, 20));
    EXPECT_EQ("Hide2", text(c.equipment[3].name, 20));
    // The pet's totals replace the 1, 1, 1, 1 that Hide0 brought from the resource. The first
    // armor piece also carries the pet's immunities and resistances, checked on the next line.
    EXPECT_EQ((std::vector<uint16_t>{10, 11, 12, 13}), std::vector<uint16_t>(std::begin(c.equipment[1].derived.values), std::end(c.equipment[1].derived.values)));
    EXPECT_EQ(std::make_tuple(0x12, 0x34), std::make_tuple(int(c.equipment[1].status_flags), int(c.equipment[1].element_flags)));
}

TEST_F(Companions, EquipmentIdsPastTheirResourcesLeaveTheRecordsAsTheyWere) {
    // Armor id 1 is still inside its count of 2, so slot 2 is filled while slots 0 and 3 keep
    // their old names.
    place_equipment(1, 2);  // weapon 1 and armor 2 lie past the counts
    std::memcpy(game().characters[2].equipment[0].name, "Old", 4);
    std::memcpy(game().characters[2].equipment[3].name, "Old", 4);
    choose({2});
    // Missing equipment does not stop the join; the species is still returned.
    ASSERT_EQ(7, field_join_companion());
    EXPECT_EQ("Old", text(game().characters[2].equipment[0].name, 20));
    EXPECT_EQ("Old", text(game().characters[2].equipment[3].name, 20));
    EXPECT_EQ("Hide1", text(game().characters[2].equipment[2].name, 20));

    g_field_scene_record_table = nullptr;  // no resources 13 and 14 at all
    // Slot 1 took Hide0 in the first join, so it needs its marker again before the second one.
    std::memcpy(game().characters[2].equipment[1].name, "Old", 4);
    choose({2});
    ASSERT_EQ(7, field_join_companion());
    EXPECT_EQ("Old", text(game().characters[2].equipment[1].name, 20));
}

TEST_F(Companions, AChoiceThatIsNoStoredPetIsRefused) {
    EXPECT_EQ(255, field_join_companion()) << "nothing chosen";
    EXPECT_EQ(0, g_field_gosub_state);
    // 0 is an empty record, 5 is one past the last, and -1 shows up in the diagnostic cut to 16
    // bits.
    for (const int32_t chosen : {0, 5, -1}) {
        choose({chosen});
        EXPECT_EQ(255, field_join_companion()) << chosen;
        EXPECT_EQ(std::make_tuple(0x8001, 110, chosen & 0xFFFF, 0), diagnostic());
        EXPECT_EQ(5, game().joined_pet);
    }
    // Rejoining takes the pet from the script variable and not from the gosub screen. Its
    // diagnostic ends in 1 where a bad choice on the screen gives 0.
    field_set_script_var(0, kFieldJoinedPetVar, 9);
    EXPECT_EQ(255, field_rejoin_companion());
    EXPECT_EQ(std::make_tuple(0x8001, 110, 9, 1), diagnostic());
    field_set_script_var(0, kFieldJoinedPetVar, 3);
    // 9 is the species of Wren, the pet in record 3.
    EXPECT_EQ(9, field_rejoin_companion());
    EXPECT_EQ("Wren", text(game().characters[2].name, 24));
}

TEST_F(Companions, LeavingWritesThePetBackAndEmptiesTheSlot) {
    choose({2});
    ASSERT_EQ(7, field_join_companion());
    // The slot is part of the saved game, so this reference still points at it after the pet has
    // left, when the emptied fields are checked.
    FieldCharacterRecord &c = game().characters[2];
    // Level, hit points, a stat and the name are changed on the member alone, so finding them in
    // the stored record shows that leaving wrote them back.
    c.progress.set_level(9);
    c.hp = 140;
    c.stats[3].set_points(222);
    std::memcpy(c.name, "Mothra", 7);
    field_set_script_var(0, kFieldScriptCompanionVar, 2);
    // Drops the calls made by the join, so the ones checked below belong to the leaving.
    g_field_fakes.calls.clear();
    field_leave_party(7);
    const PetRecord &pet = game().pets[2];
    EXPECT_EQ("Mothra", text(pet.name, 21));
    EXPECT_EQ(std::make_tuple(9u, 140, 222u), std::make_tuple(pet.progress.level(), int(pet.hp), pet.stats[3].points()));
    // An empty slot is told by several marks together: no joined pet (5), an empty name, type 127
    // and a script variable of 255.
    EXPECT_EQ(5, game().joined_pet);
    EXPECT_EQ(0, c.name[0]);
    EXPECT_EQ(127u, c.info.type());
    EXPECT_EQ(255, var(kFieldScriptCompanionVar));
    // The actor slots are numbered from the member less one, so member 2 releases slot 1.
    EXPECT_EQ((std::vector<FieldCall>{{"field_release_actor_resource_slot", {1}}}),
              g_field_fakes.named("field_release_actor_resource_slot"));
}

TEST_F(Companions, LeavingAGolemWritesItsNameBack) {
    // Only the name is checked for a golem. Type 4 is what sends it to the golem records, and 3
    // afterwards means that none is joined.
    game().joined_golem = 1;
    std::memcpy(game().characters[2].name, "Gol", 4);
    game().characters[2].info.set_type(4);
    field_leave_party(2);
    EXPECT_EQ("Gol", text(game().golem_records[1].name, 21));
    EXPECT_EQ(3, game().joined_golem);
    EXPECT_EQ(0, game().characters[2].name[0]);
}

TEST_F(PartyMembers, TheGuestLeavesWithItsFlagCleared) {
    place_scene_resources({guest_templates_resource({guest(4)})});
    ASSERT_EQ(-1, field_join_guest(4));
    field_set_script_var(0, kFieldScriptGuestVar, 4);
    ASSERT_EQ(1, var(kGuestFlag4));
    // The argument 0 empties member slot 1, although the guest that stands there has id 4.
    field_leave_party(0);
    EXPECT_EQ(0, var(kGuestFlag4));
    EXPECT_EQ(255, var(kFieldScriptGuestVar));
    EXPECT_EQ(0, game().characters[1].name[0]);
    EXPECT_EQ(127u, game().characters[1].info.type());
    EXPECT_EQ((std::vector<FieldCall>{{"field_release_actor_resource_slot", {0}}}),
              g_field_fakes.named("field_release_actor_resource_slot"));

    // A guest whose variant is past the guests (a damaged save) clears no other word.
    game().characters[1].info.set_type(2);
    game().characters[1].info.actions.variant = 200;
    const SavedGameLayout before = game();
    field_leave_party(0);
    EXPECT_EQ(0, std::memcmp(before.words, game().words, sizeof before.words));
}

using StoredPets = Companions;

TEST_F(StoredPets, ANewPetTakesTheFirstFreeRecordAndANameMacro) {
    place_scene_resources({record_list_resource(7, {pet_template("Egg0", 1), pet_template("Egg1", 2)})});
    // Records 0, 1 and 4 are free, so they are taken in that order, and the next call returns 5
    // because none is left.
    EXPECT_EQ(0, field_add_stored_companion(1));
    EXPECT_EQ("Egg1", text(game().pets[0].name, 21));
    const std::vector<FieldCall> macros = g_field_fakes.named("field_set_text_macro");
    ASSERT_EQ(1u, macros.size());
    EXPECT_EQ(1, macros[0].args[0]);
    // The log keeps the address and not the text, so the name is read through the pointer after
    // the call has returned.
    EXPECT_EQ("Egg1", text(reinterpret_cast<const uint8_t *>(macros[0].args[1]), 21));
    EXPECT_EQ(1, field_add_stored_companion(0));
    EXPECT_EQ(4, field_add_stored_companion(0));
    const SavedGameLayout before = game();
    EXPECT_EQ(5, field_add_stored_companion(1)) << "all five taken";
    // Compares all five records, so a pet that found no room must not have changed one of them.
    EXPECT_EQ(0, std::memcmp(&before.pets, &game().pets, sizeof before.pets));
    EXPECT_EQ(1, g_field_fakes.named("field_set_text_macro").back().args[0]) << "the macro still names the template";
}

TEST_F(StoredPets, ATemplateOutsideTheResourceIsRefused) {
    const SavedGameLayout before = game();
    // The scene number is the last argument of the diagnostics below.
    g_field_entry_scene = 321;
    EXPECT_EQ(255, field_add_stored_companion(0));
    EXPECT_EQ(std::make_tuple(0x8001, 120, 0, 321), diagnostic()) << "no resource 7";
    place_scene_resources({record_list_resource(7, {pet_template("Egg0", 1), pet_template("Egg1", 2)})});
    for (const int32_t index : {2, -1}) {
        EXPECT_EQ(255, field_add_stored_companion(index));
        EXPECT_EQ(std::make_tuple(0x8001, 120, index & 0xFFFF, 321), diagnostic());
    }
    // Index 1 is within the claimed count of 3, but its bytes are not there.
    place_scene_resources({record_list_resource(7, {pet_template("Egg0", 1)}, 3)});  // a count past its bytes
    EXPECT_EQ(255, field_add_stored_companion(1));
    // The snapshot is from before the first call, so this covers the refusals for all reasons
    // together.
    EXPECT_EQ(0, std::memcmp(&before.pets, &game().pets, sizeof before.pets));
}

// The id a try makes of two draws, with the play-through's identity in the low bytes.
int32_t id_of(uint32_t high, uint32_t low, uint32_t identity) {
    return static_cast<int32_t>((((high << 16) + low) & 0xFF00FF00u) | (identity & 0x00FF00FFu));
}

TEST_F(StoredPets, ANewPetsIdIsRedrawnWhileItIsZeroOrTaken) {
    // A seed whose first try gives 0 for an identity without low bytes.
    uint32_t seed = 1;
    for (;; ++seed) {
        kesh_native_srand(seed);
        // The first draw has its own statement because the order of two calls among a function's
        // arguments is not fixed, and the sequence must be taken as high, then low.
        const auto high = static_cast<uint32_t>(kesh_native_rand());
        if (id_of(high, static_cast<uint32_t>(kesh_native_rand()), 0) == 0) {
            break;
        }
    }
    // Seeding again replays the sequence from its start, so the four tries computed here are the
    // ones the function will meet.
    kesh_native_srand(seed);
    std::vector<int32_t> tries;
    for (int t = 0; t < 4; ++t) {
        const auto high = static_cast<uint32_t>(kesh_native_rand());
        tries.push_back(id_of(high, static_cast<uint32_t>(kesh_native_rand()), 0));
    }
    ASSERT_EQ(0, tries[0]);
    // The second try is another pet's id, the third the template's own (which the new record still holds).
    game().identity.word = 0xAB000000;  // only the high bytes: they take no part
    game().pets[3].unique_id = tries[1];
    place_scene_resources({record_list_resource(7, {pet_template("Egg", 1, tries[2])})});
    kesh_native_srand(seed);
    ASSERT_EQ(0, field_add_stored_companion(0));
    // The first three tries are refused as zero, taken by pet 3 and held by the new record itself,
    // which leaves the fourth.
    EXPECT_EQ(tries[3], game().pets[0].unique_id);
    ASSERT_NE(0, tries[3]);

    // The identity's low bytes go into every id.
    game().identity.word = 0x00120034;
    kesh_native_srand(seed);
    ASSERT_EQ(1, field_add_stored_companion(0));
    EXPECT_EQ(static_cast<int32_t>(0x00120034), game().pets[1].unique_id) << "the first try's id is no longer 0";
}

TEST_F(StoredPets, ReleasingKeepsTheCompanionAndEmptiesAnotherRecord) {
    EXPECT_EQ(255, field_release_stored_companion()) << "nothing chosen";
    choose({7});
    EXPECT_EQ(255, field_release_stored_companion());
    EXPECT_EQ(std::make_tuple(0x8001, 110, 7, 0), diagnostic());
    // The joined pet may not be released: the call returns 5 and the record stays. Any other
    // stored pet is emptied and its index is returned.
    game().joined_pet = 2;
    choose({2});
    EXPECT_EQ(5, field_release_stored_companion());
    EXPECT_TRUE(game().pets[2].present());
    choose({3});
    EXPECT_EQ(3, field_release_stored_companion());
    EXPECT_FALSE(game().pets[3].present());
    EXPECT_EQ(0, g_field_gosub_state);
}

TEST_F(StoredPets, TheStatusReportsANewPetOnce) {
    struct Case {
        const char *name;
        bool egg;
        uint16_t hatch;
        bool grazing;
        // Asking changes the record: the first ask about a hatched egg answers 1 and ends its time
        // as an egg, so the second answers by what the pet does, 2 for grazing and 3 for idle.
        std::vector<int32_t> statuses;  // two asks in a row
    };
    const Case cases[] = {
        {"an egg still held", true, 3, false, {0, 0}},
        {"a hatched egg, idle", true, 0, false, {1, 3}},
        {"a hatched egg, grazing", true, 0, true, {1, 2}},
        {"grazing", false, 0, true, {2, 2}},
    };
    for (const Case &c : cases) {
        // The first ask may have changed pet 3, so each case starts from the fixture's save again.
        SetUp();
        PetRecord &pet = game().pets[3];
        pet.status.set_egg(c.egg);
        pet.hatch_counter = c.hatch;
        pet.status.set_grazing(c.grazing);
        std::vector<int32_t> got;
        got.push_back(field_get_stored_companion_status(3));
        got.push_back(field_get_stored_companion_status(3));
        EXPECT_EQ(c.statuses, got) << c.name;
    }
    EXPECT_EQ(255, field_get_stored_companion_status(0)) << "absent";
    // An index past the records is told apart from an empty record, which gives 255 and needs no
    // diagnostic.
    EXPECT_EQ(static_cast<int32_t>(0x80040000), field_get_stored_companion_status(5));
    EXPECT_EQ(std::make_tuple(0x8001, 118, 5, 0), diagnostic());
}

TEST_F(StoredPets, RenamingOpensTheNameEntryOnThePetsName) {
    field_rename_stored_companion_unchecked(5);
    EXPECT_EQ(std::make_tuple(0x8001, 119, 5, 0), diagnostic());
    EXPECT_TRUE(g_field_fakes.named("field_run_name_entry").empty());
    field_rename_stored_companion_unchecked(2);
    const auto name = reinterpret_cast<intptr_t>(game().pets[2].name);
    // The initial text and the target are the same address, so the entry screen edits the stored
    // name in place. The custom text is null.
    EXPECT_EQ((std::vector<FieldCall>{{"field_run_name_entry", {name, name, 3, 7, 0}}}),
              g_field_fakes.named("field_run_name_entry"));
}

}  // namespace
}  // namespace kesh::test
