// The name entry and the home placement in the whole game program on a synthetic disc that holds their
// images: each screen's frame loop run with a keyboard the test holds, and a new game from the title through
// both screens and the world map into the field, by host steps, with a remastered edition's folder and
// wide-screen on; and the continue screen reached from the title with and without that folder. Graphics
// start for real; the HD pictures go to a recording provider.
#include <SDL3/SDL_scancode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wsel/wsel.h"
#include "psrt/video_clock.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/overlay.h"
#include "src/card/card.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"
#include "src/mods/switches.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "tests/support/actor_packages.h"
#include "tests/support/cload_image.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/tim.h"
#include "tests/support/gname_image.h"
#include "tests/support/hd_screen_art_folder.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/held_keys.h"
#include "tests/support/instant_time.h"
#include "tests/support/remaster_folder.h"
#include "tests/support/small_window.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/title_image.h"
#include "tests/support/video_memory.h"
#include "tests/support/wsel_image.h"

// The world map is another screen's: here it goes straight on to the field.
int32_t run_world_map() { return 0; }

namespace {

// The scene the home cell the test picks leads to.
constexpr int32_t kHomeScene = 13;
// The continue screen's images and icons.
constexpr int32_t kContinueIconSet = 1508;

constexpr uint32_t kSubScreen = 0x80140000;
constexpr uint32_t kNameEntryRender = 0x80160000;
constexpr uint32_t kHomePlacementRender = 0x80170000;

struct Event {
    uint32_t boundary, what, a, b;
};
std::vector<Event> s_events;

// A key pressed or let go at a publication of port 0's pad, counted from the start of a phase (a screen the
// test calls, or a game state of a host-stepped run).
struct KeyStep {
    int at;
    SDL_Scancode key;
    bool down;
};
constexpr uint32_t kAnyState = ~0u;
constexpr uint32_t kNoUpload = ~0u;
struct Phase {
    uint32_t state;  // the game state the steps belong to, or kAnyState
    std::vector<KeyStep> steps;
    uint32_t begins_at_upload = kNoUpload;  // counted from the screen's upload to this place (x | y << 16)
};
uint32_t s_uploaded_in = kAnyState;  // the state in which the upload that begins its phase was seen

std::vector<Phase> s_script;
kesh::test::HeldKeys *s_keys = nullptr;
uint32_t s_phase_state = kAnyState;
int s_publications = 0;
int s_field_publications = 0;
int s_wide_select_frames = 0;  // publications of the world select while its frame was wide
int s_continue_frames = 0;      // publications of the continue screen
int s_wide_continue_frames = 0; // of them, while its frame was wide

// A key held for four publications from `at`.
std::vector<KeyStep> press(std::initializer_list<std::pair<int, SDL_Scancode>> presses) {
    std::vector<KeyStep> steps;
    for (const auto &[at, key] : presses) {
        steps.push_back({at, key, true});
        steps.push_back({at + 4, key, false});
    }
    return steps;
}

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary != KESH_BOUNDARY_INPUT) {
        s_events.push_back({boundary, what, a, b});
        for (const Phase &phase : s_script) {
            if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD && phase.state == g_game_state &&
                phase.begins_at_upload == a) {
                s_uploaded_in = phase.state;
            }
        }
        return;
    }
    if (what != 0 || s_keys == nullptr) {
        return;
    }
    if (g_game_state == GAME_STATE_FIELD) {
        ++s_field_publications;
    }
    const bool wide = kesh_native_widescreen_margin() == KESH_WIDESCREEN_MARGIN;
    if (g_game_state == GAME_STATE_WORLD_SELECT && wide) {
        ++s_wide_select_frames;
    }
    if (g_game_state == GAME_STATE_LOAD_MENU) {
        ++s_continue_frames;
        s_wide_continue_frames += wide ? 1 : 0;
    }
    for (const Phase &phase : s_script) {
        if (phase.state != kAnyState && phase.state != g_game_state) {
            continue;
        }
        if (phase.begins_at_upload != kNoUpload && s_uploaded_in != phase.state) {
            return;
        }
        if (phase.state != s_phase_state) {
            // A key the last screen left on before its release was due is let go.
            s_phase_state = phase.state;
            s_publications = 0;
            s_keys->release_all();
        }
        ++s_publications;
        for (const KeyStep &k : phase.steps) {
            if (k.at == s_publications) {
                k.down ? s_keys->hold(k.key) : s_keys->release(k.key);
            }
        }
        return;
    }
}


