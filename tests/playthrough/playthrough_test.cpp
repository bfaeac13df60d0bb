// A new game played through on the playthrough edition by the game program, recorded as a user's run:
// opening movie cut short with a button, title, new game, name entry, home placement, world map, the
// artifact held placed on a cell next to the party's land (its land effect plays and the land rises there),
// the party walks onto it and enters it, and in the land's first room the party walks to the villager, who
// talks, and takes the exit; the second room is drawn, the battle there is won and its results shown, the
// ring menu opened and closed, and the game saved to the card through the save screen; then the run asks to
// quit. Each screen is checked by what it left in video memory, by the picture the window showed and by the
// game's state when the program's pad script reached it. A second run on the same card takes the title's continue item, the continue screen
// loads the save, and the game stands in the saved room. The first run's recording then replays twice
// through the replay driver with the same hashes, and a changed byte shows as a divergence at its place; the
// second run's replays to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "game/src/overlays/wsel/wsel_unit.h"
#include "tests/playthrough/playthrough_recording.h"
#include "tests/session/session_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/cload_image.h"
#include "tests/support/field_text.h"
#include "tests/support/gname_image.h"
#include "tests/support/kept_folder.h"
#include "tests/support/menu_image.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/playthrough_edition.h"
#include "tests/support/playthrough_field.h"
#include "tests/support/run_program.h"
#include "tests/support/str_movie.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"
#include "tests/support/title_image.h"
#include "tests/support/wsel_image.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

// The picture the window showed, read from a binary PPM, addressed in the console's pixels: the capture holds
// each of them as scale x scale pixels of its own.
struct Presented {
    int width = 0, height = 0, scale = 1;
    Bytes rgb;

    bool holds(int x, int y) const { return x >= 0 && y >= 0 && (x + 1) * scale <= width && (y + 1) * scale <= height; }
    // The colour of a console pixel in the console's 15 bits (5 a channel, red lowest).
    uint16_t colour(int x, int y) const {
        const uint8_t *p = rgb.data() + 3 * (static_cast<size_t>(y * scale) * width + static_cast<size_t>(x * scale));
        return static_cast<uint16_t>(p[0] >> 3 | (p[1] >> 3) << 5 | (p[2] >> 3) << 10);
    }
};

Presented read_presented(const fs::path &file) {
    Presented frame;
    const Bytes bytes = read_file(file);
    std::string magic;
    int depth = 0;
    std::istringstream head(std::string(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 32)));
    head >> magic >> frame.width >> frame.height >> depth;
    const std::streamoff header = head.tellg();
    const size_t pixels_at = static_cast<size_t>(header) + 1;
    const size_t size = 3 * static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (magic != "P6" || depth != 255 || frame.width <= 0 || frame.height <= 0 || header < 0 ||
        pixels_at > bytes.size() || bytes.size() - pixels_at < size) {
        return {};
    }
    frame.rgb.assign(bytes.begin() + static_cast<long>(pixels_at), bytes.begin() + static_cast<long>(pixels_at + size));
    frame.scale = std::max(1, frame.height / 240);
    return frame;
}

// A screen the pad script reached: the game state and the field scene then, the displayed frame's place,
// the screen's own rectangle of it and value, video memory and the picture the window showed.
struct Reached {
    uint32_t state = 0;
    uint32_t scene = 0;
    int disp_x = 0, disp_y = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int32_t value = 0;
    std::vector<uint16_t> vram;
    Presented presented;

    // A rectangle of the picture shown, in the console's colours; kOutside where the picture has no pixel.
    static constexpr uint16_t kOutside = 0xFFFF;
    std::vector<uint16_t> shown(int rx, int ry, int w, int h) const {
        std::vector<uint16_t> colours;
        for (int py = ry; py < ry + h; ++py) {
            for (int px = rx; px < rx + w; ++px) {
                colours.push_back(presented.holds(px, py) ? presented.colour(px, py) : kOutside);
            }
        }
        return colours;
    }
    // The pixels of a rectangle of the picture shown that are not black.
    size_t inked(int rx, int ry, int w, int h) const {
        const std::vector<uint16_t> colours = shown(rx, ry, w, h);
        return static_cast<size_t>(
            std::count_if(colours.begin(), colours.end(), [](uint16_t c) { return c != 0 && c != kOutside; }));
    }

