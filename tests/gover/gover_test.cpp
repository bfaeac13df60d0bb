// The game-over screen in the whole game program: entered through the host's entry inside the game
// coroutine, one host step a displayed frame, its picture, effect set and song on a synthetic disc, the
// pads held between steps, the sound and graphics calls watched at the boundary and the picture read back
// from video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/gover/gover.h"
#include "psrt/video_clock.h"
#include "src/audio/sound_calls.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/held_keys.h"
#include "tests/support/instant_time.h"
#include "tests/support/small_window.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"
#include "tests/support/video_memory.h"

namespace {

using kesh::test::Bytes;

constexpr uint32_t kSubScreenAddress = 0x80140000;
constexpr uint32_t kImageAreaAddress = 0x80160000;
constexpr uint32_t kGoverId = 10;
constexpr uint32_t kCross = 0x0020, kCircle = 0x0040, kSquare = 0x0010, kL3 = 0x0200;

constexpr uint32_t kStopAllSongs = KESH_SOUND_STOP_ALL_SONGS, kSetSongVolume = KESH_SOUND_SET_SONG_VOLUME,
                   kFadeSongVolume = KESH_SOUND_FADE_SONG_VOLUME, kPlayEffectData = KESH_SOUND_PLAY_EFFECT_DATA,
                   kSetAllEffectsVolume = KESH_SOUND_SET_ALL_EFFECTS_VOLUME,
                   kReleaseAllEffects = KESH_SOUND_RELEASE_ALL_EFFECTS, kUploadBank = KESH_SOUND_UPLOAD_BANK;

struct Event {
    uint32_t boundary, what, a, b;
    int32_t fade;    // the screen's fade level when it happened
    int blank;       // the blank counter then
};
std::vector<Event> s_events;

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_SOUND || boundary == KESH_BOUNDARY_GRAPHICS) {
        s_events.push_back({boundary, what, a, b, g_fade_level, kesh_time_frames()});
    }
}

uint32_t area_word(int16_t low, int16_t high) {
    return static_cast<uint32_t>(static_cast<uint16_t>(low)) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

// What the screen is entered with, inside the coroutine.
struct Entry {
    int32_t image = 0, music = 0, sound = 0;
};
Entry s_entry;
int enter_gover() {
    kesh_native_gover_entry(kesh_native_arena_place(kImageAreaAddress), s_entry.image, s_entry.music, s_entry.sound);
    return 1;
}

// The picture: 320 x 224 texels of 8 bits (160 words a row) with a palette of 256 colours.
kesh::test::TimImage picture() { return kesh::test::indexed_tim(8, 160, 224, 256, 7); }

// Effect set bytes: a container whose one section is an effect table of two effects, samples after it.
Bytes effect_set() {
    return kesh::test::sound_container(
        {kesh::test::effect_table({Bytes(16, 0xE1), Bytes(16, 0xE2)}, Bytes(64, 0x5A))});
}

class GoverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (s_folder != nullptr) {
            return;
        }
        s_folder = std::make_unique<kesh::test::TempDir>();
        const kesh::test::SyntheticDisc disc(s_folder->path());
        disc.boot_set(kesh::test::resident_image(), Bytes(3000, 0));
        disc.whole(4092, kesh::test::tim_bytes(picture()));
        disc.whole(81, effect_set());
        disc.whole(23, kesh::test::sound_container({Bytes(200, 0x33), Bytes(48, 0x44)}));
        static const kesh::test::ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");
        kesh::test::use_instant_time();
        ASSERT_EQ(0, kesh_native_game_initialize(s_folder->str().c_str()));
        Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
        kesh::test::shrink_game_window();
    }

    void SetUp() override {
        ASSERT_NE(nullptr, s_folder);
        std::memset(g_field_sfx_tables, 0xEE, sizeof g_field_sfx_tables);
        g_field_entry_scene = 77;
        g_pending_game_state = 0;
        s_events.clear();
        hold(0);
        kesh_native_boundary_set_observer(observe);
    }
    void TearDown() override { kesh_native_boundary_set_observer(nullptr); }

    static void write(int32_t resource, const Bytes &bytes) {
        kesh::test::SyntheticDisc(s_folder->path()).whole(resource, bytes);
    }

    // Holds the keys of the first port's default layout that give these buttons of the field's word (its
    // cross, circle, square and L3) and lets go of the others.
    void hold(uint32_t buttons) {
        struct Key {
            uint32_t button;
            SDL_Scancode key;
        };
        static constexpr Key kKeys[] = {{kCross, SDL_SCANCODE_D}, {kCircle, SDL_SCANCODE_X},
                                        {kSquare, SDL_SCANCODE_S}, {kL3, SDL_SCANCODE_1}};
        for (const Key &k : kKeys) {
            (buttons & k.button) != 0 ? keys_.hold(k.key) : keys_.release(k.key);
        }
    }

    // Runs the screen, the pad held as `pad(frame)` says before each shown frame; `at_full(frame)` runs
    // between frames while the picture is at full brightness. The host steps taken, or -1 when the screen
    // did not return.
    template <typename Pad, typename AtFull>
    int run(Entry entry, Pad pad, AtFull at_full, int steps = 400) {
        s_entry = entry;
        // The overlay the field streamed: its id word at the sub-screen area (the song's read lands there).
        const uint32_t id = kGoverId;
        std::memcpy(kesh_native_arena_place(kSubScreenAddress), &id, sizeof id);
        kesh_native_game_loop_reset_for_test();
        for (int i = 1; i <= steps; ++i) {
            const int shown = static_cast<int>(shown_fades().size());
            hold(pad(shown));
            if (kesh_native_game_loop_step(enter_gover) != 0) {
                return i;
            }
            if (g_fade_level == 128) {
                at_full(shown);
            }
        }
        return -1;
    }
    int run(Entry entry, uint32_t press_at, uint32_t button = kCross) {
        return run(entry, [=](int shown) { return static_cast<uint32_t>(shown) == press_at ? button : 0u; },
                   [](int) {});
    }

    // The fade level of every frame shown, from the display the set-up shows on.
    static std::vector<int32_t> shown_fades() {
        std::vector<int32_t> fades;
        for (const Event &e : s_events) {
            if (e.boundary == KESH_BOUNDARY_GRAPHICS && e.what == KESH_GRAPHICS_SET_DISPLAY) {
                fades.push_back(e.fade);
            }
        }
        return fades;
    }
    static std::vector<Event> sound(uint32_t call) {
        std::vector<Event> found;
        for (const Event &e : s_events) {
            if (e.boundary == KESH_BOUNDARY_SOUND && e.what == call) {
                found.push_back(e);
            }
        }
        return found;
    }
    static std::vector<Event> graphics(uint32_t call) {
        std::vector<Event> found;
        for (const Event &e : s_events) {
            if (e.boundary == KESH_BOUNDARY_GRAPHICS && e.what == call) {
                found.push_back(e);
            }
        }
        return found;
    }
    static bool ended_for_the_world_map() { return g_pending_game_state == 1 && g_field_entry_scene == 0; }

    static std::unique_ptr<kesh::test::TempDir> s_folder;
    kesh::test::HeldKeys keys_;
};
std::unique_ptr<kesh::test::TempDir> GoverTest::s_folder;