std::vector<uint32_t> effects() {
    std::vector<uint32_t> ids;
    for (const Event &e : s_events) {
        if (e.boundary == KESH_BOUNDARY_SOUND && e.what == KESH_SOUND_PLAY_EFFECT) {
            ids.push_back(e.a);
        }
    }
    return ids;
}

bool uploaded(int x, int y, int w, int h) {
    for (const Event &e : s_events) {
        if (e.boundary == KESH_BOUNDARY_GRAPHICS && e.what == KESH_GRAPHICS_UPLOAD &&
            e.a == static_cast<uint32_t>(x | y << 16) && e.b == static_cast<uint32_t>(w | h << 16)) {
            return true;
        }
    }
    return false;
}

std::string text(const uint8_t *name) { return reinterpret_cast<const char *>(name); }

// The hero chosen on the title is hero 1, named "Kay", and goes alone; the new game leaves the home to be
// placed.
kesh::test::TitleImage title_image() {
    kesh::test::TitleImage image = kesh::test::TitleImage::defaults();
    for (int member = 1; member < 3; ++member) {
        image.new_game[offsetof(SavedGameLayout, characters) + member * sizeof(FieldCharacterRecord) +
                       offsetof(FieldCharacterRecord, name)] = 0;
    }
    std::fill(image.hero1.begin(), image.hero1.begin() + 24, 0);
    std::memcpy(image.hero1.data(), "Kay", 3);
    image.new_game[offsetof(SavedGameLayout, options)] |= SavedOptions::kWorldSelectPendingBit;
    return image;
}

std::unique_ptr<kesh::test::TempDir> s_folder;

class OpeningScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<kesh::test::TempDir>();
        const kesh::test::SyntheticDisc disc(s_folder->path());
        disc.boot_set(kesh::test::resident_image(), kesh::test::random_bytes(3000, 61));
        disc.title_set(title_image(),
                       kesh::test::sound_container({kesh::test::Bytes(96, 0xE1), kesh::test::Bytes(64, 0xE2)}),
                       kesh::test::sound_container({kesh::test::Bytes(200, 0x5A), kesh::test::Bytes(48, 0xA5)}));
        // The song of land 0, which the world map leaves playing into the field.
        disc.land_song(0, kesh::test::sound_container({kesh::test::Bytes(40, 0x5A), kesh::test::Bytes(30, 0xB4)}));
        disc.streamed(CD_RES_GNAME_BIN, kesh::test::GnameImage::defaults().image().image());
        disc.streamed(CD_RES_WSEL_BIN, kesh::test::WselImage::defaults().image().image());
        disc.streamed(CD_RES_CLOAD_BIN, kesh::test::cload_image().image());
        disc.whole(kContinueIconSet, kesh::test::cload_icon_set(4).bytes);
        // The home cell's scene, an empty room, and hero 1's field sheet, a 256-colour image of its place.
        disc.whole(CD_RES_FIELD_SCENE_BASE + kHomeScene, kesh::test::SceneFile{}.bytes());
        kesh::test::SpriteFrames frames;
        frames.images = {kesh::test::Bytes(8, 0)};
        frames.animations.resize(20, kesh::test::SpriteFrames::Animation{{kesh::test::SpriteFrames::Frame{}}});
        disc.whole(kFieldHeroAltSheet, kesh::test::actor_package({kesh::test::tim_bytes(kesh::test::indexed_tim(8, 64, 256, 256, 7))},
                                                                 frames.bytes()));
        static const kesh::test::ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");
        kesh::test::use_instant_time();
        ASSERT_EQ(0, kesh_native_game_initialize(s_folder->str().c_str()));
        Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
        // Thousands of frames: each drawn into a small window.
        kesh::test::shrink_game_window();
    }

    void SetUp() override {
        s_events.clear();
        s_phase_state = kAnyState;
        s_publications = 0;
        keys_ = std::make_unique<kesh::test::HeldKeys>();
        s_keys = keys_.get();
        kesh_native_boundary_set_observer(observe);
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        s_keys = nullptr;
        s_script.clear();
    }

    std::unique_ptr<kesh::test::HeldKeys> keys_;
};