    std::vector<uint16_t> area(int x, int y, int w, int h) const {
        std::vector<uint16_t> words;
        for (int row = y; row < y + h; ++row) {
            words.insert(words.end(), vram.begin() + row * 1024 + x, vram.begin() + row * 1024 + x + w);
        }
        return words;
    }
};

std::vector<std::string> lines_starting(const std::string &text, const std::string &start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, start.size(), start) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::map<std::string, Bytes> folder_bytes(const fs::path &folder) {
    std::map<std::string, Bytes> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = read_file(entry.path());
        }
    }
    return files;
}

std::unique_ptr<TempDir> s_dir;
ProgramResult s_run;
// The screens in the order reached, and what each showed.
std::vector<std::string> s_order;
std::map<std::string, Reached> s_reached;
fs::path s_session;

// A run's screens from its report folder.
void read_report(const fs::path &report, std::vector<std::string> &order, std::map<std::string, Reached> &reached) {
    std::istringstream screens(text_of(report / "screens.txt"));
    std::string name;
    Reached r;
    while (screens >> name >> r.state >> r.scene >> r.disp_x >> r.disp_y >> r.x >> r.y >> r.width >> r.height >> r.value) {
        const Bytes bytes = read_file(report / (name + ".vram"));
        r.vram.resize(bytes.size() / 2);
        for (size_t i = 0; i < r.vram.size(); ++i) {
            r.vram[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        r.presented = read_presented(report / (name + ".ppm"));
        order.push_back(name);
        reached[name] = r;
    }
}

// The game's options; the card folder is the runs' own unless a replay names one.
ProgramOptions options(std::vector<std::pair<std::string, std::string>> extra = {}, const std::string &cards = "") {
    return playthrough_run_options(s_dir->path(), extra, cards);
}

// A replay starts, as the recording did, with an empty card in slot 0.
ProgramResult replay(const fs::path &session) {
    static int replays = 0;
    return replay_playthrough(built_program("playthrough-replay"), s_dir->path(), session,
                              s_dir->path() / ("replay_cards" + std::to_string(++replays)));
}

class Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<TempDir>();
        PlaythroughRecording recording = record_playthrough(built_program("kesh-playthrough"), s_dir->path());
        s_run = std::move(recording.run);
        s_session = recording.session;
        read_report(s_dir->path() / "report", s_order, s_reached);
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static fs::path disc() { return s_dir->path() / "disc"; }

    void SetUp() override {
        ASSERT_TRUE(s_run.exited) << s_run.err;
        ASSERT_FALSE(s_session.empty()) << s_run.err;
    }
    void TearDown() override { keep_for_inspection(s_dir->path()); }
};

// A w x h part from (u, v) of pixels read `bits` a texel (4 or 8) through `colours`, as the console draws
// it at neutral brightness: each texel's colour.
std::vector<uint16_t> shown_texels(const TimBlock &pixels, int bits, const std::vector<uint16_t> &colours, int u, int v,
                                   int w, int h) {
    const int per_word = 16 / bits;
    std::vector<uint16_t> shown;
    for (int y = v; y < v + h; ++y) {
        for (int x = u; x < u + w; ++x) {
            const uint16_t word = pixels.words.at(static_cast<size_t>(y) * pixels.w + static_cast<size_t>(x / per_word));
            const int texel = word >> (bits * (x % per_word)) & ((1 << bits) - 1);
            shown.push_back(colours.at(static_cast<size_t>(texel)) & 0x7FFF);
        }
    }
    return shown;
}

// Where a picture w wide that was shown differs from the one expected: how many pixels, and the first of
// them; empty when they agree.
std::string difference(const std::vector<uint16_t> &expected, const std::vector<uint16_t> &shown, int w) {
    if (expected.size() != shown.size()) {
        return "the sizes differ";
    }
    size_t first = expected.size(), count = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != shown[i]) {
            first = std::min(first, i);
            ++count;
        }
    }
    if (count == 0) {
        return "";
    }
    std::ostringstream out;
    out << count << " pixels differ, the first at (" << first % w << ", " << first / w << "): 0x" << std::hex
        << shown[first] << " for 0x" << expected[first];
    return out.str();
}

