// The title run as the state machine enters it: a failed read of its effect set or song stops the game with
// the error status, and backing out of the hero choice gives the title menu again from its start.
#include <SDL3/SDL_scancode.h>

#include <algorithm>

#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/title/screen_routines.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/unit.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/held_keys.h"
#include "tests/title/title_fixture.h"

namespace title_test {
namespace {

using TitleRun = TitleTest;

// The game's stop, caught where the test called the title: the guard unwinds instead of ending the game.
struct Stopped {
    int status;
};

size_t count(uint32_t boundary, uint32_t what, uint32_t a = ~0u) {
    return static_cast<size_t>(std::count_if(g_events.begin(), g_events.end(), [&](const Event &e) {
        return e.boundary == boundary && e.what == what && (a == ~0u || e.a == a);
    }));
}

TEST_F(TitleRun, AFailedReadOfTheEffectSetOrTheSongStopsTheGameWithTheErrorStatus) {
    struct Case {
        int32_t resource;
        kesh::test::Bytes (*restore)();
        std::vector<uint32_t> reads;  // the resources asked for before the stop
    };
    const Case cases[] = {
        {CD_RES_SOUND_EFFECT_SET, effect_set, {CD_RES_SOUND_EFFECT_SET}},
        {CD_RES_MSC_DATA, title_song, {CD_RES_SOUND_EFFECT_SET, CD_RES_MSC_DATA}},
    };
    kesh_native_game_set_guard([](int status) { throw Stopped{status}; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resource);
        write_whole(c.resource, {});
        g_events.clear();
        g_previous_game_state = GAME_STATE_INTRO_MOVIE;  // the effect set is read
        int status = KESH_NATIVE_GAME_RUNNING;
        try {
            run_title(context());
        } catch (const Stopped &stopped) {
            status = stopped.status;
        }
        EXPECT_EQ(KESH_NATIVE_GAME_ERROR, status);
        std::vector<uint32_t> reads;
        for (const Event &e : g_events) {
            if (e.boundary == KESH_BOUNDARY_FILES && e.what == KESH_BOUNDARY_FILE_READ) {
                reads.push_back(e.a);
            }
        }
        EXPECT_EQ(c.reads, reads);
        EXPECT_EQ(0u, count(KESH_BOUNDARY_SOUND, KESH_SOUND_PLAY_SONG));
        EXPECT_EQ(0u, count(KESH_BOUNDARY_GRAPHICS, KESH_GRAPHICS_UPLOAD));  // no menu was set up
        write_whole(c.resource, c.restore());
    }
    kesh_native_game_set_guard(nullptr);
}

// The game program binds the title unit's rows to the title's functions (the screen routines included), both
// ways, while the unit is loaded.
TEST_F(TitleRun, TheTitleUnitsRowsAreTheTitlesFunctions) {
    const std::pair<uint32_t, KeshUnitCode> rows[] = {
        {0x8004FDDC, reinterpret_cast<KeshUnitCode>(&run_title)},
        {0x8005052C, reinterpret_cast<KeshUnitCode>(&play_sfx)},
        {0x8005234C, reinterpret_cast<KeshUnitCode>(&load_hero_template)},
    };
    for (const auto &[address, code] : rows) {
        EXPECT_EQ(code, kesh_unit_host_code(address, "title test")) << std::hex << address;
        EXPECT_EQ(address, kesh_unit_ps1_code_address(code, "title test")) << std::hex << address;
    }
}

// The cancel script, by publication of port 0's pad from the title's start.
struct KeyStep {
    int at;
    SDL_Scancode key;
    bool down;
};
constexpr KeyStep kCancel[] = {
    {10, SDL_SCANCODE_UP, true}, {14, SDL_SCANCODE_UP, false},  // from continue up to the new-game item
    {30, SDL_SCANCODE_D, true},  {34, SDL_SCANCODE_D, false},   // circle: the hero choice
    {80, SDL_SCANCODE_X, true},  {84, SDL_SCANCODE_X, false},   // cross on the overview: back to the title
    {150, SDL_SCANCODE_D, true}, {154, SDL_SCANCODE_D, false},  // circle on the item the menu starts on
};

// What the menu showed at each publication: its cursor and idle countdown.
struct Snapshot {
    uint8_t selected;
    int32_t countdown;
};
std::vector<Snapshot> s_snapshots;
kesh::test::HeldKeys *s_keys = nullptr;

void drive(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary != KESH_BOUNDARY_INPUT) {
        g_events.push_back({boundary, what, a, b});
        return;
    }
    if (what != 0) {
        return;
    }
    s_snapshots.push_back({g_title_selected_item, g_title_idle_countdown});
    const int n = static_cast<int>(s_snapshots.size());
    for (const KeyStep &k : kCancel) {
        if (k.at == n) {
            k.down ? s_keys->hold(k.key) : s_keys->release(k.key);
        }
    }
}

TEST_F(TitleRun, CancellingTheHeroChoiceGivesAFreshTitleMenu) {
    kesh::test::HeldKeys keys;
    s_keys = &keys;
    s_snapshots.clear();
    g_previous_game_state = GAME_STATE_FIELD;  // a fresh menu starts on the continue item
    kesh_native_boundary_set_observer(drive);
    const int32_t next = run_title(context());
    kesh_native_boundary_set_observer(nullptr);
    s_keys = nullptr;
    stop_song();

    // Continue was chosen on the second menu, which began as the first: on continue, with a full countdown.
    EXPECT_EQ(GAME_STATE_LOAD_MENU, next);
    EXPECT_EQ(1, g_title_selected_item);
    ASSERT_GT(s_snapshots.size(), 150u);
    EXPECT_EQ(1, s_snapshots[0].selected);
    EXPECT_EQ(0, s_snapshots[30].selected);
    const auto restart = std::adjacent_find(s_snapshots.begin() + 1, s_snapshots.end(),
                                            [](const Snapshot &a, const Snapshot &b) { return b.countdown > a.countdown; });
    ASSERT_NE(s_snapshots.end(), restart);
    const Snapshot &first = s_snapshots[0];
    const Snapshot &again = *(restart + 1);
    EXPECT_GT(restart - s_snapshots.begin(), 84);  // after the cross
    EXPECT_EQ(first.selected, again.selected);
    EXPECT_EQ(first.countdown, again.countdown);
    // The menu's pictures are uploaded again; the effect set and the song are not read again, nor the song
    // started again.
    EXPECT_EQ(2u, count(KESH_BOUNDARY_GRAPHICS, KESH_GRAPHICS_UPLOAD, 320));
    EXPECT_EQ(1u, count(KESH_BOUNDARY_FILES, KESH_BOUNDARY_FILE_READ, CD_RES_SOUND_EFFECT_SET));
    EXPECT_EQ(1u, count(KESH_BOUNDARY_FILES, KESH_BOUNDARY_FILE_READ, CD_RES_MSC_DATA));
    EXPECT_EQ(1u, count(KESH_BOUNDARY_SOUND, KESH_SOUND_PLAY_SONG));
}

}  // namespace
}  // namespace title_test
