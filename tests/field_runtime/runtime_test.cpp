// The field runtime's reset and layout installs, its frame (transition, trigger regions, main script and
// event records), one scripted record's frame, the text macros, and a generated scene run end to end.
#include "tests/field_runtime/runtime_fixture.h"

#include "game/src/main/field_loop.h"
#include "src/mods/switches.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/field_stop.h"
#include "tests/support/tesk_driver_recorder.h"

#include <string>

namespace kesh::test {
namespace {

using Layout = std::vector<SceneLayoutRecord>;

// The reset: a scene whose first record fails its condition still resets the runtime and its variables,
// and the save's indexes past their tables read 0 or an empty name.
TEST_F(RuntimeTest, RecordZeroResetsTheRuntimeEvenWhenItFailsItsCondition) {
    struct Case {
        const char *name;
        uint16_t land;
        uint8_t level;
        uint16_t weekday;
        int32_t element_level;
        std::string weekday_name;
    };
    // The tables set by the fixture map land level i to 3 + i, so level 3 reads 6. A land or level
    // past its table gives 0, and the weekday number itself is kept even where it has no name.
    const Case cases[] = {
        {"in range", 2, 3, 1, 6, "Tue"},
        {"land past the lands", 64, 3, 1, 0, "Tue"},
        {"level past the table", 2, 200, 1, 0, "Tue"},
        {"weekday past the names", 2, 3, 9, 6, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Two names after two offsets.
        const uint8_t names[] = {4, 0, 8, 0, 'M', 'o', 'n', 0, 'T', 'u', 'e', 0};
        // The offsets are 16-bit, low byte first, and count from the table's start: weekday 1
        // reads offset 8, which is "Tue". Clearing the rest keeps an earlier case's bytes out of
        // the table.
        std::memset(g_field_weekday_names, 0, sizeof g_field_weekday_names);
        std::memcpy(g_field_weekday_names, names, sizeof names);
        SavedGameLayout &save = *g_field_game_state;
        save.control.set_weekday(c.weekday);
        std::memcpy(save.characters[0].name, "Hero", 5);
        // Land 64 has no entry in the save, so the test must not write one; the runtime has to
        // cope with the bare number in g_current_land.
        if (c.land < SavedGameLayout::kLands) {
            save.lands[c.land].levels[0] = c.level;
            save.lands[c.land].cell.set_x(3);  // land 0 at (0, 0): distance 7
            save.lands[c.land].cell.set_z(4);
        }
        g_current_land = c.land;
        rt().word(200) = 55;  // the words scripts address outlive the scene
        // Stale values from a previous scene: the reset must bring the timer back to 16 and
        // deactivate record 9.
        rt().fade_timer = 99;
        rt().actors[9].set_active(true);

        SceneLayoutRecord failing = layout_record({});
        failing.variable_ref = kSavedA;
        failing.minimum = 1;  // saved word 1 reads 0
        FieldLayoutRecord record{};
        const Bytes section = layout_section({failing});
        // The section begins with a 4-byte record count, which is skipped here.
        std::memcpy(&record, section.data() + 4, sizeof record);
        // Index 0 is what sets off the reset. It happens although the record's own condition then
        // fails and leaves it inactive.
        field_install_actor_action(&record, 0);

        EXPECT_FALSE(record.active());
        // The three party records remain; scene records are added from index 3 on.
        EXPECT_EQ(3u, rt().actor_count());
        EXPECT_FALSE(rt().actors[9].active());
        EXPECT_EQ(55, rt().word(200));
        EXPECT_EQ(16, rt().fade_timer);
        EXPECT_EQ(-1, rt().scene_entry);
        EXPECT_EQ(64, rt().local_variable_base());
        EXPECT_EQ(0x82, rt().actors[2].selector);
        EXPECT_EQ(129, rt().events[1].id);
        // A reference's top hex digit picks the width and the lower twelve bits are a bit offset.
        // 0x4300 is thus the nibble at bit 0x300, and 0x5320 a byte at bit 0x320.
        EXPECT_EQ(c.element_level, var(0x4300));
        EXPECT_EQ(c.weekday, var(0x429C));
        EXPECT_EQ(c.land < SavedGameLayout::kLands ? 7 : 0, var(0x5320));
        EXPECT_EQ(c.land, var(0x5328));
        EXPECT_EQ(std::string("Hero"), reinterpret_cast<const char *>(g_field_text_macros[15].text));
        EXPECT_EQ(21, g_field_text_macros[15].character_limit);
        EXPECT_EQ(c.weekday_name, reinterpret_cast<const char *>(g_field_text_macros[12].text));
    }
}

TEST_F(RuntimeTest, LayoutKindsFillTheirRecords) {
    struct Case {
        uint8_t kind;
        bool layout_active;  // afterwards
        int record;          // index in actors (−1: event record 128, −2: none)
        bool script_only;
    };
    // Kinds 0 and 7 take the next scene record and stay active in the layout. Kind 6 takes one as
    // script-only, kinds 2 and 4 fill party records 0 and 2, kind 1 fills event record 128, and
    // kind 9 takes no record. All but 0, 7 and 9 leave their layout entry inactive.
    const Case cases[] = {
        {0, true, 3, false}, {7, true, 3, false}, {6, false, 3, true}, {2, false, 0, false},
        {4, false, 2, false}, {1, false, -1, false}, {9, true, -2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SetUp();
        install({EventScriptAssembler().ret()});
        // A kind 9 record in first place brings the reset without using up a scene record, so the
        // record under test is layout index 1 but lands in actors[3].
        SceneLayoutRecord zero = layout_record({.kind = 9});
        SceneLayoutRecord r = layout_record({.kind = c.kind, .selector = 0x21, .local_words = 5, .trigger_group = 6});
        // The install splits this word: 37 goes to the runtime record, and the low three bits, 5,
        // are what stays in the layout record.
        r.source = static_cast<uint16_t>(37 << 3 | 5);
        r.scripts[15] = 0x8000;
        r.enabled_events = 0x7FFF;  // no install event
        const std::vector<FieldLayoutRecord> installed = install_layout(layout_section({zero, r}));

        EXPECT_EQ(c.layout_active, installed[1].active());
        if (c.record == -2) {
            EXPECT_EQ(3u, rt().actor_count());
            continue;
        }
        const FieldActorRecord &record = c.record == -1 ? rt().events[0] : rt().actors[c.record];
        EXPECT_TRUE(record.active());
        EXPECT_EQ(c.script_only, record.script_only());
        EXPECT_EQ(0x21, record.selector);
        EXPECT_EQ(64u, record.script.local_base());
        // Local words are handed out from 64 upwards, and the record's five move the base for the
        // next one to 69.
        EXPECT_EQ(69, rt().local_variable_base());
        if (c.kind == 0 || c.kind == 7) {
            // An id is the layout index plus 3, not the index in actors: layout index 1 gives id 4
            // in actors[3].
            EXPECT_EQ(4, record.id);
            EXPECT_EQ(6u, record.trigger_group());
            EXPECT_EQ(37u, record.source());
            EXPECT_EQ(5, installed[1].source);
            // The trigger group moves to the runtime record, and its bits in the layout's control
            // word are cleared.
            EXPECT_EQ(0u, installed[1].control & FieldLayoutRecord::kTriggerGroupMask);
        }
        if (c.kind == 1) {
            EXPECT_EQ(1, g_field_interaction_active);
            // Starting the main script uses up the entry. The script is a bare return, yet its
            // program counter is still set, since the install starts it without running it.
            EXPECT_EQ(0xFFFF, installed[1].scripts[15]);
            EXPECT_NE(nullptr, rt().script.frames[0].pc);
        }
    }
}

// Sixteen records hold the party and 13 scene records: a layout asking for more installs no more.
TEST_F(RuntimeTest, SceneRecordsPastTheSixteenthAreNotInstalled) {
    Layout layout(15, layout_record({.kind = 0}));
    const std::vector<FieldLayoutRecord> installed = install_layout(layout_section(layout));
    EXPECT_EQ(16u, rt().actor_count());
    // Layout index 12 is the thirteenth scene record and fills actors[15]; indexes 13 and 14 find
    // no room and are made inactive.
    EXPECT_TRUE(installed[12].active());
    EXPECT_FALSE(installed[13].active());
    EXPECT_FALSE(installed[14].active());
    EXPECT_EQ(15, rt().actors[15].id);
}

// The scene file's check counts the records active in the file, but an actor record's install activates it:
// once the ten object slots are taken, such a record stops the field rather than take a slot past them.
TEST_F(RuntimeTest, ARecordItsInstallActivatesPastTheTenObjectSlotsStopsTheField) {
    Layout layout(10, layout_record({.kind = 0}));
    SceneLayoutRecord dormant = layout_record({.kind = 0});
    // The top bit marks a record active. With it clear the file shows ten active records, exactly
    // the slots there are, and the eleventh appears during the install.
    dormant.control &= ~0x80000000u;
    layout.push_back(dormant);
    // Static storage lets the lambda below use the section without capturing it.
    static Bytes section;
    section = layout_section(layout);
    const FieldStop stop = run_until_field_stop(
        [] { field_load_scene_actors(reinterpret_cast<const FieldSceneLayout *>(section.data())); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.error_output, "[kesh-native] FIELD stopped: the scene file's actor layout activates more actors "
                                 "than object slots 3 to 12\n");
}

TEST_F(RuntimeTest, MenuRecordsTakeTheirSlot) {
    struct Case {
        int32_t handle;
        uint32_t index;
        bool active;
        uint16_t source;
        // -1 stands for a record that must not be installed; other values are the argument
        // expected with the pending event 15.
        int argument;
    };
    // An empty handle or an index of 255 leaves the layout record inactive with its source of 4
    // unchanged. Handle 9 also keeps source 4 but is installed, with argument 0; the remaining
    // handles replace the source.
    const Case cases[] = {
        {1, 0x40, true, 2, 0}, {2, 0x35, true, 1, 5}, {3, 0x35, true, 1, 0x35}, {0, 0x35, false, 4, -1},
        {3, 255, false, 4, -1}, {9, 0x35, true, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        SetUp();
        FieldMenuSlot &slot = g_field_game_state->menu_slots[1].slots[3];
        slot.handle = c.handle;
        slot.set_index(c.index);
        slot.set_result_type(1);
        SceneLayoutRecord r = layout_record({.kind = 5, .trigger_group = 2});
        r.control |= 0x8000 | 3u << 8;
        r.source = 4;
        const std::vector<FieldLayoutRecord> installed = install_layout(layout_section({r}));
        EXPECT_EQ(c.active, installed[0].active());
        EXPECT_EQ(c.source, installed[0].source);
        if (c.argument >= 0) {
            EXPECT_EQ(15, rt().actors[3].event);
            EXPECT_EQ(c.argument, rt().actors[3].event_argument);
        } else {
            EXPECT_EQ(3u, rt().actor_count());
        }
    }
}

// A region fires once a scene; of two that overlap the earlier fires first and the later a frame on. The
// 33rd region has no bit and never fires.
TEST_F(RuntimeTest, TriggerRegionsFireOnceInTableOrder) {
    install({EventScriptAssembler().ret()});
    install_layout(layout_section({layout_record({.kind = 9})}));
    // The fillers lie at 100, away from the leader at (10, 10), so of the first 32 regions just 3
    // and 5 contain him. The one pushed back last covers him too, which shows that it is the
    // missing bit that holds it back.
    std::vector<SceneTriggerRegion> regions(32, SceneTriggerRegion{100, 100, 100, 100, 1});
    regions[3] = {0, 0, 20, 20, 7};
    regions[5] = {5, 5, 30, 30, 8};
    regions.push_back({0, 0, 50, 50, 9});
    Bytes table = trigger_table(1, regions);
    rt().trigger_table = reinterpret_cast<FieldTriggerTable *>(table.data());
    // Positions are in 1/256 units and regions in whole ones, hence the shift by 8.
    place(0, 0, 10 << 8, 10 << 8);

    // The first update fires region 3 and the second region 5; the two after them must add no
    // battle.
    for (int frame = 0; frame < 4; ++frame) {
        field_runtime_update();
    }
    EXPECT_EQ((std::vector<FieldCall>{{"field_battle_start", {7}}, {"field_battle_start", {8}}}),
              g_field_fakes.named("field_battle_start"));
    EXPECT_EQ((1 << 3) | (1 << 5), rt().triggered_regions());
    EXPECT_EQ(static_cast<int32_t>(10u << 16 | 10u), rt().actor_position(0));
    // Actor 1 was not placed, and a position that can't be found reads as -1.
    EXPECT_EQ(-1, rt().actor_position(1));

    // The next scene's reset: its regions fire again, although the fired bits live among the script words.
    install_layout(layout_section({layout_record({.kind = 9})}));
    EXPECT_EQ(0, rt().triggered_regions());
    rt().trigger_table = reinterpret_cast<FieldTriggerTable *>(table.data());
    place(0, 0, 10 << 8, 10 << 8);
    field_runtime_update();
    // The list of calls runs on from the first scene: 7 and 8 from there, then one more 7 from the
    // single update after the reset.
    EXPECT_EQ((std::vector<FieldCall>{{"field_battle_start", {7}}, {"field_battle_start", {8}}, {"field_battle_start", {7}}}),
              g_field_fakes.named("field_battle_start"));
}

TEST_F(RuntimeTest, RegularBattlesOffLeavesOnlyBossGroups) {
    install_layout(layout_section({layout_record({.kind = 9})}));
    // Both regions contain the leader, so the regular group 7 comes first and would hide group 8
    // if it were not passed over.
    Bytes table = trigger_table(1, {{0, 0, 20, 20, 7}, {0, 0, 20, 20, 8}});
    rt().trigger_table = reinterpret_cast<FieldTriggerTable *>(table.data());
    // Group 8's member is of the scene's boss template.
    BattleResource battle;
    battle.templates.resize(1);
    battle.templates[0].id = 4;
    battle.templates[0].flags = FieldActorTemplate::kBossBit;
    place_scene_resources({battle.bytes()});
    // The runtime record, the object state and the template are tied by numbers: id 50 matches the
    // key in object slot 4, and that slot's flags hold template id 4 above group 8.
    rt().actors[3].id = 50;
    rt().actors[3].set_trigger_group(8);
    rt().set_actor_count(4);
    place(50, 4, 0, 0);
    g_field_object_states[4].group.flags = 4 << 8 | 8;
    place(0, 0, 10 << 8, 10 << 8);
    kesh_native_switch_hold(KESH_SWITCH_NO_REGULAR_BATTLES, 1);
    field_runtime_update();
    field_runtime_update();
    // The switch outlives the test's own field reset, so it is let go before the checks.
    kesh_native_switch_release();
    EXPECT_EQ((std::vector<FieldCall>{{"field_battle_start", {8}}}), g_field_fakes.named("field_battle_start"));
    // Bits 0 and 1 are both set: the regular region is spent as well, although it started no
    // battle.
    EXPECT_EQ(3, rt().triggered_regions());
}

// Kept at file level because the recorder's lambda captures nothing.
std::vector<std::string> s_driver_calls;

TEST_F(RuntimeTest, TransitionsRunTheirFadeAndLeave) {
    struct Case {
        const char *name;
        uint16_t scene;
        int32_t fade_timer;
        int updates_to_leave;  // updates until the scene is left
        int32_t pending_state;
    };
    // A timer of 255 skips the fade: it is finished after the first update and the scene is left
    // on the second. Otherwise leaving takes four updates more than the timer, so 3 gives 7 and 2
    // gives 6. Scenes 0xFFFF and 0xFFFE set a pending game state instead of scene parameters.
    const Case cases[] = {
        {"at once", 12, 255, 2, 0},
        {"a fade of 3", 12, 3, 7, 0},
        {"to the world map", 0xFFFF, 2, 6, 1},
        {"to the title", 0xFFFE, 2, 6, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        install_layout(layout_section({layout_record({.kind = 9})}));
        g_pending_game_state = 0;
        rt().fade_timer = c.fade_timer;
        rt().scene_argument1 = 44;
        // The low 16 bits are the scene; the 2 and 3 above them come out as the second and third
        // scene parameters.
        rt().transition.word = FieldTransition::kRequestedBit | c.scene | 2u << 16 | 3u << 24;
        int updates = 0;
        // Either way of leaving ends the loop, and the cap of 20 turns a transition that hangs
        // into a failed check.
        while (g_field_fakes.named("field_set_scene_parameters").empty() && g_pending_game_state == 0 &&
               updates < 20) {
            field_runtime_update();
            ++updates;
            if (updates == 1) {
                EXPECT_TRUE(rt().transition.fade_started());
                EXPECT_EQ(c.fade_timer == 255, rt().transition.finished());
            }
        }
        EXPECT_EQ(c.updates_to_leave, updates);
        EXPECT_EQ(c.pending_state, g_pending_game_state);
        if (c.pending_state == 0) {
            // The -1 is the scene entry as the reset left it, and 44 is the scene argument set
            // above.
            EXPECT_EQ((std::vector<FieldCall>{{"field_set_scene_parameters", {c.scene, 2, 3, -1, 44, 0}}}),
                      g_field_fakes.named("field_set_scene_parameters"));
        } else {
            EXPECT_EQ(-1, g_field_sound_bank_id);
            EXPECT_EQ(-1, g_field_secondary_music_id);
        }
    }
}

TEST_F(RuntimeTest, TheWorldMapExitFadesTheSongAndCanStayInTheField) {
    install_layout(layout_section({layout_record({.kind = 9})}));
    s_driver_calls.clear();
    tesk_recording_set_recorder([](const TeskRecordedCall &call) {
        std::string line = call.name;
        for (int i = 0; i < call.count; ++i) line += " " + std::to_string(call.args[i]);
        s_driver_calls.push_back(line);
    });
    g_field_sound_bank_id = 5;
    rt().fade_timer = 6;
    rt().transition.word = FieldTransition::kRequestedBit | FieldTransition::kWorldMap;
    field_runtime_update();
    tesk_recording_set_recorder(nullptr);
    EXPECT_EQ(-1, g_field_sound_bank_id);
    // The fade length follows the timer: 6 becomes 24 in the driver call.
    EXPECT_NE(std::find(s_driver_calls.begin(), s_driver_calls.end(), "tesk_fade_song_volume 0 24 0"),
              s_driver_calls.end());

    // With variable 0x0FFF set the field stays, and the next update changes to scene 1.
    field_set_script_var(0, 0x0FFF, 1);
    // Marking the fade finished by hand spares the test the updates it would take.
    rt().transition.set_finished(true);
    field_runtime_update();
    EXPECT_EQ(0, g_pending_game_state);
    // The update that stays in the field just puts scene 1 in the transition; the scene parameters
    // are set by the one after it.
    EXPECT_EQ(1u, rt().transition.scene_id());
    field_runtime_update();
    EXPECT_EQ((std::vector<FieldCall>{{"field_set_scene_parameters", {1, 0, 0, 0, 0, 0}}}),
              g_field_fakes.named("field_set_scene_parameters"));
}

// Record 128 hears event 14 twice a frame and record 129 never; a pending event of 129 runs at the next
// update. Each event-14 run starts a waiting script one frame deeper.
TEST_F(RuntimeTest, EventRecordsRunTheirEvents) {
    install({EventScriptAssembler().wait_frames(script_u8(50)).ret(),
             EventScriptAssembler().set_variable(pair_ref(kVarA), pair_u8(1)).ret()});
    install_layout(layout_section({layout_record({.kind = 9})}));
    // Both records get the same scripts, so any difference between them comes from how the runtime
    // treats 128 and 129.
    for (FieldActorRecord &record : rt().events) {
        record.enabled_events = 0xFFFF;
        record.scripts[14] = 0;
        record.scripts[5] = 1;
    }
    rt().events[1].event = 5;
    field_runtime_update();
    EXPECT_EQ(1, var(kVarA));
    EXPECT_EQ(FieldActorRecord::kNoEvent, rt().events[1].event);
    // The first event-14 run waits in frame 0 and the second is stacked in frame 1, so the depth
    // is 1.
    EXPECT_EQ(1, rt().events[0].script.depth);
    // Script 1 has returned. Had record 129 heard event 14, the 50-frame wait would still be
    // holding a program counter here.
    EXPECT_EQ(nullptr, rt().events[1].script.frames[0].pc);
    EXPECT_EQ(1, rt().frame_count());
}

TEST_F(RuntimeTest, AScriptedRecordHearsWhetherItStandsInView) {
    struct Case {
        int32_t x;
        int32_t z;
        uint16_t event_script;  // the event whose script sets the variable
    };
    // Event 2 means in view and event 3 out of it, with the view's corner at (100, 100). The last
    // case stands exactly on the left edge, x = 100, and counts as outside.
    const Case cases[] = {{150, 200, 2}, {500, 200, 3}, {150, 448 + 100, 3}, {100, 200, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        SetUp();
        install({EventScriptAssembler().set_variable(pair_ref(kVarA), pair_u8(1)).ret(),
                 EventScriptAssembler().set_variable(pair_ref(kVarB), pair_u8(1)).ret()});
        install_layout(layout_section({layout_record({.kind = 0})}));
        FieldActorRecord &record = rt().actors[3];
        // Script 0 hangs on the expected event alone, so kVarA stays 0 if the other one is sent.
        record.scripts[c.event_script] = 0;
        record.scripts[8] = 1;  // no script of its own: the idle event
        rt().view_x() = 100;
        rt().view_z() = 100;
        place(3, 3, c.x, c.z);
        field_update_actor_record(3);
        EXPECT_EQ(1, var(kVarA));
        EXPECT_EQ(1, var(kVarB));
    }
}

TEST_F(RuntimeTest, TextMacroSlots) {
    const uint8_t text[] = {'A', 'b', 0};
    // Slots 16 and -1 are refused without storing anything, but the call still returns the text it
    // was given.
    EXPECT_EQ(text, field_set_text_macro(16, text, 5));
    EXPECT_EQ(text, field_set_text_macro(-1, text, 5));
    EXPECT_EQ(nullptr, g_field_text_macros[0].text);
    EXPECT_EQ(text, field_set_text_macro(3, text, 5));
    EXPECT_EQ(text, g_field_text_macros[3].text);
    EXPECT_EQ(5, g_field_text_macros[3].character_limit);
}

// A generated scene: the layout resets the runtime, a trigger region starts its main script once, the script
// waits over frames, the records hear event 13, and its transition request leaves the scene.
TEST_F(RuntimeTest, AGeneratedSceneRunsItsMainScriptAndLeaves) {
    // Record 0 of the runtime context's fields from `state`: word 6 is the transition.
    constexpr uint32_t kTransitionField = 2u << 30 | 6u << 16 | 0u << 8 | 32u;
    // The first script marks its progress in two variables, one on each side of the wait, and then
    // writes the transition word. The second stores the argument of the event it runs for.
    install({EventScriptAssembler()
                 .set_variable(pair_ref(kVarA), pair_u8(1))
                 .wait_frames(script_u8(2))
                 .set_variable(pair_ref(kVarB), pair_u8(1))
                 .write_record_bits(1, script_u8(0), kTransitionField, script_u32(FieldTransition::kRequestedBit | 21))
                 .ret(),
             EventScriptAssembler().set_variable(pair_ref(0x5160), pair_var(0xD000)).ret()});
    g_current_land = 1;
    g_field_game_state->lands[1].levels[7] = 2;
    g_field_game_state->control.set_weekday(3);
    g_field_game_state->lands[1].cell.set_x(1);  // from land 0 at (0, 0), placed second: distance 4
    g_field_game_state->lands[1].cell.set_z(1);
    g_field_game_state->lands[1].placement_order = 2;
    SceneLayoutRecord actor = layout_record({.kind = 0});
    actor.scripts[13] = 1;  // event 13 keeps its argument in runtime word 11
    // Bit 13 is set and bit 15 clear: the record hears event 13, and no install event is pending
    // to get in its way.
    actor.enabled_events = 0x7FFF;
    install_layout(layout_section({actor}));
    // levels[7] is 2 and reads as 3 + 2 = 5. Its nibble lies 7 * 4 = 0x1C bits past 0x4300.
    EXPECT_EQ(5, var(0x431C));
    EXPECT_EQ(3, var(0x429C));
    EXPECT_EQ(4, var(0x5320));

    // The 0x8000 bit makes the region start main script 0, where a plain group number would start
    // a battle.
    Bytes table = trigger_table(1, {{0, 0, 40, 40, 0x8000}});
    rt().trigger_table = reinterpret_cast<FieldTriggerTable *>(table.data());
    place(0, 0, 10 << 8, 10 << 8);

    field_runtime_update();
    EXPECT_EQ(1, var(kVarA));
    EXPECT_EQ(1, g_field_interaction_active);
    field_update_actor_record(3);
    // A region started the script, so no record was spoken to and this one gets 0x81, not 0x80.
    EXPECT_EQ(0x81, rt().word(11));
    field_runtime_update();
    field_runtime_update();
    // A wait of 2 holds through the two updates after the one that began it; the third goes on to
    // set kVarB and request the transition.
    EXPECT_EQ(0, var(kVarB));
    field_runtime_update();
    EXPECT_EQ(1, var(kVarB));
    EXPECT_TRUE(rt().transition.requested());
    EXPECT_EQ(1, rt().triggered_regions());

    int updates = 0;
    // The fade length was not set here, so the reset's timer of 16 applies and the cap has to
    // leave room for it.
    while (g_field_fakes.named("field_set_scene_parameters").empty() && updates < 40) {
        field_runtime_update();
        ++updates;
        if (updates == 1) {
            EXPECT_TRUE(rt().transition.fade_started());
            // The scripted record's frame must run before its word changes: the update leaves the
            // event pending, and this call runs its script with the closing argument 0x82.
            field_update_actor_record(3);
            EXPECT_EQ(0x82, rt().word(11));
        }
    }
    EXPECT_TRUE(rt().transition.finished());
    EXPECT_EQ((std::vector<FieldCall>{{"field_set_scene_parameters", {21, 0, 0, -1, 0, 0}}}),
              g_field_fakes.named("field_set_scene_parameters"));
    EXPECT_EQ((std::vector<FieldCall>{}), g_field_fakes.named("field_battle_start"));
}

}  // namespace
}  // namespace kesh::test