// Whether the area is one colour that decodes to the movie picture's within rounding, for one of its first
// pictures.
bool shows_a_movie_picture(const std::vector<uint16_t> &area) {
    if (area.empty() || std::count(area.begin(), area.end(), area.front()) != static_cast<long>(area.size())) {
        return false;
    }
    const uint16_t word = area.front();
    for (uint32_t f = 0; f < 60; ++f) {
        const Rgb c = disc_movie_colour(f);
        const int channels[3][2] = {{word & 0x1F, c.r >> 3}, {(word >> 5) & 0x1F, c.g >> 3}, {(word >> 10) & 0x1F, c.b >> 3}};
        if (std::all_of(std::begin(channels), std::end(channels),
                        [](const int *pair) { return std::abs(pair[0] - pair[1]) <= 1; })) {
            return true;
        }
    }
    return false;
}

TEST_F(Playthrough, ANewGameGoesFromTheOpeningMovieThroughTheRoomsToASave) {
    EXPECT_EQ(0, s_run.exit_status) << s_run.err;
    const std::vector<std::string> order = {"movie",       "title",      "name_entry", "home_placement", "world_map",
                                            "land_effect", "land_placed", "field",      "talk",           "second_room",
                                            "results",     "ring_menu",   "save",       "saved"};
    ASSERT_EQ(order, s_order) << s_run.err;
    const std::map<std::string, uint32_t> states = {
        {"movie", GAME_STATE_INTRO_MOVIE},           {"title", GAME_STATE_TITLE},
        {"name_entry", GAME_STATE_NAME_ENTRY},       {"home_placement", GAME_STATE_WORLD_SELECT},
        {"world_map", GAME_STATE_WORLD_MAP},         {"land_effect", GAME_STATE_WORLD_MAP},
        {"land_placed", GAME_STATE_WORLD_MAP}};
    for (const std::string &name : order) {
        EXPECT_EQ(states.count(name) != 0 ? states.at(name) : GAME_STATE_FIELD, s_reached[name].state) << name;
    }
    EXPECT_EQ(static_cast<uint32_t>(kPlaythroughFirstRoom), s_reached["field"].scene);

    // The edition holds every picture the screens read: none is refused as damaged or missing.
    for (const char *refused : {"common texture is damaged", "is not in the portraits' resource", "menu's picture is not drawn"}) {
        EXPECT_EQ(std::string::npos, s_run.err.find(refused)) << refused;
    }
    // Each screen's window shows a picture.
    for (const std::string &name : order) {
        EXPECT_GT(s_reached[name].inked(0, 0, 320, 240), 0u) << name << " shows black";
    }

    // Each screen by what only it draws. The movie: a picture in one of its two pages.
    const Reached &movie = s_reached["movie"];
    EXPECT_TRUE(shows_a_movie_picture(movie.area(0, 0, 320, 240)) || shows_a_movie_picture(movie.area(0, 240, 320, 240)));
    // The title's backdrop.
    EXPECT_EQ(TitleImage::defaults().backdrop.pixels.words, s_reached["title"].area(320, 256, 320, 232));
    // The name entry's picture, and its colour table with bit 15 on every colour but black.
    const TimImage picture = GnameImage::defaults().picture;
    EXPECT_EQ(picture.pixels.words, s_reached["name_entry"].area(320, 0, 16, 8));
    std::vector<uint16_t> colours = picture.palette->words;
    for (uint16_t &c : colours) {
        c = c != 0 ? static_cast<uint16_t>(c | 0x8000) : 0;
    }
    EXPECT_EQ(colours, s_reached["name_entry"].area(0, 498, 256, 1));
    // The home placement's eight pictures, and in the window the land map at the map's start scroll, drawn
    // 8 lines down, below the cursor.
    const WselImage wsel = playthrough_home_placement();
    const Reached &home = s_reached["home_placement"];
    for (size_t i = 0; i < WselImage::kSprites; ++i) {
        const TimBlock &p = wsel.pictures[i].pixels;
        EXPECT_EQ(p.words, home.area(wsel.sprites[i].tpage_x, wsel.sprites[i].tpage_y, p.w, p.h)) << i;
    }
    const TimImage &land_map = wsel.pictures[WSEL_SPRITE_LAND_MAP];
    EXPECT_EQ("", difference(shown_texels(land_map.pixels, 8, land_map.palette->words, 64, 112 + 80, 320, 144),
                             home.shown(0, 8 + 80, 320, 144), 320));
    // The cursor over it, at the start place less one.
    const TimImage &cursor = wsel.pictures[WSEL_SPRITE_CURSOR];
    EXPECT_EQ("", difference(shown_texels(cursor.pixels, 4, cursor.palette->words, 0, 0, 32, 16), home.shown(100, 8 + 52, 32, 16), 32));
    // The world map's stage image of its land-count tier, with its colours.
    const TimImage stage = indexed_tim(4, 8, 4, 16, WMAP_STAGE_IMAGE_RESOURCE);
    EXPECT_EQ(stage.pixels.words, s_reached["world_map"].area(stage.pixels.x, stage.pixels.y, stage.pixels.w, stage.pixels.h));
    EXPECT_EQ(stage.palette->words, s_reached["world_map"].area(stage.palette->x, stage.palette->y, 16, 1));
    // The artifact placed below the party's land: its land effect plays on that cell, its timeline on its
    // way, with the textures only the effect uploads in their places; once every sequence has ended the map
    // is given back with the land on the cell.
    const Reached &effect = s_reached["land_effect"];
    EXPECT_EQ(kPlaythroughArtifactCellX, effect.x);
    EXPECT_EQ(kPlaythroughArtifactCellY, effect.y);
    EXPECT_GT(effect.value, 1);
    EXPECT_LT(effect.value, 22) << "the effect's timeline has 22 steps";
    for (int place = 0; place < kPlaythroughEffectTextures; ++place) {
        const TimImage texture = playthrough_effect_texture(place);
        EXPECT_EQ(texture.pixels.words, effect.area(texture.pixels.x, texture.pixels.y, texture.pixels.w, texture.pixels.h))
            << "texture " << place;
        EXPECT_EQ(texture.palette->words, effect.area(texture.palette->x, texture.palette->y, 16, 1)) << "texture " << place;
    }
    EXPECT_EQ(kPlaythroughArtifact, s_reached["land_placed"].value);
    EXPECT_EQ(kPlaythroughArtifactCellX, s_reached["land_placed"].x);
    EXPECT_EQ(kPlaythroughArtifactCellY, s_reached["land_placed"].y);
    // The field: the common texture in its place, and hero 1's sheet in the party's sheet place.
    const TimImage common = playthrough_common_texture();
    EXPECT_EQ(common.pixels.words, s_reached["field"].area(384, 0, 64, 256));
    EXPECT_EQ(common.palette->words, s_reached["field"].area(0, 490, 256, 4));
    const TimImage sheet = indexed_tim(8, 64, 256, 256, 7);
    EXPECT_EQ(sheet.pixels.words, s_reached["field"].area(896, 0, 64, 256));
    // The villager's window, typed out: its frame and text in its place.
    const Reached &talk = s_reached["talk"];
    ASSERT_GT(talk.width, 0);
    EXPECT_GT(talk.inked(talk.x, talk.y, talk.width, talk.height), static_cast<size_t>(talk.width * talk.height / 4));
    // The second room, entered by the exit and drawn; the battle's totals window; the save screen drawn.
    EXPECT_EQ(kPlaythroughSecondRoom, s_reached["second_room"].value);
    EXPECT_GT(s_reached["second_room"].inked(0, 0, 320, 240), 0u);
    EXPECT_EQ(FIELD_DIALOG_TOTALS, s_reached["results"].value);
    EXPECT_GT(s_reached["results"].inked(0, 0, 320, 240), 0u);
    EXPECT_GT(s_reached["save"].inked(0, 0, 320, 240), 0u);
    // The ring menu: the party's portraits in their places, and in the window its background in the picture's
    // first colour, with the grid drawn from the picture's page (sprite 10's columns that sprite 9 leaves
    // free, through the picture's first 16 colours).
    const Reached &menu = s_reached["ring_menu"];
    const std::pair<int, int> portrait_places[] = {{1012, 288}, {1012, 336}, {1000, 336}};
    const uint32_t worn[] = {1, 2, 14};  // hero 1's other look, and the partner's and third member's first
    for (size_t k = 0; k < 3; ++k) {
        const FieldPortrait p = portrait(worn[k]);
        std::vector<uint16_t> words(sizeof p.pixels / 2);
        std::memcpy(words.data(), p.pixels, sizeof p.pixels);
        EXPECT_EQ(words, menu.area(portrait_places[k].first, portrait_places[k].second, 12, 48)) << "portrait " << k;
    }
    const FieldPortrait hero = portrait(worn[0]);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(hero.clut), std::end(hero.clut)), menu.area(272, 472, 16, 1));
    const MenuImage ring = playthrough_ring_menu();
    const std::vector<uint16_t> backdrop = menu.shown(0, 8, 320, 224);
    EXPECT_GT(std::count(backdrop.begin(), backdrop.end(), ring.picture.palette->words[0] & 0x7FFF), 320 * 224 / 2);
    const MenuGridSpriteDef &grid = ring.grid[10];
    EXPECT_EQ("", difference(shown_texels(ring.picture.pixels, 4, ring.picture.palette->words, grid.u() + 5, grid.v(), 11, 16),
                             menu.shown(grid.x() + 5, 8 + grid.y(), 11, 16), 11));
    // Back in the room after the save screen, the field's textures it draws from are still in their places.
    const Reached &saved_room = s_reached["saved"];
    EXPECT_EQ(kPlaythroughSecondRoom, saved_room.value);
    EXPECT_EQ(common.pixels.words, saved_room.area(384, 0, 64, 256));
    EXPECT_EQ(sheet.pixels.words, saved_room.area(896, 0, 64, 256));

    // The card holds the one save, in the second room, of hero 1.
    std::vector<fs::path> saves;
    for (const auto &entry : fs::directory_iterator(s_dir->path() / "cards" / "slot0")) {
        saves.push_back(entry.path());
    }
    ASSERT_EQ(1u, saves.size()) << "one save on the card";
    const Bytes file = read_file(saves[0]);
    ASSERT_NE(0, validate_save_file(std::span<const uint8_t>(file)));
    SaveFile saved{};
    ASSERT_GE(file.size(), sizeof saved);
    std::memcpy(&saved, file.data(), sizeof saved);
    EXPECT_EQ(kPlaythroughSecondRoom, saved.saved_game.scene_id);
    EXPECT_EQ(std::string(kPlaythroughHeroName), reinterpret_cast<const char *>(saved.saved_game.characters[0].name))
        << "the name the name entry gave";
    // It keeps the artifact's land, placed on its cell as the third land, where the party walked and entered.
    const FieldLandRecord &land = saved.saved_game.lands[kPlaythroughArtifact];
    EXPECT_TRUE(land.flags.placed());
    EXPECT_EQ(static_cast<uint32_t>(kPlaythroughArtifactCellX), land.cell.x());
    EXPECT_EQ(static_cast<uint32_t>(kPlaythroughArtifactCellY), land.cell.z());
    EXPECT_EQ(kPlaythroughLands + 1, land.placement_order);
    EXPECT_EQ(kPlaythroughLands + 1u, saved.saved_game.control.placed_land_count());
    EXPECT_EQ(kPlaythroughArtifact, saved.saved_game.location.current_land()) << "the land the party entered";
}

