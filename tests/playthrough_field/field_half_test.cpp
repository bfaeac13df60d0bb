// The field half of the playthrough through the whole game program on its synthetic edition, driven by the
// keyboard's pad: the party a new game leaves stands in the first room, walks to the villager and talks to
// him (his window shows), walks on into the exit and the second room is loaded and drawn, walks into the
// battle region there, wins the battle (the game's own switch) and steps through its results, opens the ring
// menu with START and leaves it with START again, and walks on into the save region, where the save screen
// writes the game to the card in slot 0. Then the continue screen (the title's continue leads there) brings
// that save back and the game stands in the second room again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "generated/units/field_globals.h"
#include "generated/units/menu_globals.h"
#include "psrt/gpu.h"
#include "game/src/main/main_game.h"
#include "src/card/card.h"
#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/mods/switches.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/card_root.h"
#include "tests/support/held_keys.h"
#include "tests/support/overlay_image.h"
#include "tests/support/playthrough_field.h"
#include "tests/support/save_image.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"
#include "tests/support/video_memory.h"

namespace kesh::test {
namespace {

// The field's confirm button (PAD_BTN_CROSS, bit 5 of its word) and cancel button (PAD_BTN_CIRCLE, bit 6) on
// the keyboard's pad.
constexpr SDL_Scancode kCross = SDL_SCANCODE_D;
constexpr SDL_Scancode kCancel = SDL_SCANCODE_X;
constexpr SDL_Scancode kStart = SDL_SCANCODE_RETURN;
// A resource the edition's table has no row for, read into the field's disc buffer to end the second run.
constexpr int32_t kMissingResource = 1499;
constexpr uint32_t kFieldCdBuffer = 0x80140000;

// The steps of a save through the save screen, each waiting for what the screen shows before its press.
enum class SaveStep { listed, prompted, saved, acknowledged, closed };

enum class Stage { walk, talk, listen, leave, second_room, battle, results, menu, to_save, save, done };

struct Run {
    Stage stage = Stage::walk;
    int stage_frames = 0;
    int32_t start_x = 0;  // the leader's place as the first room starts, and where the walk reached
    int32_t start_z = 0;
    int32_t walked_x = 0;
    int talk_frames = 0;  // frames the villager's window stood
    FieldTextState talk_window{};  // the window as it stood typed out, waiting for the confirm
    size_t window_ink = 0;  // inked pixels of its place while it stood, and once it had closed
    size_t closed_window_ink = 0;
    size_t faded_ink = SIZE_MAX;  // the fewest inked pixels of the screen while the exit fade ran
    size_t second_room_ink = 0;  // of the screen in the second room as the battle starts
    size_t battle_ink = 0;  // of the screen as the battle was won, and with the results' first window up
    size_t results_ink = 0;
    int second_room_frames = 0;
    uint32_t monster_hp = 0;  // the monster's record as the battle was built
    int battle_frames = 0;
    std::vector<int32_t> dialogs;  // the results' windows in the order they showed
    std::vector<int32_t> reads;  // the scene and map files read
    int menu_publications = 0;
    bool in_menu = false;
    bool menu_left = false;
    SaveStep save_step = SaveStep::listed;
    SDL_Scancode pressed = SDL_SCANCODE_UNKNOWN;  // let go on the next frame, so that each press is new
    int save_frames = 0;
    int listed_frames = 0;
    size_t save_prompt_ink = 0;  // of the screen as the save screen asked
    int32_t save_result = -1;  // the screen's result word as it closed
};
Run s_run;
HeldKeys *s_keys = nullptr;

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    const bool read = boundary == KESH_BOUNDARY_FILES && (what == KESH_BOUNDARY_FILE_READ || what == KESH_BOUNDARY_FILE_STREAM);
    if (read && (a == CD_RES_FIELD_SCENE_BASE || a == CD_RES_FIELD_SCENE_BASE + 1 || a == 180)) {
        s_run.reads.push_back(static_cast<int32_t>(a));
    }
    if (read && static_cast<int32_t>(a) == CD_RES_MENU_BIN) s_run.in_menu = true;
    // Inside the menu the resident program publishes the pads each frame: START is let go, then pressed again.
    if (boundary == KESH_BOUNDARY_INPUT && what == 0 && s_run.in_menu) {
        const int n = ++s_run.menu_publications;
        if (n == 1) s_keys->release(kStart);
        if (n == 6) s_keys->hold(kStart);
        if (n == 10) s_keys->release(kStart);
    }
}

void next(Stage stage) {
    s_run.stage = stage;
    s_run.stage_frames = 0;
    s_keys->release_all();
}

// The pixels of the displayed frame (the last one presented) inside the screen rectangle that are not
// black.
size_t inked(int x, int y, int width, int height) {
    DISPENV shown{};
    GetDispEnv(&shown);
    const std::vector<uint16_t> words = video_memory(static_cast<int16_t>(shown.disp.x + x),
                                                     static_cast<int16_t>(shown.disp.y + y), static_cast<int16_t>(width),
                                                     static_cast<int16_t>(height));
    return static_cast<size_t>(std::count_if(words.begin(), words.end(), [](uint16_t w) { return (w & 0x7FFF) != 0; }));
}
size_t inked_screen() { return inked(0, 0, 320, 240); }

// The talk opens its window in the plane of the speaker's place on the screen: window 0 or 1.
bool talk_window_open() { return field_text_get_status(0) != -1 || field_text_get_status(1) != -1; }

CardMenuElement &card_window() { return carda().list.elements[0]; }
bool card_window_shows(CardMenuElementDrawFunc draw) {
    return card_window().state() == kCardElementOpen && card_window().draw == draw;
}

void press(SDL_Scancode key) {
    s_keys->hold(key);
    s_run.pressed = key;
}

// The save screen: the list settles on the new-save row, confirm asks, confirm writes, confirm leaves the
// save-complete window and cancel leaves the screen.
void drive_save_screen() {
    Run &r = s_run;
    ++r.save_frames;
    switch (r.save_step) {
    case SaveStep::listed:
        if (carda().list.entry_state == 1 && ++r.listed_frames > 4) {  // a few frames on the settled list
            press(kCross);
            r.save_step = SaveStep::prompted;
        }
        break;
    case SaveStep::prompted:
        if (card_window_shows(carda_draw_save_prompt)) {
            r.save_prompt_ink = inked_screen();
            press(kCross);
            r.save_step = SaveStep::saved;
        }
        break;
    case SaveStep::saved:
        if (card_window_shows(carda_draw_save_complete)) {
            press(kCross);
            r.save_step = SaveStep::acknowledged;
        }
        break;
    case SaveStep::acknowledged:
        if (card_window().state() == kCardElementFree) {
            press(kCancel);
            r.save_result = -1;
            r.save_step = SaveStep::closed;
        }
        break;
    case SaveStep::closed:
        r.save_result = carda_result();
        break;
    }
}

void drive() {
    Run &r = s_run;
    if (r.pressed != SDL_SCANCODE_UNKNOWN) {
        s_keys->release(r.pressed);
        r.pressed = SDL_SCANCODE_UNKNOWN;
    }
    const FieldActor &leader = g_field_actors[0];
    ++r.stage_frames;
    switch (r.stage) {
    case Stage::walk:
        // The party is placed as the room's first frame runs; the walk starts on the third.
        if (r.stage_frames < 3) break;
        if (r.stage_frames == 3) {
            r.start_x = leader.x / 256;
            r.start_z = leader.z / 256;
        }
        s_keys->hold(SDL_SCANCODE_RIGHT);
        if (leader.x / 256 >= kPlaythroughVillagerX - 24) {
            r.walked_x = leader.x / 256;
            next(Stage::talk);
        }
        break;
    case Stage::talk:
        // Confirm facing the villager, a press a few frames apart until the talk starts.
        if (r.stage_frames % 4 == 1) s_keys->hold(kCross);
        else s_keys->release(kCross);
        if (talk_window_open()) next(Stage::listen);
        break;
    case Stage::listen:
        ++r.talk_frames;
        for (int slot = 0; slot < 2; ++slot) {
            const FieldTextState &w = field_workspace().windows[slot];
            if (field_text_get_status(slot) == 2 && r.window_ink == 0) {
                // Typed out: the frame just shown holds the window with its text.
                r.talk_window = w;
                r.window_ink = inked(w.x, w.y, w.width, w.height);
            }
        }
        // Confirm closes the window once its text has been typed out.
        if (r.stage_frames > 30 && r.stage_frames % 4 == 1) s_keys->hold(kCross);
        else s_keys->release(kCross);
        if (!talk_window_open()) next(Stage::leave);
        break;
    case Stage::leave:
        if (r.stage_frames == 2) {
            const FieldTextState &w = r.talk_window;
            r.closed_window_ink = inked(w.x, w.y, w.width, w.height);
        }
        if (g_field_runtime_context.transition.requested()) r.faded_ink = std::min(r.faded_ink, inked_screen());
        // Down past the villager, then right into the exit.
        if (r.stage_frames < 12) {
            s_keys->hold(SDL_SCANCODE_DOWN);
        } else {
            s_keys->release(SDL_SCANCODE_DOWN);
            s_keys->hold(SDL_SCANCODE_RIGHT);
        }
        if (field_get_script_var(0, kPlaythroughRoomVariable) == 2) next(Stage::second_room);
        break;
    case Stage::second_room:
        // The party walks on into the battle region: the battle starts.
        ++r.second_room_frames;
        s_keys->hold(SDL_SCANCODE_RIGHT);
        if (g_field_battle != nullptr) {
            const FieldStatusRecord &monster = g_field_battle->records[FieldBattleContext::kFirstMonsterRecord];
            r.monster_hp = monster.state != nullptr ? monster.state->maximum_hp : 0;
            next(Stage::battle);
        }
        break;
    case Stage::battle:
        ++r.battle_frames;
        if (r.stage_frames == 1) r.second_room_ink = inked_screen();  // the room faded in, the party and the monster
        if (g_field_actions_limited != 0) r.battle_ink = inked_screen();  // won: the map waits to be quiet
        if (g_field_dialog_screen_mode != FIELD_DIALOG_NONE) next(Stage::results);
        break;
    case Stage::results:
        // Confirm steps through the results' windows; their close ends the battle.
        if (r.dialogs.empty() || r.dialogs.back() != g_field_dialog_screen_mode) {
            r.dialogs.push_back(g_field_dialog_screen_mode);
        }
        if (r.stage_frames == 6) r.results_ink = inked_screen();  // the totals' window has opened
        if (r.stage_frames % 8 == 1) s_keys->hold(kCross);
        else s_keys->release(kCross);
        if (g_field_battle == nullptr && !g_field_runtime_context.battle_active()) {
            next(Stage::menu);
            s_keys->hold(kStart);
        }
        break;
    case Stage::menu:
        if (r.in_menu && r.menu_publications >= 10) {
            r.in_menu = false;
            r.menu_left = true;
            next(Stage::to_save);
        }
        break;
    case Stage::to_save:
        // On past the fallen monster's place into the save region.
        s_keys->hold(SDL_SCANCODE_RIGHT);
        if (g_field_modal_state == FIELD_MODAL_CARDA) next(Stage::save);
        break;
    case Stage::save:
        if (g_field_modal_state == FIELD_MODAL_CARDA) {
            drive_save_screen();
        } else {
            next(Stage::done);
        }
        break;
    case Stage::done:
        break;
    }
}

// The second run: the continue screen lists the card, confirm asks and confirm loads; the field then enters
// the saved game's room.
struct Continued {
    int publications = 0;  // the pads the resident program published for the continue screen
    bool room_read = false;  // the second room's scene file was read
    int room_frames = 0;
    uint16_t scene_id = 0;  // the running game's room, the leader there and its name
    uint8_t leader_presence = FieldActor::kAbsent;
    std::string leader_name;
    size_t room_ink = 0;
};
Continued s_continued;

void observe_continue(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    const bool read = boundary == KESH_BOUNDARY_FILES && (what == KESH_BOUNDARY_FILE_READ || what == KESH_BOUNDARY_FILE_STREAM);
    if (read && a == CD_RES_FIELD_SCENE_BASE + kPlaythroughSecondRoom) s_continued.room_read = true;
    if (boundary == KESH_BOUNDARY_INPUT && what == 0 && !s_continued.room_read) {
        // A press every 16 frames: the first ones may come while the card is still being read.
        const int n = ++s_continued.publications;
        if (n % 16 == 0) s_keys->hold(kCross);
        if (n % 16 == 2) s_keys->release(kCross);
    }
}

// Once the room has faded in the run has seen what it came for: a read the edition's table has no row for
// ends the game.
void stand_in_saved_room() {
    Continued &c = s_continued;
    if (!c.room_read) return;
    if (++c.room_frames == 30) {
        c.scene_id = g_field_game_state->scene_id;
        c.leader_presence = g_field_actors[0].presence;
        c.leader_name = reinterpret_cast<const char *>(g_field_game_state->characters[0].name);
        c.room_ink = inked_screen();
        cdrom_queue_read(kMissingResource, kesh_native_arena_place(kFieldCdBuffer));
    }
}

class FieldHalf : public testing::Test {
protected:
    void SetUp() override {
        UnitImage resident = resident_image();
        playthrough_resident_rows(resident);
        disc.boot_set(resident, random_bytes(3000, 178));
        UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
        playthrough_field_rows(field);
        disc.streamed(CD_RES_FIELD_BIN, field.image());
        disc.overlay(CD_RES_MENU_BIN, kesh_unit_menu, kMenuOverlayId);
        write_playthrough_field(disc);
        cards.slot(0);
        ASSERT_EQ(0, kesh_native_card_set_root(cards.root().c_str()));
        ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
        ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        kesh_native_field_set_frame_hook(nullptr);
        kesh_native_game_shutdown();
        kesh_native_card_set_root(nullptr);
    }