// Levels 8 to 128 by 4, `hold` frames at 128, then 124 down to 4 (the frame at 0 is not shown); the set-up
// shows its display at 4.
std::vector<int32_t> fades_with_hold(int hold) {
    std::vector<int32_t> fades = {4};
    for (int32_t level = 8; level <= 128; level += 4) fades.push_back(level);
    fades.insert(fades.end(), static_cast<size_t>(hold), 128);
    for (int32_t level = 124; level >= 4; level -= 4) fades.push_back(level);
    return fades;
}

TEST_F(GoverTest, ThePictureFadesInWaitsForAPressAndFadesOutWithItsSong) {
    std::vector<uint16_t> full_picture;
    int full_frames = 0;
    const int steps = run(
        {0, 0, 0}, [](int shown) { return shown == 50 ? kCross : 0u; },
        [&](int) {
            // Two frames on, both halves have drawn at full brightness.
            if (++full_frames == 3) full_picture = kesh::test::video_memory(0, 8, 320, 224);
        });
    ASSERT_GT(steps, 0) << "the screen did not return";
    EXPECT_TRUE(ended_for_the_world_map());

    // Video memory is cleared a quarter at a time, then the palette and the texels go to their places.
    std::vector<std::pair<uint32_t, uint32_t>> fills, uploads;
    for (const Event &e : graphics(KESH_GRAPHICS_FILL)) fills.emplace_back(e.a, e.b);
    for (const Event &e : graphics(KESH_GRAPHICS_UPLOAD)) uploads.emplace_back(e.a, e.b);
    const std::vector<std::pair<uint32_t, uint32_t>> quarters = {
        {area_word(0, 0), area_word(512, 256)}, {area_word(512, 0), area_word(512, 256)},
        {area_word(0, 256), area_word(512, 256)}, {area_word(512, 256), area_word(512, 256)}};
    EXPECT_EQ(quarters, fills);
    const std::vector<std::pair<uint32_t, uint32_t>> places = {{area_word(0, 480), area_word(256, 1)},
                                                               {area_word(320, 0), area_word(160, 224)}};
    EXPECT_EQ(places, uploads);

    // The fade climbs over 31 frames, holds until the press and falls over 32, the last not shown; each
    // frame waits two blanks.
    const std::vector<int32_t> fades = shown_fades();
    ASSERT_GE(fades.size(), 32u);
    const int held = static_cast<int>(fades.size()) - static_cast<int>(fades_with_hold(0).size());
    EXPECT_EQ(fades_with_hold(held), fades);
    EXPECT_GE(held, 50 - 31);
    const auto displays = graphics(KESH_GRAPHICS_SET_DISPLAY);
    for (size_t i = 2; i < displays.size(); ++i) {
        EXPECT_EQ(2, displays[i].blank - displays[i - 1].blank) << "frame " << i;
    }

    // Songs stop, effects are released and at full volume, the set's bank goes up with a wait, effect 0
    // plays, the song starts at 127 and fades over the fade-out; at the end songs and effects stop again.
    EXPECT_EQ(2u, sound(kStopAllSongs).size());
    EXPECT_EQ(2u, sound(kReleaseAllEffects).size());
    ASSERT_EQ(1u, sound(kSetAllEffectsVolume).size());
    EXPECT_EQ(127u, sound(kSetAllEffectsVolume)[0].a);
    const auto banks = sound(kUploadBank);
    ASSERT_EQ(2u, banks.size()) << "the effect set's bank and the song's";
    EXPECT_EQ(1u, banks[0].a);
    ASSERT_EQ(1u, sound(kPlayEffectData).size());
    EXPECT_EQ(127u, sound(kPlayEffectData)[0].b);
    ASSERT_EQ(1u, sound(KESH_SOUND_SWITCH_SONG).size() + sound(KESH_SOUND_PLAY_SONG).size());
    ASSERT_FALSE(sound(kSetSongVolume).empty());
    EXPECT_EQ((std::pair{0u, 127u}), (std::pair{sound(kSetSongVolume).back().a, sound(kSetSongVolume).back().b}));
    const auto fade = sound(kFadeSongVolume);
    ASSERT_EQ(1u, fade.size());
    EXPECT_EQ((std::pair{0u, 0u}), (std::pair{fade[0].a, fade[0].b}));
    EXPECT_EQ(128, fade[0].fade);
    EXPECT_EQ(127, g_tesk_music_volume);

    // The effect tables hold the head 12, 0, 0 and then the set's table.
    const Bytes set = effect_set();
    const uint32_t length = kesh::le::read_u32(set.data() + 8 + 4 * 3);
    EXPECT_EQ(12u, kesh::le::read_u32(g_field_sfx_tables));
    EXPECT_EQ(0u, kesh::le::read_u32(g_field_sfx_tables + 4));
    EXPECT_EQ(0u, kesh::le::read_u32(g_field_sfx_tables + 8));
    EXPECT_EQ(0, std::memcmp(g_field_sfx_tables + 12, set.data() + 8, length));
    EXPECT_EQ(0xEE, g_field_sfx_tables[12 + length]);

    // At full brightness the frame shows the picture's texels through its palette, unshaded.
    const kesh::test::TimImage image = picture();
    ASSERT_EQ(320u * 224u, full_picture.size());
    int differing = 0;
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint16_t word = image.pixels.words[static_cast<size_t>(y) * 160 + x / 2];
            const uint8_t index = (x & 1) != 0 ? word >> 8 : word & 0xFF;
            // The colour; the renderer keeps its own use of the top bit.
            differing += (full_picture[static_cast<size_t>(y) * 320 + x] & 0x7FFF) != (image.palette->words[index] & 0x7FFF);
        }
    }
    EXPECT_EQ(0, differing);
}

