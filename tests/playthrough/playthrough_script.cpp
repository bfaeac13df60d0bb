#include "tests/playthrough/playthrough_script.h"

#include <cstring>

#include "game/src/main/main_game.h"
#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/cload/cload_screen.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "src/cd/resource_table.h"
#include "src/field/field_run.h"
#include "src/movie/movie.h"
#include "tests/support/playthrough_edition.h"
#include "tests/support/playthrough_field.h"

extern uint32_t g_wmap_land_effect_13_timeline_step;
extern int32_t g_wmap_focus_cell_x, g_wmap_focus_cell_y;

namespace kesh::test {
namespace {

using Screen = PlaythroughScript::Screen;
using Detail = PlaythroughScript::Detail;
constexpr uint32_t kAtOnce = PlaythroughScript::kAtOnce;
// The field's confirm (its PAD_BTN_CROSS) is the pad's circle, its cancel the pad's cross.
constexpr uint16_t kConfirm = kPadCircle;
constexpr uint16_t kCancel = kPadCross;

// The movie's pictures are up: it plays no longer while it is being prepared.
bool movie_playing() { return kesh_native_movie_presented_frames() > 4; }

// The world map takes buttons: past its first frames, which read the directions only, with nothing moving.
bool world_map_ready() {
    return g_wmap_frame_count > 60 && g_wmap_input_locked == 0 && g_wmap_mesh_transition_direction == 0 &&
           g_wmap_view_scroll_mode == 0 && g_wmap_sequence_count == 0;
}
// The artifact: the ring turned to a standstill, the artifact chosen and carried back to the map, the
// cursor on the cell it goes to; its land effect playing (the timeline past its first step and not at its
// end), and the map given back once every sequence has ended.
bool ring_ready() {
    return g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL && g_wmap_carousel_turn_frames == 0 && world_map_ready();
}
bool artifact_carried() {
    return g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_selected_artifact == kPlaythroughArtifact &&
           world_map_ready();
}
bool on_artifact_cell() {
    return artifact_carried() && g_wmap_cursor_column == kPlaythroughArtifactCellX &&
           g_wmap_cursor_row == kPlaythroughArtifactCellY;
}
constexpr uint32_t kArtifactTimelineSteps = 22;  // the length of the effect's timeline table
bool effect_playing() {
    return g_wmap_land_effect_13_timeline_step > 1 && g_wmap_land_effect_13_timeline_step < kArtifactTimelineSteps;
}
Detail effect_progress() {
    return {g_wmap_focus_cell_x, g_wmap_focus_cell_y, 0, 0, static_cast<int32_t>(g_wmap_land_effect_13_timeline_step)};
}
bool map_given_back() {
    return g_wmap_land_effect_13_timeline_step >= kArtifactTimelineSteps && g_wmap_selected_artifact == -1 &&
           world_map_ready();
}
Detail placed_cell() {
    return {kPlaythroughArtifactCellX, kPlaythroughArtifactCellY, 0, 0,
            g_wmap_cells[kPlaythroughArtifactCellX][kPlaythroughArtifactCellY].land_id};
}
// The party has walked onto the risen land and stands still.
bool party_on_risen_land() {
    const WmapTraveler &party = g_wmap_travelers[0];
    return party.cell_x == kPlaythroughArtifactCellX && party.cell_y == kPlaythroughArtifactCellY &&
           party.moving == 0 && world_map_ready();
}

// The field: the party's walk, the villager's window (the talk opens it in the plane of the speaker's place
// on the screen: window 0 or 1), the rooms, the battle and its results.
int32_t leader_x() { return g_field_actors[0].x / 256; }
bool before_villager() { return leader_x() >= kPlaythroughVillagerX - 24; }
bool below_villager() { return g_field_actors[0].z / 256 <= kPlaythroughStartZ - 24; }
bool talk_open() { return field_text_get_status(0) != -1 || field_text_get_status(1) != -1; }
bool talk_closed() { return !talk_open(); }
bool talk_typed_out() { return field_text_get_status(0) == 2 || field_text_get_status(1) == 2; }
Detail talk_window() {
    const int slot = field_text_get_status(0) == 2 ? 0 : 1;
    const FieldTextState &w = field_workspace().windows[slot];
    return {w.x, w.y, w.width, w.height, slot};
}
bool in_second_room() { return field_get_script_var(0, kPlaythroughRoomVariable) == 2; }
bool in_battle() { return g_field_battle != nullptr; }
bool results_shown() { return g_field_dialog_screen_mode != FIELD_DIALOG_NONE; }
Detail results_window() { return {0, 0, 0, 0, g_field_dialog_screen_mode}; }
bool battle_over() { return g_field_battle == nullptr && !g_field_runtime_context.battle_active(); }

// The ring menu runs inside one field frame: it is open from the read of its overlay until the field counts
// frames again.
bool s_menu_read = false;
uint32_t s_menu_frame = 0;
bool menu_open() { return s_menu_read; }
// A few of its frames drawn: the window shows them.
bool menu_shown() { return s_menu_read && g_menu_frame >= 4; }
bool menu_closed() { return s_menu_read && kesh_native_field_draw_count() > s_menu_frame + 2; }

// The save screen: its list settled on the new-save row a few samples, its prompt, its save-complete
// window, and the window gone.
CardMenuElement &card_window() { return carda().list.elements[0]; }
bool card_window_shows(CardMenuElementDrawFunc draw) {
    return card_window().state() == kCardElementOpen && card_window().draw == draw;
}
bool save_screen() { return g_field_modal_state == FIELD_MODAL_CARDA; }
bool save_list_settled() {
    static int settled = 0;
    settled = save_screen() && carda().list.entry_state == 1 ? settled + 1 : 0;
    return settled > 4;
}
bool save_prompted() { return card_window_shows(carda_draw_save_prompt); }
bool save_completed() { return card_window_shows(carda_draw_save_complete); }
bool save_window_gone() { return card_window().state() == kCardElementFree; }
bool save_screen_closed() { return !save_screen(); }

Detail field_scene() { return {0, 0, 0, 0, static_cast<int32_t>(g_field_entry_scene)}; }

// The name entry takes buttons once its start-up delay has run out; a press before is lost. A press that
// follows another is a new press only once the screen has seen the pad let go.
bool name_entry_ready() { return g_startup_delay == 0; }
bool pad_let_go() { return g_field_primary_held_buttons == 0; }
bool name_grid() { return g_navigation_mode == GNAME_MODE_GRID && pad_let_go(); }
// The letter typed: the name is the hero's with it.
bool name_typed() {
    return std::strcmp(reinterpret_cast<const char *>(g_active_name), kPlaythroughHeroName) == 0 && pad_let_go();
}

// The opening movie, cut short.
Screen movie() { return {"movie", GAME_STATE_INTRO_MOVIE, kAtOnce, movie_playing, 10, {{12, kPadCircle}}}; }

// The new game, screen by screen.
std::vector<Screen> new_game() {
    return {
        movie(),
        // From its backdrop's upload: the new-game item, hero 1, its panel, its first weapon.
        {"title", GAME_STATE_TITLE, 320 | 256 << 16, nullptr, 30, {{40, kPadCircle}, {90, kPadRight}, {110, kPadCircle}, {190, kPadCircle}}},
        // From its colour table's upload: into the grid, "A" typed, the name accepted.
        {"name_entry", GAME_STATE_NAME_ENTRY, 0 | 498 << 16, nullptr, 50,
         {{60, kPadDown, 4, name_entry_ready}, {70, kPadCircle, 4, name_grid}, {80, kPadStart, 4, name_typed}}},
        // From the upload of its first picture's (the land map's) colour table: circle on the world, circle
        // held on the zoomed map, circle on the free cell under the cursor, start.
        {"home_placement", GAME_STATE_WORLD_SELECT, 0 | 501 << 16, nullptr, 100,
         {{10, kPadCircle}, {40, kPadCircle, 10}, {110, kPadCircle}, {120, kPadStart}}},
        // Square opens the ring of the artifacts held, circle chooses the one in front and carries it back to
        // the map, down takes it to the free cell below the party's land, and circle places it there.
        {"world_map", GAME_STATE_WORLD_MAP, kAtOnce, nullptr, 90,
         {{100, kPadSquare, 2, world_map_ready}, {1, kPadCircle, 2, ring_ready}, {1, kPadDown, 2, artifact_carried},
          {1, kPadCircle, 2, on_artifact_cell}}},
        // Its land effect plays, checked on its way.
        {"land_effect", GAME_STATE_WORLD_MAP, kAtOnce, effect_playing, 40, {}, false, effect_playing, effect_progress},
        // The map given back with the land risen on the cell under the cursor: circle walks the party onto
        // it, and circle on the party's own cell enters it.
        {"land_placed", GAME_STATE_WORLD_MAP, kAtOnce, map_given_back, 1,
         {{1, kPadCircle, 2, world_map_ready}, {1, kPadCircle, 4, party_on_risen_land}}, false, nullptr, placed_cell},
        // The land's first room: right to the villager, confirm until he talks.
        {"field", GAME_STATE_FIELD, kAtOnce, nullptr, 30,
         {{40, kPadRight, 1, nullptr, before_villager}, {2, kConfirm, 1, nullptr, talk_open, 4}}},
        // His window, checked once typed out; confirm closes it, then down past him and right into the exit.
        {"talk", GAME_STATE_FIELD, kAtOnce, talk_open, 1,
         {{30, kConfirm, 1, talk_typed_out, talk_closed, 4}, {1, kPadDown, 1, nullptr, below_villager}, {1, kPadRight, 1, nullptr, in_second_room}},
         false, talk_typed_out, talk_window},
        // The second room, faded in; right into the battle region, and checked as the battle begins.
        {"second_room", GAME_STATE_FIELD, kAtOnce, in_second_room, 1, {{41, kPadRight, 1, nullptr, in_battle}}, false,
         in_battle, field_scene},
        // The battle won (the game's switch), its results: confirm steps through their windows, and start
        // opens the ring menu once the battle is over.
        {"results", GAME_STATE_FIELD, kAtOnce, results_shown, 6,
         {{8, kConfirm, 1, nullptr, battle_over, 8}, {4, kPadStart, 1, battle_over, menu_open}}, false, nullptr, results_window},
        // The ring menu, checked once its frames show: start again leaves it; then right past the monster's
        // place into the save region.
        {"ring_menu", GAME_STATE_FIELD, kAtOnce, menu_open, 2,
         {{6, kPadStart, 4, menu_shown}, {1, kPadRight, 1, menu_closed, save_screen}}, false, menu_shown},
        // The save screen: confirm on the new-save row asks, confirm saves, confirm leaves the save-complete
        // window and cancel leaves the screen.
        {"save", GAME_STATE_FIELD, kAtOnce, save_screen, 1,
         {{1, kConfirm, 1, save_list_settled}, {1, kConfirm, 1, save_prompted}, {1, kConfirm, 1, save_completed},
          {1, kCancel, 2, save_window_gone, save_screen_closed, 8}},
         false, save_prompted},
        // Back in the room, saved; the run asks to quit.
        {"saved", GAME_STATE_FIELD, kAtOnce, save_screen_closed, 10, {}, true, nullptr, field_scene},
    };
}

// The second run, on the card the first one saved to: the title's continue item (taken once the title has
// seen the pad let go, as a new press), the continue screen, and the saved room.
constexpr uint8_t kContinueItem = 1;
bool continue_selected() { return g_title_selected_item == kContinueItem; }
bool continue_to_take() { return continue_selected() && g_title_last_input_state == 0; }

// The continue screen: its list of the card read with the selected save's head, its load prompt, and the
// prompt's yes taken (its window shows the load).
CardMenuElement &continue_window() { return cload_screen().elements[0]; }
bool continue_listed() {
    const CardScreen &s = cload_screen();
    return s.entry_state > 0 && s.entry_state <= kCardEntriesListed && s.selection_status == kCardSelectionHeaderRead &&
           continue_window().state() == kCardElementFree;
}
bool load_prompted() {
    return continue_window().state() == kCardElementOpen && continue_window().draw == cload_draw_load_prompt;
}
// A few samples up: its text drawn into the frame shown.
bool load_prompt_settled() {
    static int up = 0;
    up = load_prompted() ? up + 1 : 0;
    return up > 8;
}
bool load_taken() { return continue_window().draw != cload_draw_load_prompt; }
Detail load_prompt() {
    const CardMenuElement &w = continue_window();
    return {w.x(), w.y(), w.width(), w.height(), 0};
}

// The saved room stands once the field has drawn a second's frames after the read of its scene.
bool s_saved_room_read = false;
uint32_t s_saved_room_frame = 0;
bool saved_room_shown() { return s_saved_room_read && kesh_native_field_draw_count() > s_saved_room_frame + 30; }

std::vector<Screen> continued() {
    return {
        movie(),
        // From its backdrop's upload: down to the continue item, circle.
        {"continue_title", GAME_STATE_TITLE, 320 | 256 << 16, nullptr, 30,
         {{40, kPadDown, 4, nullptr, continue_selected, 8}, {1, kPadCircle, 4, continue_to_take}}},
        // The list read: confirm on the save asks, confirm takes the prompt's yes; checked with the prompt up.
        {"continue", GAME_STATE_LOAD_MENU, kAtOnce, nullptr, 1,
         {{1, kConfirm, 4, continue_listed, load_prompted, 12}, {1, kConfirm, 4, load_prompt_settled, load_taken, 12}},
         false, load_prompt_settled, load_prompt},
        // The saved game's room (the state stays the continue's while its field runs); the run asks to quit.
        {"continued_room", GAME_STATE_LOAD_MENU, kAtOnce, saved_room_shown, 1, {}, true, nullptr, field_scene},
    };
}

}  // namespace

PlaythroughScript::PlaythroughScript(Run run) : screens_(run == Run::continued ? continued() : new_game()) {}

void PlaythroughScript::read(uint32_t resource) {
    if (static_cast<int32_t>(resource) == CD_RES_MENU_BIN && !s_menu_read) {
        s_menu_read = true;
        s_menu_frame = kesh_native_field_draw_count();
    }
    if (static_cast<int32_t>(resource) == CD_RES_FIELD_SCENE_BASE + kPlaythroughSecondRoom && !s_saved_room_read) {
        s_saved_room_read = true;
        s_saved_room_frame = kesh_native_field_draw_count();
    }
}

bool PlaythroughScript::presses_done() const {
    return current_ >= 0 && press_ == screens_[current_].presses.size() && samples_ >= free_from_;
}

void PlaythroughScript::enter(uint32_t state) {
    const size_t next = static_cast<size_t>(current_ + 1);
    if (next >= screens_.size() || screens_[next].state != state) {
        return;
    }
    // The screens come in their order: only the next one may begin, and one of the same state as the one
    // before once that one is done and it shows.
    if (current_ >= 0 && screens_[current_].state == state &&
        !(presses_done() && checked_ && screens_[next].shown != nullptr && screens_[next].shown())) {
        return;
    }
    current_ = static_cast<int>(next);
    counting_ = screens_[next].begins_at_upload == kAtOnce;
    samples_ = 0;
    checked_ = false;
    press_ = 0;
    pressing_ = false;
    started_ = free_from_ = 0;
}

void PlaythroughScript::uploaded(uint32_t state, uint32_t place) {
    enter(state);
    if (current_ >= 0 && screens_[current_].state == state && screens_[current_].begins_at_upload == place) {
        counting_ = true;
    }
}

void PlaythroughScript::finish_press() {
    pressing_ = false;
    ++press_;
    free_from_ = samples_ + 1;
}

uint16_t PlaythroughScript::press_buttons() {
    const Screen &screen = screens_[current_];
    if (press_ >= screen.presses.size()) {
        return 0;
    }
    const Press &p = screen.presses[press_];
    if (!pressing_) {
        if (samples_ < p.at || samples_ < free_from_ || (p.ready != nullptr && !p.ready())) {
            return 0;
        }
        pressing_ = true;
        started_ = samples_;
    }
    const int t = samples_ - started_;
    if (p.until == nullptr) {
        if (t < p.hold) {
            return p.buttons;
        }
        finish_press();
        return 0;
    }
    if (p.until()) {
        finish_press();
        return 0;
    }
    if (p.every == 0) {
        return p.buttons;
    }
    return t % p.every < p.hold ? p.buttons : 0;
}

PlaythroughScript::Sample PlaythroughScript::next(uint32_t state) {
    enter(state);
    Sample sample;
    if (current_ < 0 || screens_[current_].state != state || !counting_) {
        return sample;
    }
    const Screen &screen = screens_[current_];
    if (samples_ == 0 && screen.shown != nullptr && !screen.shown()) {
        return sample;
    }
    ++samples_;
    if (!checked_ && samples_ >= screen.checked_at && (screen.checked_when == nullptr || screen.checked_when())) {
        checked_ = true;
        sample.checkpoint = screen.name;
        if (screen.detail != nullptr) {
            sample.detail = screen.detail();
        }
    }
    sample.buttons = press_buttons();
    if (screen.quits && !quit_asked_ && checked_ && presses_done()) {
        quit_asked_ = sample.quit = true;
    }
    return sample;
}

const char *PlaythroughScript::screen() const { return current_ < 0 ? "boot" : screens_[current_].name; }

}  // namespace kesh::test
