#include "tests/support/playthrough_field.h"

#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "tests/support/actor_packages.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/carda_tables.h"
#include "tests/support/cload_image.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/field_text.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/party_resources.h"
#include "tests/support/save_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/sprite_sheets.h"
#include "tests/support/tim.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kesh::test {
namespace {

constexpr uint8_t kVariableWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};
constexpr uint8_t kMonsterTemplate = 7;
constexpr uint16_t kMainScript = 0x8000;
constexpr size_t kMainScriptSlot = 15;
constexpr size_t kBattleEventSlot = 13;
constexpr size_t kTalkSlot = 0;  // the record's first script: a string to say, or a main script
constexpr uint16_t kEventArgument = 0xD000;  // the owner's first own variable: the event's argument
constexpr uint8_t kBattleWon = 1;  // the battle event's argument once the group is beaten
// The party's sheets: the hero's battle and field sheets, and those of the absent members' slots, which the
// party's rebuild gives the partner's kind.
constexpr int32_t kPartySheets[] = {2572, 2795, 2595, 2798};
constexpr int32_t kSequencesResource = 1501;
// The portraits' resource holds portraits 0 to 14: the third member's portrait is its id + 14.
constexpr uint32_t kPortraits = 15;
// The second room's song: song 1 (disc resource 24), which the saved game names and a continue plays. The
// exit's audio operand: no sound bank (byte 0), song 1 (byte 1), no second song (byte 2).
constexpr uint32_t kSecondRoomSong = 1;
constexpr int32_t kFirstSong = 23;
constexpr uint32_t kSecondRoomAudio = 0xFF00FF | kSecondRoomSong << 8;
// The field command that sets the screen's fade, and neutral in each channel. A room entered from another
// stays dark from the exit's fade until its script fades it in; a sub-screen leaves the room dimmed until
// the script that opened it has its results and lifts it.
constexpr uint8_t kSetFadeCommand = 4;
constexpr uint32_t kNeutralFade = 256;
constexpr uint32_t kEntryFadeFrames = 16;
constexpr uint32_t kLiftFadeFrames = 5;
constexpr uint8_t kSubScreenResults = 2;  // wait_field_condition: until a sub-screen's results are ready

uint32_t layout_position(int32_t x, int32_t z) { return static_cast<uint32_t>(x) | static_cast<uint32_t>(z) << 16; }

// A member without actions walks in animation 5 + its octant's mode (runs in 10 + the mode): octant 0
// (right) walks mirrored in facing 2, the others in facing 0.
constexpr uint32_t kFirstWalkAnimation = 5;
constexpr uint32_t kLastRunAnimation = 14;
constexpr size_t kDirections = 8;
constexpr uint32_t kRightMode = 0x82;
constexpr int8_t kWalkSpeed = 6;

// Every animation of a sheet: one frame of 4 ticks with a 16 × 16 drawn piece, a footprint 16 wide and a
// contact quad over the sprite, which the leader's probe meets; the walking ones step on at each frame.
Bytes sheet_frames() {
    SpriteFrames frames;
    FrameSheetWriter standing;
    standing.drawn({.x = -8, .y = -16, .width = 16, .height = 16}).footprint(-8, 8);
    standing.control(FIELD_FRAME_PIECE_CONTACT_QUAD, {{-8, 8, 8, -8}, {-16, -16, 0, 0}});
    frames.images = {standing.frame8()};
    frames.animations.assign(64, {{{0, 4, 0, 0}}, false});
    for (size_t a = kFirstWalkAnimation; a <= kLastRunAnimation; ++a) {
        frames.animations[a] = {{{0, 4, 0, kWalkSpeed}}, true};
    }
    return frames.bytes();
}