TEST_F(OpeningScreens, TheNameEntryRunsItsFramesUntilANameIsAcceptedOrTheEmptyNameCancelled) {
    kesh_overlay_load(CD_RES_GNAME_BIN, kesh_native_arena_place(kSubScreen));
    kesh_overlay_wait();
    struct Case {
        const char *initial;
        std::vector<KeyStep> keys;
        int32_t result;
        std::string name;
    };
    const Case cases[] = {
        // Into the grid, A typed, right, B typed, B deleted with cross, start.
        {"Kay",
         press({{20, SDL_SCANCODE_RETURN},  // during the start-up delay start accepts the name at once...
                {60, SDL_SCANCODE_DOWN}, {70, SDL_SCANCODE_D}, {80, SDL_SCANCODE_RIGHT}, {90, SDL_SCANCODE_D},
                {100, SDL_SCANCODE_X}, {110, SDL_SCANCODE_RETURN}}),
         GNAME_RESULT_CONFIRM, "Kay"},
        {"Kay",
         press({{60, SDL_SCANCODE_DOWN}, {70, SDL_SCANCODE_D}, {80, SDL_SCANCODE_RIGHT}, {90, SDL_SCANCODE_D},
                {100, SDL_SCANCODE_X}, {110, SDL_SCANCODE_RETURN}}),
         GNAME_RESULT_CONFIRM, "KayA"},
        // A blank name is not accepted; cross on the empty name goes back.
        {"", press({{20, SDL_SCANCODE_RETURN}, {60, SDL_SCANCODE_X}}), GNAME_RESULT_CANCEL, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_script = {{kAnyState, c.keys}};
        s_phase_state = kAnyState;
        s_publications = 0;
        s_events.clear();
        uint8_t initial[48] = {};
        std::memcpy(initial, c.initial, std::strlen(c.initial));
        uint8_t name[24] = {};
        const int32_t result = gname_run(reinterpret_cast<RenderContext *>(kesh_native_arena_place(kNameEntryRender)),
                                         initial, name, GNAME_SRC_RAND_PRIMARY, 0, initial, 1);
        keys_->release_all();
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.name, text(name));
        EXPECT_TRUE(uploaded(0, 498, 256, 1));
        EXPECT_TRUE(uploaded(320, 0, 16, 8));
    }
    // The colour table with bit 15 on every colour but black, and the pixels.
    const kesh::test::TimImage picture = kesh::test::GnameImage::defaults().picture;
    std::vector<uint16_t> colours = picture.palette->words;
    for (uint16_t &c : colours) {
        c = c != 0 ? static_cast<uint16_t>(c | 0x8000) : 0;
    }
    EXPECT_EQ(colours, kesh::test::video_memory(0, 498, 256, 1));
    EXPECT_EQ(picture.pixels.words, kesh::test::video_memory(320, 0, 16, 8));
}

// Naming the companion from the field: the name goes into the record of the golem or pet that joined, and
// into none when the saved game names no such record.
TEST_F(OpeningScreens, ACompanionsNameGoesIntoTheRecordOfTheJoinedGolemOrPet) {
    kesh_overlay_load(CD_RES_GNAME_BIN, kesh_native_arena_place(kSubScreen));
    kesh_overlay_wait();
    SavedGameLayout &save = kesh_saved_game_record();
    struct Case {
        uint32_t type;
        int32_t joined;
        bool kept;
    };
    const Case cases[] = {{FieldCharacterRecord::kTypeGolem, 1, true}, {3, 4, true},
                          {FieldCharacterRecord::kTypeGolem, 3, false}, {3, 5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.joined);
        for (GolemRecord &g : save.golem_records) {
            std::memset(g.name, 0, sizeof g.name);
        }
        for (PetRecord &p : save.pets) {
            std::memset(p.name, 0, sizeof p.name);
        }
        FieldCharacterRecord &companion = save.characters[2];
        companion.info.set_type(c.type);
        std::memset(companion.name, 0, sizeof companion.name);
        std::memcpy(companion.name, "Gol", 3);
        save.joined_golem = static_cast<int8_t>(c.joined);
        save.joined_pet = c.joined;
        s_script = {{kAnyState, press({{60, SDL_SCANCODE_DOWN}, {70, SDL_SCANCODE_D}, {80, SDL_SCANCODE_RETURN}})}};
        s_publications = 0;
        testing::internal::CaptureStderr();
        const int32_t result = gname_run(reinterpret_cast<RenderContext *>(kesh_native_arena_place(kNameEntryRender)),
                                         companion.name, companion.name, GNAME_SRC_HISTORY, 0, companion.name, 0);
        const std::string error = testing::internal::GetCapturedStderr();
        keys_->release_all();
        EXPECT_EQ(GNAME_RESULT_CONFIRM, result);
        EXPECT_EQ("GolA", text(companion.name));
        const bool golem = c.type == FieldCharacterRecord::kTypeGolem;
        if (c.kept) {
            EXPECT_EQ("GolA", text(golem ? save.golem_records[c.joined].name : save.pets[c.joined].name));
            EXPECT_EQ("", error);
        } else {
            EXPECT_NE(std::string::npos, error.find(golem ? "joined golem" : "joined pet")) << error;
        }
    }
}