// A button held from before the screen, or pressed during the fade-in, does not skip it: only a press at
// full brightness starts the fade-out, and circle and L3 do as cross does; square does nothing.
TEST_F(GoverTest, OnlyAPressAtFullBrightnessLeaves) {
    struct Case {
        const char *what;
        uint32_t button;
        bool held_from_start;
        int press_at;
        bool leaves;
    };
    const Case cases[] = {
        {"cross held from before", kCross, true, 0, true},
        {"cross during the fade-in", kCross, false, 10, false},
        {"circle at full", kCircle, false, 40, true},
        {"L3 at full", kL3, false, 40, true},
        {"square at full", kSquare, false, 40, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_events.clear();
        const auto pad = [&](int shown) {
            return (c.held_from_start || shown == c.press_at) ? c.button : 0u;
        };
        // A screen nothing leaves is let go with cross once it has held for a while.
        const auto let_go = [&](int shown) { return shown == 80 ? kCross : pad(shown); };
        ASSERT_GT(run({0, -1, -1}, let_go, [](int) {}), 0);
        const std::vector<int32_t> fades = shown_fades();
        const int held = static_cast<int>(fades.size()) - static_cast<int>(fades_with_hold(0).size());
        EXPECT_EQ(fades_with_hold(held), fades);
        if (c.leaves) {
            EXPECT_LT(held, 80 - 31);
        } else {
            EXPECT_GE(held, 80 - 31);
        }
    }
}

// The indexes: -1 plays no song; -1 as the set loads and plays nothing; -2 loads nothing but plays effect 0
// of the set already loaded. The world map follows whatever they were.
TEST_F(GoverTest, TheIndexesChooseWhatIsLoadedAndPlayed) {
    struct Case {
        Entry entry;
        size_t banks, effects, songs;
    };
    const Case cases[] = {
        {{0, -1, 0}, 1, 1, 0},
        {{0, 0, -1}, 1, 0, 1},
        {{0, 0, -2}, 1, 1, 1},
        {{0, -1, -1}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.entry.music) + " " + std::to_string(c.entry.sound));
        s_events.clear();
        g_pending_game_state = 0;
        std::memset(g_field_sfx_tables, 0xEE, sizeof g_field_sfx_tables);
        ASSERT_GT(run(c.entry, 40), 0);
        EXPECT_TRUE(ended_for_the_world_map());
        EXPECT_EQ(c.banks, sound(kUploadBank).size());
        EXPECT_EQ(c.songs, sound(KESH_SOUND_SWITCH_SONG).size() + sound(KESH_SOUND_PLAY_SONG).size());
        if (c.entry.sound < 0) {
            EXPECT_EQ(0xEEu, g_field_sfx_tables[0]) << "the effect tables are left alone";
        }
    }
}