TEST_F(Playthrough, TwoReplaysReachTheRecordingsEndWithTheSameHashes) {
#if defined(KESH_ASAN)
    // scripts/test's comparison of the plain and the AddressSanitizer replay drivers replays the playthrough
    // with this build's driver to its end already.
    GTEST_SKIP() << "the plain-against-AddressSanitizer replay comparison replays the playthrough in this build";
#endif
    const std::map<std::string, Bytes> recorded = folder_bytes(s_session);
    const ProgramResult first = replay(s_session);
    ASSERT_TRUE(first.exited) << first.err;
    EXPECT_EQ(0, first.exit_status) << first.err;
    EXPECT_GT(lines_starting(first.out, "frame ").size(), 500u) << first.out;
    EXPECT_EQ(1u, lines_starting(first.out, "audio ").size()) << first.out;
    EXPECT_EQ(std::vector<std::string>{"result consumed"}, lines_starting(first.out, "result ")) << first.err;
    EXPECT_EQ(std::string::npos, first.err.find("diverged")) << first.err;

    const ProgramResult second = replay(s_session);
    ASSERT_TRUE(second.exited) << second.err;
    EXPECT_EQ(first.exit_status, second.exit_status);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(recorded, folder_bytes(s_session)) << "a replay writes nothing into the recording";
}