TEST_F(OpeningScreens, TheHomePlacementZoomsInChoosesAFreeCellAndStoresIt) {
    const kesh::test::WselImage image = kesh::test::WselImage::defaults();
    kesh_overlay_load(CD_RES_WSEL_BIN, g_overlay_load_address);
    kesh_overlay_wait();
    SavedGameLayout &save = kesh_saved_game_record();
    save.options.set_world_select_pending(true);
    save.world_map_cell = -1;
    s_script = {{kAnyState,
                 press({{10, SDL_SCANCODE_X},        // a pending world selection cannot be cancelled
                        {20, SDL_SCANCODE_D},        // zoom in (18 frames)
                        {50, SDL_SCANCODE_RIGHT}})}};  // zoomed: not a direction it takes
    // Circle held on the zoomed map, let go in the cross-fade.
    s_script[0].steps.push_back({60, SDL_SCANCODE_D, true});
    s_script[0].steps.push_back({70, SDL_SCANCODE_D, false});
    for (const KeyStep &k : press({{100, SDL_SCANCODE_RIGHT},   // the map scrolls: cell 201, which is taken
                                   {110, SDL_SCANCODE_D},       // refused
                                   {120, SDL_SCANCODE_LEFT},    // back on cell 200
                                   {130, SDL_SCANCODE_D},       // the spot asked to confirm
                                   {140, SDL_SCANCODE_X},       // back to the cells
                                   {150, SDL_SCANCODE_D},
                                   {160, SDL_SCANCODE_RETURN}})) {
        s_script[0].steps.push_back(k);
    }
    kesh_graphics_show(0);  // as the screen transition before it leaves the display
    s_events.clear();
    const int32_t exit = wsel_main(reinterpret_cast<WselRenderBuffer *>(kesh_native_arena_place(kHomePlacementRender)));
    keys_->release_all();

    EXPECT_EQ(1, exit);
    const auto shown = std::find_if(s_events.begin(), s_events.end(), [](const Event &e) {
        return e.boundary == KESH_BOUNDARY_GRAPHICS && e.what == KESH_GRAPHICS_SHOW;
    });
    ASSERT_NE(s_events.end(), shown) << "the screen switches the display on";
    EXPECT_EQ(1u, shown->a);
    EXPECT_EQ(200, save.world_map_cell);
    EXPECT_FALSE(save.options.world_select_pending());
    EXPECT_EQ((std::vector<uint32_t>{126, 126, 125, 120, 125, 126, 125, 126, 126}), effects());
    for (size_t i = 0; i < kesh::test::WselImage::kSprites; ++i) {
        SCOPED_TRACE(i);
        const kesh::test::WselSpriteRow &s = image.sprites[i];
        const kesh::test::TimImage &p = image.pictures[i];
        EXPECT_EQ(p.pixels.words, kesh::test::video_memory(s.tpage_x, s.tpage_y, static_cast<int16_t>(p.pixels.w),
                                       static_cast<int16_t>(p.pixels.h)));
        if (p.palette) {
            EXPECT_EQ(p.palette->words, kesh::test::video_memory(s.clut_x, s.clut_y, static_cast<int16_t>(p.palette->words.size()), 1));
        }
    }

    // Without a pending world selection, cross on the world map goes back to the name entry.
    s_events.clear();
    s_publications = 0;
    s_script = {{kAnyState, press({{10, SDL_SCANCODE_X}})}};
    EXPECT_EQ(3, wsel_main(reinterpret_cast<WselRenderBuffer *>(kesh_native_arena_place(kHomePlacementRender))));
    EXPECT_EQ(std::vector<uint32_t>{127}, effects());
    keys_->release_all();
}