    TempDir folder;
    SyntheticDisc disc{folder.path()};
    CardRoot cards{folder / "cards"};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
};

// One test: the game program starts once a process.
TEST_F(FieldHalf, ThePartyWalksTalksTakesTheExitWinsTheBattleSavesAndTheSaveContinues) {
    const Bytes new_game = playthrough_new_game();
    std::memcpy(g_saved_game, new_game.data(), new_game.size());
    g_field_entry_scene = kPlaythroughFirstRoom;
    g_game_state = 0;
    s_run = {};
    HeldKeys keys;
    s_keys = &keys;
    kesh_native_boundary_set_observer(observe);
    kesh_native_switch_set_setting(KESH_SWITCH_WIN_REGULAR_BATTLES, 1);
    kesh_native_field_set_frame_hook(drive);
    const int stopped = kesh_native_field_checkpoint_until([] { return s_run.stage == Stage::done ? 1 : 0; }, 1500);
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_switch_set_setting(KESH_SWITCH_WIN_REGULAR_BATTLES, 0);
    s_keys = nullptr;

    EXPECT_EQ(0, stopped) << "stopped at stage " << static_cast<int>(s_run.stage) << " leader at "
                          << g_field_actors[0].x / 256 << ", " << g_field_actors[0].z / 256;
    EXPECT_EQ(kPlaythroughStartX, s_run.start_x) << "the new game's party at the room's spawn";
    EXPECT_EQ(kPlaythroughStartZ, s_run.start_z);
    EXPECT_GE(s_run.walked_x, kPlaythroughVillagerX - 24) << "the party walked right";
    EXPECT_GT(s_run.talk_frames, 0) << "the villager's window stood";
    EXPECT_GT(s_run.talk_window.width, 0);
    EXPECT_GT(s_run.window_ink, s_run.talk_window.width * s_run.talk_window.height / 4u)
        << "the window's frame and text were shown in its place";
    EXPECT_LT(s_run.closed_window_ink, s_run.window_ink / 4) << "and were gone once it closed";
    EXPECT_LT(s_run.faded_ink, s_run.second_room_ink) << "the second room was drawn after the exit fade";
    EXPECT_GT(s_run.second_room_ink, 0u);
    EXPECT_EQ((std::vector<int32_t>{CD_RES_FIELD_SCENE_BASE, 180, CD_RES_FIELD_SCENE_BASE + 1, 180}), s_run.reads);
    EXPECT_EQ(kPlaythroughMonsterHp, s_run.monster_hp) << "the monster's record from its template";
    EXPECT_GT(s_run.battle_frames, 0);
    ASSERT_FALSE(s_run.dialogs.empty()) << "no results window showed";
    EXPECT_EQ(FIELD_DIALOG_TOTALS, s_run.dialogs.front());
    EXPECT_GT(s_run.results_ink, s_run.battle_ink) << "the results' window was drawn over the map";
    EXPECT_EQ(FIELD_DIALOG_NONE, s_run.dialogs.back());
    EXPECT_TRUE(s_run.menu_left);
    EXPECT_EQ(SaveStep::closed, s_run.save_step) << "after " << s_run.save_frames << " frames of the save screen";
    EXPECT_EQ(3, s_run.save_result) << "the player left the screen";
    const std::vector<std::string> saves = cards.names(0);
    ASSERT_EQ(1u, saves.size()) << "one save on the card";
    const Bytes file = read_file(cards.path(0, saves[0]));
    ASSERT_NE(0, validate_save_file(std::span<const uint8_t>(file)));
    SaveFile saved{};
    std::memcpy(&saved, file.data(), sizeof saved);
    EXPECT_EQ(kPlaythroughSecondRoom, saved.saved_game.scene_id) << "the save stands in the second room";
    EXPECT_EQ(std::string("Hero"), std::string(reinterpret_cast<const char *>(saved.saved_game.characters[0].name)));
    EXPECT_GT(s_run.save_prompt_ink, 0u) << "the save screen's prompt was drawn";

    // The second run continues from the card: the game in memory is not the one saved until the screen loads it.
    std::memset(g_saved_game, 0xEE, SaveImage::kLayoutBytes);
    s_continued = {};
    s_keys = &keys;
    kesh_native_boundary_set_observer(observe_continue);
    kesh_native_field_set_frame_hook(stand_in_saved_room);
    kesh_native_game_loop_reset_for_test();
    g_game_state = GAME_STATE_LOAD_MENU;
    testing::internal::CaptureStderr();
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 400 && status == KESH_NATIVE_GAME_RUNNING; ++i) status = kesh_native_game_step();
    const std::string said = testing::internal::GetCapturedStderr();
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_boundary_set_observer(nullptr);
    s_keys = nullptr;
    EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, status) << said;
    EXPECT_NE(std::string::npos, said.find("[kesh-native] FIELD stopped: resource 05DB unavailable from extracted disc\n"))
        << "the run ended where the test ended it: " << said;
    EXPECT_TRUE(s_continued.room_read) << "the continued game entered the second room";
    EXPECT_EQ(30, s_continued.room_frames) << said;
    EXPECT_EQ(kPlaythroughSecondRoom, s_continued.scene_id);
    EXPECT_NE(FieldActor::kAbsent, s_continued.leader_presence) << "the hero stands there";
    EXPECT_GT(s_continued.room_ink, 0u) << "the room is drawn";
    EXPECT_EQ("Hero", s_continued.leader_name) << "the running game is the file's";
}

}  // namespace
}  // namespace kesh::test