TEST_F(Playthrough, AChangedByteOfTheRecordingIsADivergenceAtItsPosition) {
    const DecodedInputs decoded = decode_inputs(s_session / "inputs.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const std::vector<InputRecord> pads = decoded.with_tag("P");
    ASSERT_GT(pads.size(), 500u);
    // A pad record in the middle of the run, on the home placement or the world map, turned into a blank's.
    const size_t at = pads[pads.size() * 3 / 4].offset;
    const fs::path copy = s_dir->path() / "changed";
    fs::copy(s_session, copy, fs::copy_options::recursive);
    Bytes inputs = read_file(copy / "inputs.bin");
    inputs.at(at) = 'V';
    write_file(copy / "inputs.bin", inputs);
    const ProgramResult r = replay(copy);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(2, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] replay diverged at byte " + std::to_string(at) +
                                            ": game sampled the pads, recording has 'V'\n"))
        << r.err;
    EXPECT_EQ(std::vector<std::string>{"result diverged"}, lines_starting(r.out, "result ")) << r.out;
}

// The saved-game record a run's screen ran on, from its report folder.
SavedGameLayout game_at(const fs::path &report, const std::string &name) {
    const Bytes bytes = read_file(report / (name + ".game"));
    SavedGameLayout game{};
    if (bytes.size() == sizeof game) {
        std::memcpy(&game, bytes.data(), sizeof game);
    }
    return game;
}