// A picture or an effect set that cannot be read or does not lie in its bytes is left out with one line;
// the screen still fades in and out and hands over to the world map.
TEST_F(GoverTest, ABadPictureShowsBlackAndABadSetPlaysNothing) {
    const Bytes good_picture = kesh::test::tim_bytes(picture());
    Bytes palette_past = good_picture;
    kesh::le::write_u16(palette_past.data() + 16, 1024);  // 1,024 x 1 colours in a block of 256
    Bytes texels_cut(good_picture.begin(), good_picture.end() - 2);
    Bytes no_palette = good_picture;
    no_palette[4] &= ~0x08;
    Bytes table_past = effect_set();
    kesh::le::write_u32(table_past.data() + 4, 4096);
    Bytes length_past = effect_set();
    kesh::le::write_u32(length_past.data() + 8 + 4 * 3, 100000);
    Bytes count_past = effect_set();
    kesh::le::write_u32(count_past.data() + 8, 0x40000000);
    struct Case {
        const char *what;
        int32_t number;  // resource 4092 + the number holds the picture, 81 + it the set
        Bytes picture_bytes, set_bytes;
        bool shows, plays;
    };
    const Case cases[] = {
        {"no picture on the disc", 8, {}, effect_set(), false, true},
        {"a palette past its block", 1, palette_past, effect_set(), false, true},
        {"texels cut short", 2, texels_cut, effect_set(), false, true},
        {"no palette", 3, no_palette, effect_set(), false, true},
        {"a table offset past the set", 4, good_picture, table_past, true, false},
        {"a table length past the set", 5, good_picture, length_past, true, false},
        {"a count past the set", 6, good_picture, count_past, true, false},
        {"an empty set", 7, good_picture, Bytes{}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.picture_bytes.empty()) write(4092 + c.number, c.picture_bytes);
        write(81 + c.number, c.set_bytes);
        s_events.clear();
        g_pending_game_state = 0;
        testing::internal::CaptureStderr();
        ASSERT_GT(run({c.number, -1, c.number}, 40), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ended_for_the_world_map());
        EXPECT_EQ(fades_with_hold(40 - 31).size(), shown_fades().size());
        EXPECT_EQ(c.shows ? 2u : 0u, graphics(KESH_GRAPHICS_UPLOAD).size());
        EXPECT_EQ(c.plays ? 1u : 0u, sound(kPlayEffectData).size());
        EXPECT_EQ(c.plays ? 1u : 0u, sound(kUploadBank).size());
        if (!c.plays) {
            EXPECT_EQ(0u, kesh::le::read_u32(g_field_sfx_tables)) << "no current effect table";
        }
        const std::string resource = "disc resource " + std::to_string(c.shows ? 81 + c.number : 4092 + c.number) + ")";
        EXPECT_NE(std::string::npos, err.find(resource)) << err;
    }
}

}  // namespace
