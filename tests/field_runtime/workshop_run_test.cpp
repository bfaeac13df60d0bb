// A workshop in a generated scene, run through the runtime's frames: the scene's main script forges a weapon
// and tempers it through the workshop commands, the forging's item scripts edit the staging on the script
// machine, and the script goes on to unlock a land, award its artifact, take and pay money and set a game
// flag before it ends. The saved game's bytes show each change, and nothing else.
#include "tests/field_runtime/runtime_fixture.h"

#include "game/src/overlays/field/records/item_forging.h"
#include "tests/support/save_image.h"
#include "tests/support/workshop_fixtures.h"

#include <set>
#include <string>

namespace kesh::test {
namespace {

constexpr uint16_t kResult = 0x7100;  // runtime word 8: what an operation answers
constexpr uint16_t kParams = 0x7120;  // runtime word 9: the command's operation and result
constexpr uint16_t kArg0 = 0x7140;    // words 10 to 12
constexpr uint16_t kArg1 = 0x7160;
constexpr uint16_t kArg2 = 0x7180;
constexpr uint16_t kAwarded = 0x71A0;     // word 13: the awarded lands
constexpr uint16_t kForged = 0x7500;      // word 40: what the forging answered
constexpr uint16_t kTempered = 0x7520;    // word 41
constexpr uint16_t kAwardCount = 0x7540;  // word 42
constexpr uint16_t kPaid = 0x7560;        // word 43
constexpr uint16_t kEnded = 0x7580;       // word 44
constexpr uint8_t kFieldCommandItems = 8;
constexpr uint8_t kFieldCommandAwardLands = 11;
constexpr uint32_t kMaterial = 7;
constexpr uint32_t kSecondary = 70;
constexpr uint32_t kWeaponType = 3;
constexpr int32_t kFreeRecord = 4;
constexpr int32_t kLand = 6;
constexpr uint32_t kFlag = 37;
// The staging's slot 4 (byte 44), as a record field of opcode 0x0D: one byte, bits 0..7.
constexpr uint32_t kStagingSlot4 = 0u << 30 | 44u << 16 | 0u << 8 | 8u;
constexpr uint8_t kScriptedSpecialId = 21;

EventScriptAssembler command(uint8_t number, uint32_t operation, std::initializer_list<uint32_t> args) {
    EventScriptAssembler s;
    s.set_variable(pair_ref(kParams), pair_u32(operation << 16));
    const uint16_t refs[] = {kArg0, kArg1, kArg2};
    size_t i = 0;
    for (uint32_t a : args) {
        s.set_variable(pair_ref(refs[i++]), pair_u32(a));
    }
    return s.op("field_command", {script_u8(number)});
}

Bytes concat(std::initializer_list<EventScriptAssembler> parts) {
    Bytes out;
    for (const EventScriptAssembler &p : parts) {
        const Bytes b = p.bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Resource 4 with every script an empty one, but the material's, which puts a special id into the staging's
// slot 4; resource 8 names the material and the weapon type.
std::vector<Bytes> workshop_resources() {
    ItemTableResource tables;
    const uint16_t nothing = tables.script(EventScriptAssembler().ret().bytes());
    const uint16_t material = tables.script(EventScriptAssembler()
                                                .write_record_bits(3, script_u8(0), kStagingSlot4, script_u8(kScriptedSpecialId))
                                                .ret()
                                                .bytes());
    for (uint32_t v = 0; v < 160; ++v) {
        tables.special(v, {nothing, nothing, nothing, nothing});
    }
    tables.weapon_type(kWeaponType, nothing, nothing, {10, 20, 30, 40}, {64, 128, 32, 200})
        .material(kMaterial, material, 2, {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1})
        .secondary(255, 0, nothing)
        .secondary(kSecondary, 9, nothing);
    std::vector<Bytes> names(64);
    names[36 + kMaterial] = {'I', 'r', 'o', 'n', ' '};
    names[kWeaponType] = {'B', 'l', 'a', 'd', 'e'};
    return {scene_resource(4, tables.body()), scene_resource(8, item_name_resource_body(names))};
}

using WorkshopRun = RuntimeTest;

TEST_F(WorkshopRun, AScenesScriptForgesUnlocksAwardsPaysAndFlagsIntoTheSavedGame) {
    load_resident_unit();  // the forged record gets its console address
    SaveImage save(91);
    for (int land = 0; land < 64; ++land) {
        const std::string at = "lands[" + std::to_string(land) + "].flags.";
        save.set(at + "artifact_unlocked", 0).set(at + "artifact_obtained", 0);
    }
    save.set("words[0]", 0)  // the layout record's condition
        .set("words[127]", 0)  // no interaction busy
        .set("control.artifact_count", 3)
        .set("money", 1000)
        .set("flag_bits[1]", 0)
        .set("item_counts[7]", 1)
        .set("item_counts[70]", 1)
        .set("items[4].name[0]", 0);  // the first free record, which the forging takes
    for (int held = 0; held < kFreeRecord; ++held) {
        save.set("items[" + std::to_string(held) + "].name[0]", 'X');
    }
    std::memcpy(g_saved_game, save.bytes().data(), SaveImage::kBytes);

    // The main script: reset the staging, forge, temper, unlock and award the land, take and pay money, set
    // the flag.
    const Bytes main_script = concat({command(kFieldCommandItems, 0, {}),
                                      command(kFieldCommandItems, 1, {0, kWeaponType, kMaterial}),
                                      EventScriptAssembler().set_variable(pair_ref(kForged), pair_var(kParams)),
                                      command(kFieldCommandItems, 2, {kFreeRecord, kSecondary}),
                                      EventScriptAssembler()
                                          .set_variable(pair_ref(kTempered), pair_var(kParams))
                                          .misc("make_land_available", pair_u8(kLand)),
                                      command(kFieldCommandAwardLands, 0, {kLand, 255}),
                                      EventScriptAssembler()
                                          .set_variable(pair_ref(kAwardCount), pair_var(kParams))
                                          .misc("receive_money", pair_u32(500))
                                          .misc("spend_money", pair_u32(200))
                                          .set_variable(pair_ref(kPaid), pair_var(kResult))
                                          .misc("set_game_flag", pair_u8(kFlag))
                                          .set_variable(pair_ref(kEnded), pair_u8(1))
                                          .ret()});
    install({EventScriptAssembler().raw(main_script)});
    place_scene_resources(workshop_resources());
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    install_layout(layout_section({event}));
    // The scene's start sets variables of its own in the save (and finds no menu slot classes in this scene):
    // the script's changes are counted from here.
    SaveImage before(0);
    std::memcpy(before.data(), g_saved_game, SaveImage::kBytes);
    g_game_diagnostic_status = 0;
    for (int frame = 0; frame < 3 && var(kEnded) == 0; ++frame) {
        field_runtime_update();
    }
    ASSERT_EQ(1, var(kEnded)) << "the script ran to its end";
    EXPECT_EQ(nullptr, rt().script.frames[0].pc) << "and returned";
    EXPECT_EQ(0, g_game_diagnostic_status) << "nothing was refused on the way: " << g_game_diagnostic_code;

    EXPECT_EQ(kFreeRecord, static_cast<int16_t>(var(kForged) & 0xFFFF));
    EXPECT_EQ(kFreeRecord, static_cast<int16_t>(var(kTempered) & 0xFFFF));
    EXPECT_EQ(1, static_cast<int16_t>(var(kAwardCount) & 0xFFFF));
    EXPECT_EQ(kLand, var(kAwarded));
    EXPECT_EQ(1, var(kPaid));

    SaveImage after(0);
    std::memcpy(after.data(), g_saved_game, SaveImage::kBytes);
    const std::string item = "items[" + std::to_string(kFreeRecord) + "].";
    std::string name;
    for (int i = 0; i < 20 && after.get(item + "name[" + std::to_string(i) + "]") != 0; ++i) {
        name += static_cast<char>(after.get(item + "name[" + std::to_string(i) + "]"));
    }
    EXPECT_EQ("Iron Blade", name);
    EXPECT_EQ(0, after.get(item + "info.category"));
    EXPECT_EQ(kWeaponType, after.get(item + "info.item_type"));
    EXPECT_EQ(kMaterial, after.get(item + "info.material"));
    EXPECT_EQ(kScriptedSpecialId, after.get(item + "special_ids[2]")) << "the material's item script ran";
    EXPECT_NE(0, after.get(item + "key.first") | after.get(item + "key.second"));
    for (int other = 0; other < 100; ++other) {
        const std::string o = "items[" + std::to_string(other) + "].";
        if (other != kFreeRecord) {
            EXPECT_FALSE(after.get(o + "key.first") == after.get(item + "key.first") &&
                         after.get(o + "key.second") == after.get(item + "key.second"))
                << "the key is held by item " << other;
        }
    }
    const std::string land = "lands[" + std::to_string(kLand) + "].";
    EXPECT_EQ(1, after.get(land + "flags.artifact_unlocked"));
    EXPECT_EQ(1, after.get(land + "flags.artifact_obtained"));
    EXPECT_EQ(4, after.get(land + "artifact_order"));
    EXPECT_EQ(4, after.get("control.artifact_count"));
    EXPECT_EQ(0, after.get("item_counts[7]")) << "one material for the forging";
    EXPECT_EQ(0, after.get("item_counts[70]")) << "and one for the tempering";
    EXPECT_EQ(1300, after.get("money"));
    EXPECT_EQ(1u << (kFlag - 32), after.get("flag_bits[1]"));

    // Every other byte of the save is as it was.
    const SaveLayout &layout = SaveLayout::documented();
    std::vector<std::pair<uint32_t, uint32_t>> changed_places;
    for (const char *path : {"items[4]", "item_counts[7]", "item_counts[70]", "lands[6]", "control.artifact_count",
                             "money", "flag_bits[1]"}) {
        const SavePlace place = layout.place(path);
        changed_places.emplace_back(place.offset, place.offset + place.field->size);
    }
    for (size_t i = 0; i < SaveImage::kBytes; ++i) {
        const bool may_change = std::any_of(changed_places.begin(), changed_places.end(),
                                            [i](const auto &p) { return i >= p.first && i < p.second; });
        if (!may_change) {
            ASSERT_EQ(before.bytes()[i], after.bytes()[i]) << "byte " << i;
        }
    }
}

}  // namespace
}  // namespace kesh::test