// The first room: its event record's main script marks the room and installs the exit region, whose main
// script changes to the second room; the villager to the right of the start says string 0.
SceneFile first_room() {
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[kMainScriptSlot] = kMainScript;  // event script 0
    SceneLayoutRecord villager = layout_record({.kind = 0});
    villager.position = layout_position(kPlaythroughVillagerX, kPlaythroughStartZ);
    villager.scripts[kTalkSlot] = 0;  // string 0
    scene.layout = {event, villager};
    scene.actors = {SceneActorDescription{.geometry = sheet_frames()}};
    scene.event_scripts = event_scripts_block({
        EventScriptAssembler()
            .set_variable(pair_ref(kPlaythroughRoomVariable), pair_u8(1))
            .op("debug_command", {script_u8(3)})
            .ret()
            .bytes(),
        EventScriptAssembler()
            .ext("change_scene", pair_u16(kPlaythroughSecondRoom), pair_u8(0), pair_u32(kSecondRoomAudio), pair_u8(0))
            .ret()
            .bytes(),
    });
    const std::string words = kPlaythroughVillagerWords;
    scene.strings = scene_strings({Bytes(words.begin(), words.end())});
    const uint16_t exit_script = kMainScript | 1;
    scene.records = scene_resource_table(
        {trigger_table(6, {{kPlaythroughExitMinX, 0, kPlaythroughExitMaxX, 400, exit_script}}), ClassThresholds{}.bytes()});
    return scene;
}

// The second room: its main script fades the room in, marks it and installs a region of battle group 1
// where the party comes in, with the monster of the group beside it.
SceneFile second_room() {
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[kMainScriptSlot] = kMainScript;
    event.scripts[kBattleEventSlot] = 1;
    SceneLayoutRecord monster = layout_record({.kind = 0, .selector = kMonsterTemplate, .trigger_group = 1});
    monster.position = layout_position(kPlaythroughBattleMaxX + 30, kPlaythroughStartZ);
    monster.scripts[kBattleEventSlot] = 2;
    scene.layout = {event, monster};
    scene.actors = {SceneActorDescription{.geometry = sheet_frames()}};
    scene.event_scripts = event_scripts_block({
        EventScriptAssembler()
            .field_command(kSetFadeCommand, kEntryFadeFrames, {kNeutralFade, kNeutralFade, kNeutralFade})
            .set_variable(pair_ref(kPlaythroughRoomVariable), pair_u8(2))
            .op("debug_command", {script_u8(3)})
            .ret()
            .bytes(),
        // The scene's battle event: argument 1 (the battle is won) suspends the battle, which opens the
        // results once the map is quiet.
        EventScriptAssembler()
            .op("test_unsigned_range", {script_var(kEventArgument), script_u8(kBattleWon), script_u8(kBattleWon)})
            .branch_if_false("end")
            .op("suspend_battle")
            .label("end")
            .ret()
            .bytes(),
        EventScriptAssembler().ret().bytes(),  // the monster's battle event
        EventScriptAssembler()
            .misc("menu", pair_u32(FIELD_MENU_OP_OPEN_SAVE_SCREEN))
            .op("wait_field_condition", {script_u8(kSubScreenResults)})
            .field_command(kSetFadeCommand, kLiftFadeFrames, {kNeutralFade, kNeutralFade, kNeutralFade})
            .ret()
            .bytes(),
    });
    BattleResource battle;
    MonsterTemplate foe;
    foe.id = kMonsterTemplate;
    foe.hp_base = kPlaythroughMonsterHp;
    battle.templates = {foe};
    // The save region beyond the monster's place opens the save screen (main script 3), and lifts the
    // screen's dimming once the screen has closed. The battle region is the room's first, as the first
    // room's exit was: a region fires once in its own scene.
    const uint16_t save_script = kMainScript | 3;
    scene.records = scene_resource_table(
        {trigger_table(6, {{kPlaythroughBattleMinX, 0, kPlaythroughBattleMaxX, 400, 1},
                           {kPlaythroughSaveMinX, 0, kPlaythroughSaveMaxX, 400, save_script}}),
         ClassThresholds{}.bytes(), battle.bytes()});
    return scene;
}

// The rooms' map (map 0, disc resource 180): an open floor 320 wide and 240 deep, its spawn at the start place.
Bytes room_map() {
    MapDescription map;
    map.objects.push_back({});
    map.spawns.push_back({.body = {kPlaythroughStartX, 0, kPlaythroughStartZ, 0}});
    return map.file();
}

}  // namespace

void playthrough_resident_rows(UnitImage &resident) { write_resident_normal_table(resident); }

TimImage playthrough_common_texture() { return indexed_tim(8, 64, 256, 4 * 256, 11); }