// A second run of the game program on the same card, recorded: the title's continue item, the continue
// screen loads the one save, and the game stands in the saved room with the file's hero.
TEST_F(Playthrough, ASecondRunContinuesFromTheCardAndStandsInTheSavedRoom) {
    const fs::path report = s_dir->path() / "continue_report";
    fs::create_directories(report);
    const ProgramResult run = run_program(built_program("kesh-playthrough"), {disc().string()},
                                          options({{"KESH_PLAYTHROUGH_RUN", "continue"}, {"KESH_RECORD", "1"},
                                                   {"KESH_PLAYTHROUGH_REPORT", report.string()}}));
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(0, run.exit_status) << run.err;
    std::vector<std::string> order;
    std::map<std::string, Reached> reached;
    read_report(report, order, reached);
    ASSERT_EQ((std::vector<std::string>{"movie", "continue_title", "continue", "continued_room"}), order) << run.err;
    EXPECT_EQ(GAME_STATE_TITLE, reached["continue_title"].state);
    EXPECT_EQ(GAME_STATE_LOAD_MENU, reached["continue"].state);
    for (const std::string &name : order) {
        EXPECT_GT(reached[name].inked(0, 0, 320, 240), 0u) << name << " shows black";
    }

    // The continue screen: its three backdrop images in their places, the backdrop drawn from them, and its
    // load prompt drawn.
    const CloadIconSet icons = cload_icon_set();
    const int image_x[] = {512, 576, 640}, image_width[] = {64, 64, 24};
    for (size_t i = 0; i < icons.images.size(); ++i) {
        std::vector<uint16_t> pixels(static_cast<size_t>(image_width[i]) * 224);
        std::memcpy(pixels.data(), icons.bytes.data() + icons.pixels[i], pixels.size() * 2);
        EXPECT_EQ(pixels, reached["continue"].area(image_x[i], 0, image_width[i], 224)) << i;
    }
    // The first image shows left of the list in its own colours, from the frame's top line 8 on.
    const Reached &prompt = reached["continue"];
    std::vector<uint16_t> shown;
    for (int v = 20; v < 60; ++v) {
        for (int u = 0; u < 16; ++u) {
            const uint8_t texel = icons.bytes[icons.pixels[0] + static_cast<size_t>(v) * 128 + u];
            shown.push_back(static_cast<uint16_t>(icons.bytes[icons.palettes[0] + 2 * texel] |
                                                  icons.bytes[icons.palettes[0] + 2 * texel + 1] << 8));
        }
    }
    std::vector<uint16_t> drawn = prompt.area(prompt.disp_x + 8, prompt.disp_y + 8 + 20, 16, 40);
    for (uint16_t &word : drawn) {
        word &= 0x7FFF;  // the colour without the mask bit
    }
    EXPECT_EQ(shown, drawn);
    ASSERT_GT(prompt.width, 0);
    EXPECT_GT(prompt.inked(prompt.x, prompt.y, prompt.width, prompt.height), 0u);

    // The saved room, entered from the save and drawn: hero 1's field sheet in its place and the frame inked.
    const Reached &room = reached["continued_room"];
    EXPECT_EQ(static_cast<uint32_t>(kPlaythroughSecondRoom), room.scene);
    const TimImage sheet = indexed_tim(8, 64, 256, 256, 7);
    EXPECT_EQ(sheet.pixels.words, room.area(896, 0, 64, 256));
    EXPECT_GT(room.inked(0, 0, 320, 240), 0u);

    // The game it runs is the file's: the room and the hero with the name given on the first run.
    std::vector<fs::path> saves;
    for (const auto &entry : fs::directory_iterator(s_dir->path() / "cards" / "slot0")) {
        saves.push_back(entry.path());
    }
    ASSERT_EQ(1u, saves.size()) << "the card is left with its one save";
    const Bytes file = read_file(saves[0]);
    SaveFile saved{};
    ASSERT_GE(file.size(), sizeof saved);
    std::memcpy(&saved, file.data(), sizeof saved);
    const SavedGameLayout game = game_at(report, "continued_room");
    EXPECT_EQ(kPlaythroughSecondRoom, game.scene_id);
    EXPECT_EQ(std::string(kPlaythroughHeroName), reinterpret_cast<const char *>(game.characters[0].name));
    EXPECT_EQ(0, std::memcmp(&saved.saved_game.characters[0], &game.characters[0], sizeof game.characters[0]))
        << "the hero's record is the saved one";

    // Its recording, beside the first run's, replays to its end from the card it keeps.
    std::vector<fs::path> recordings = session_folders(s_dir->path() / "sessions");
    std::erase(recordings, s_session);
    ASSERT_EQ(1u, recordings.size());
    const ProgramResult replayed = replay(recordings[0]);
    ASSERT_TRUE(replayed.exited) << replayed.err;
    EXPECT_EQ(0, replayed.exit_status) << replayed.err;
    EXPECT_EQ(std::vector<std::string>{"result consumed"}, lines_starting(replayed.out, "result ")) << replayed.err;
    EXPECT_EQ(std::string::npos, replayed.err.find("diverged")) << replayed.err;
}

}  // namespace
}  // namespace kesh::test