// A new game from the title through the name entry, the home placement and the world map into the field;
// with the remastered edition's folder and wide-screen on, the home placement is drawn wide with its HD
// pictures.
TEST_F(OpeningScreens, ANewGameReachesTheFieldWithItsNameAndHome) {
    const kesh::test::TempDir remaster;
    kesh::test::write_remaster_folder(remaster.path());
    kesh::test::RecordingHdRenderer hd;
    kesh_remaster_set_found(remaster.str().c_str());
    kesh_remaster_ui_initialize();
    kesh_native_widescreen_set_enabled(1);
    s_wide_select_frames = 0;
    s_script = {
        {GAME_STATE_TITLE, press({{40, SDL_SCANCODE_D},        // the new-game item
                                  {90, SDL_SCANCODE_RIGHT},    // hero 1
                                  {110, SDL_SCANCODE_D},       // its panel
                                  {190, SDL_SCANCODE_D}})},    // its first weapon
        // Both screens counted from their first picture's upload.
        {GAME_STATE_NAME_ENTRY, press({{60, SDL_SCANCODE_DOWN}, {70, SDL_SCANCODE_D}, {80, SDL_SCANCODE_RETURN}}),
         0 | 498 << 16},
        {GAME_STATE_WORLD_SELECT, {}, 0 | 500 << 16},
    };
    // Circle on the world map, circle held on the zoomed map, circle on the free cell under the cursor, start.
    s_script[2].steps = press({{10, SDL_SCANCODE_D}, {110, SDL_SCANCODE_D}, {120, SDL_SCANCODE_RETURN}});
    s_script[2].steps.push_back({40, SDL_SCANCODE_D, true});
    s_script[2].steps.push_back({50, SDL_SCANCODE_D, false});
    s_field_publications = 0;
    s_uploaded_in = kAnyState;
    g_game_state = GAME_STATE_TITLE;
    g_previous_game_state = GAME_STATE_INTRO_MOVIE;
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    std::vector<uint32_t> states;
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 20000 && status == KESH_NATIVE_GAME_RUNNING && s_field_publications < 10; ++i) {
        status = kesh_native_game_step();
        if (states.empty() || states.back() != g_game_state) {
            states.push_back(g_game_state);
        }
    }

    EXPECT_EQ(KESH_NATIVE_GAME_RUNNING, status);
    EXPECT_EQ((std::vector<uint32_t>{GAME_STATE_TITLE, GAME_STATE_NAME_ENTRY, GAME_STATE_WORLD_SELECT,
                                     GAME_STATE_WORLD_MAP, GAME_STATE_FIELD}),
              states);
    EXPECT_EQ(static_cast<uint32_t>(kHomeScene), g_field_entry_scene);
    const SavedGameLayout &save = kesh_saved_game_record();
    EXPECT_EQ("KayA", text(save.characters[0].name));
    EXPECT_EQ(200, save.world_map_cell);
    EXPECT_FALSE(save.options.world_select_pending());
    // The name entry's colour table and the home placement's eight pictures went to their places.
    EXPECT_TRUE(uploaded(0, 498, 256, 1));
    const kesh::test::WselImage image = kesh::test::WselImage::defaults();
    for (size_t i = 0; i < kesh::test::WselImage::kSprites; ++i) {
        const kesh::test::TimImage &p = image.pictures[i];
        EXPECT_TRUE(uploaded(image.sprites[i].tpage_x, image.sprites[i].tpage_y, p.pixels.w, p.pixels.h)) << i;
    }
    // Its frames were wide, and its background reached into the left margin in HD.
    EXPECT_GT(s_wide_select_frames, 10);
    EXPECT_TRUE(std::any_of(hd.quads.begin(), hd.quads.end(), [](const kesh::test::RecordingHdRenderer::Quad &q) {
        return q.xy[0] == -KESH_WIDESCREEN_MARGIN;
    }));
    kesh_native_widescreen_set_enabled(0);
    kesh_remaster_set_found(nullptr);
}

// The same program started with KESH_REMASTER_ROOT on a remaster folder of screen art and wide-screen on:
// the name entry opens its HD layout, and its background and typewriter glyphs reach the HD provider.
class OpeningScreensHd : public OpeningScreens {
protected:
    static void SetUpTestSuite() {
        static kesh::test::TempDir art;
        kesh::test::write_screen_art(art.path());
        static const kesh::test::ScopedEnv root("KESH_REMASTER_ROOT", art.str().c_str());
        OpeningScreens::SetUpTestSuite();
    }
};