void playthrough_field_rows(UnitImage &field) {
    const Bytes common = tim_bytes(playthrough_common_texture());
    field.bytes(unit_row(kesh_unit_field, "g_field_resource_buffer").address, common.data(), common.size());
    field.bytes(unit_row(kesh_unit_field, "g_field_script_var_widths").address, kVariableWidths, sizeof kVariableWidths);
    write_carda_names(field);
    field.u32(unit_row(kesh_unit_field, "g_field_menu_ops").address + 4 * FIELD_MENU_OP_OPEN_SAVE_SCREEN,
              function_address(kesh_unit_field, "field_menu_open_save_screen"));
    const Bytes layouts = TextLayouts().bytes();  // every talk window 208 × 32
    field.bytes(unit_row(kesh_unit_field, "g_field_text_window_layouts").address, layouts.data(), layouts.size());
    const uint32_t modes = unit_row(kesh_unit_field, "g_field_direction_animation_modes").address;
    for (uint32_t i = 0; i < kDirections; ++i) {
        field.u32(modes + 4 * i, i == 0 ? kRightMode : 0);
    }
}

Bytes playthrough_party_sheet() { return actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, sheet_frames()); }

Bytes playthrough_new_game() {
    SaveImage save;
    std::fill(save.data(), save.data() + SaveImage::kBytes, uint8_t{0});
    SavedMember hero;
    hero.name = "Hero";
    hero.hp = 100;
    hero.stats = {10, 10, 10, 10, 10, 10, 10, 10};
    hero.equipment[0] = SavedItem::weapon("Knife", 60, FIELD_WEAPON_KNIFE);  // its battle sheet: resource 2572
    write_member(save, 0, hero);
    save.set("characters[0].info.pad_controlled", 1);
    write_member(save, 1, SavedMember{});
    write_member(save, 2, SavedMember{});
    for (int i = 0; i < 8; ++i) {
        save.set("characters[0].button_actions[" + std::to_string(i) + "]", i);
    }
    save.set("scene_id", kPlaythroughFirstRoom);
    return save.bytes();
}

void write_playthrough_field(SyntheticDisc &disc) {
    constexpr int32_t kRoomMap = 180;
    // Scene 0's companions (portraits, the party's script pages, song 0, sound bank 0), then the rooms at
    // their numbers.
    disc.scene_set(first_room().bytes());
    // The portraits, in place of the scene set's empty resource: those the party wears (hero 1's other
    // look's 1, the partner place's 2 and the third member's 14) among the rest, each of its own colours.
    std::vector<Bytes> portraits;
    for (uint32_t n = 0; n < kPortraits; ++n) {
        const FieldPortrait p = portrait(n);
        const auto *bytes = reinterpret_cast<const uint8_t *>(&p);
        portraits.emplace_back(bytes, bytes + sizeof p);
    }
    disc.whole(CD_RES_FIELD_PORTRAITS, portraits_resource(portraits));
    disc.whole(CD_RES_FIELD_SCENE_BASE + kPlaythroughFirstRoom, first_room().bytes());
    disc.whole(CD_RES_FIELD_SCENE_BASE + kPlaythroughSecondRoom, second_room().bytes());
    disc.whole(kRoomMap, room_map());
    disc.whole(kFirstSong + static_cast<int32_t>(kSecondRoomSong), sound_container({Bytes(16, 1), Bytes(16, 2)}));
    // The save screen and the continue screen with its backdrops and icons.
    disc.streamed(CD_RES_CARDA_BIN, carda_overlay_image().image());
    disc.streamed(CD_RES_CLOAD_BIN, cload_image().image());
    disc.whole(CD_RES_CLOAD_ICON_SET, cload_icon_set().bytes);
    // The text windows' palettes and frame tiles, which the field uploads as a scene starts.
    disc.streamed(CD_RES_FIELD_WINDOW_TEXTURES, window_textures());
    const Bytes sheet = playthrough_party_sheet();
    for (int32_t resource : kPartySheets) {
        disc.whole(resource, sheet);
    }
    // The actor sequences, one byte ahead of the table: every sequence ends at once.
    Bytes sequences(1 + kFieldSequenceDataBytes, FIELD_SEQUENCE_END);
    sequences[0] = 0;
    disc.whole(kSequencesResource, sequences);
}

}  // namespace kesh::test