TEST_F(OpeningScreensHd, TheNameEntryDrawsItsHdBackgroundAndGlyphs) {
    ASSERT_EQ(kesh_native_remaster_found(), 1);
    kesh_native_widescreen_set_enabled(1);
    kesh_overlay_load(CD_RES_GNAME_BIN, kesh_native_arena_place(kSubScreen));
    kesh_overlay_wait();
    kesh::test::RecordingHdRenderer hd;
    s_script = {{kAnyState, press({{60, SDL_SCANCODE_RETURN}})}};
    uint8_t initial[48] = "Kay";
    uint8_t name[24] = {};
    const int32_t result = kesh_native_run_gname(reinterpret_cast<intptr_t>(kesh_native_arena_place(kNameEntryRender)),
                                                 reinterpret_cast<intptr_t>(initial), reinterpret_cast<intptr_t>(name),
                                                 GNAME_SRC_RAND_PRIMARY, 0, reinterpret_cast<intptr_t>(initial), 1);
    keys_->release_all();
    kesh_native_widescreen_set_enabled(0);
    EXPECT_EQ(GNAME_RESULT_CONFIRM, result);
    EXPECT_EQ(kesh_remaster_gname_layout(), 0) << "closed with the screen";
    size_t backgrounds = 0;
    size_t pieces = 0;
    for (const kesh::test::RecordingHdRenderer::Quad &q : hd.quads) {
        const int w = q.xy[2] - q.xy[0];
        const int h = q.xy[5] - q.xy[1];
        if (q.xy[1] == 0 && h == 224 && w >= 320) {
            ++backgrounds;
        } else {
            ++pieces;
        }
    }
    EXPECT_GT(backgrounds, 0u) << "the HD background, over the whole screen";
    EXPECT_GT(pieces, 0u) << "the typewriter's pieces";
}

// From the title to the continue screen (an empty card slot) and back with cancel, wide-screen on: with the
// remastered edition's folder the screen is drawn wide with its HD background and pictures; without it, in
// its console look at the console's width.
void continue_from_the_title(bool with_folder) {
    const kesh::test::TempDir remaster;
    const kesh::test::TempDir cards;
    std::filesystem::create_directories(cards.path() / "slot0");  // an empty card in slot 0
    ASSERT_EQ(0, kesh_native_card_set_root(cards.str().c_str()));
    kesh::test::RecordingHdRenderer hd;
    if (with_folder) {
        kesh::test::write_remaster_folder(remaster.path());
        kesh_remaster_set_found(remaster.str().c_str());
        kesh_remaster_ui_initialize();
    }
    kesh_native_widescreen_set_enabled(1);
    s_script = {
        {GAME_STATE_TITLE, press({{40, SDL_SCANCODE_DOWN}, {60, SDL_SCANCODE_D}})},  // continue
        {GAME_STATE_LOAD_MENU, press({{60, SDL_SCANCODE_X}})},                       // the screen's cancel
    };
    s_continue_frames = s_wide_continue_frames = 0;
    g_game_state = GAME_STATE_TITLE;
    g_previous_game_state = GAME_STATE_INTRO_MOVIE;
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    std::vector<uint32_t> states;
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 5000 && status == KESH_NATIVE_GAME_RUNNING && states.size() < 3; ++i) {
        status = kesh_native_game_step();
        if (states.empty() || states.back() != g_game_state) {
            states.push_back(g_game_state);
        }
    }
    kesh_native_widescreen_set_enabled(0);
    kesh_remaster_set_found(nullptr);

    EXPECT_EQ(KESH_NATIVE_GAME_RUNNING, status);
    EXPECT_EQ((std::vector<uint32_t>{GAME_STATE_TITLE, GAME_STATE_LOAD_MENU, GAME_STATE_TITLE}), states);
    EXPECT_GT(s_continue_frames, 50);
    // The title draws no HD art: every picture drawn is the continue screen's.
    const auto background = std::count_if(hd.quads.begin(), hd.quads.end(), [](const kesh::test::RecordingHdRenderer::Quad &q) {
        return q.xy[0] == -KESH_WIDESCREEN_MARGIN && q.xy[1] == 0 && q.xy[2] == 320 + KESH_WIDESCREEN_MARGIN;
    });
    if (with_folder) {
        EXPECT_GT(s_wide_continue_frames, 40);
        EXPECT_GT(background, 40);
        EXPECT_GT(hd.quads.size(), static_cast<size_t>(background)) << "its pictures besides the background";
    } else {
        EXPECT_EQ(0, s_wide_continue_frames);
        EXPECT_TRUE(hd.quads.empty());
    }
}

TEST_F(OpeningScreens, TheContinueScreenFromTheTitleDrawsItsHdArtWithTheRemastersFolder) { continue_from_the_title(true); }

TEST_F(OpeningScreens, TheContinueScreenFromTheTitleKeepsItsConsoleLookWithoutTheFolder) { continue_from_the_title(false); }

}  // namespace
