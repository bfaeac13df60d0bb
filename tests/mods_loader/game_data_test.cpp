// The game data members of `kesh` as scripts see them: scenes read from the disc folder into tables, the
// scenes' paths, overlay tables, item names and records, lands and texts of both editions over the packed
// overlays of a synthetic disc, the failures each returns, and the scene readers' memory held against the
// mod's cap.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/cd/mod_disc.h"
#include "src/data/game_text.h"
#include "src/data/overlay_tables.h"
#include "src/mods/api/game_data.h"
#include "src/mods/mod_scripts.h"
#include "tests/mods_loader/loader_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/game_data_disc.h"
#include "tests/support/game_texts.h"
#include "tests/support/scene_layout.h"

namespace kesh::test {
namespace {

// `say(...)` notes its values joined by spaces; `err(f, ...)` what a failing call raises, or "ok".
constexpr const char *kHelpers =
    "local function say(...) local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
    "kesh.note(table.concat(t, ' ')) end\n"
    "local function err(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or (tostring(e):gsub('^[^:]*:%d+: ', '')) end\n";

using Notes = std::vector<std::string>;

// Each test fills a disc folder, runs one Lua script as the mod t and compares the lines it noted.
// The serial passed to run picks the edition the script sees, whatever files the disc holds.
class GameData : public ModsTest {
protected:
    void SetUp() override {
        ModsTest::SetUp();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc.str().c_str()));
    }
    void TearDown() override {
        // The mod goes first, so the base fixture's teardown runs with no script of this test
        // still alive.
        mod.reset();
        ModsTest::TearDown();
    }
    // Puts the helpers before the code and returns what the script noted while it loaded. A script
    // that fails to start gives one note, the first line of its error, so the comparison in the
    // test shows the cause.
    Notes run(const std::string &code, const char *serial = "SLPS-03382") {
        // The notes are shared between runs; without this a second run in the same test would
        // return the first one's lines too.
        script_notes().clear();
        std::string error;
        mod = ScriptedMod("t").game(serial).script("main.lua", kHelpers + code).start(files, error);
        if (mod == nullptr) return {"error: " + error.substr(0, error.find('\n'))};
        return script_notes();
    }

    TempDir disc;
    // Stays set after run returns, until the next run replaces it or the teardown drops it.
    std::unique_ptr<kesh::mods::ModScripts> mod;
};

TEST_F(GameData, ScenesReadFromTheDiscBecomeTables) {
    write_file(disc / "MAP/TEST.MAP", game_data_scene());
    const Notes notes = run(
        "local bytes = kesh.disc_file('MAP/TEST.MAP')\n"
        "local s = assert(kesh.scenes.read(bytes))\n"
        "local c, q = s.chests[1], s.chests[2]\n"
        "say(#s.chests, c.record, c.x, c.z, c.kind, c.reward, c.money, c.item, #c.givers, c.chest_id, c.alternate_facing)\n"
        "say(q.kind, q.reward, q.item, #q.givers)\n"
        "local d = s.doors[1]\n"
        "say(d.scene_id, d.scene, d.battle, d.spawn, d.object, d.audio, d.scene_at.encoding, d.scene_at.size, #d.entries, d.entries[1])\n"
        "say(s.artifacts[1].land, s.artifacts[1].entries[1])\n"
        "local m = s.monsters[1]\n"
        "say(m.name, m.id, m.drops[1].kind, m.drops[1].key, m.drops[1].reward == s.rewards[1], s.rewards[1].name)\n"
        "say(m.drops[2].kind, m.drops[2].experience_pickups, m.drops[2].money_pickups, #m.drops)\n"
        "local shop = s.shops[1]\n"
        "say(shop.items[1].item, shop.items[1].generated, shop.items[1].price, shop.items[1].template_at.size,\n"
        "    #shop.opened_by, shop.opened_by[1].price_scale)\n"
        "say(#s.resources, s.resources[1].kind, s.resources[1].slots[1], s.size == #bytes, s.sections.layout.offset)\n"
        "say(#s.layout, s.layout[1].kind, s.layout[1].scripts[16], s.scripts.entries[1].kind, s.scripts.instructions[1].command)\n"
        "say(s.scripts.instructions[1].operands.destination.reference, s.scripts.instructions[1].successors[1].kind)\n"
        "local f = kesh.scenes.facts(bytes)\n"
        "say(f.size, f.layout, f.scripts, f.sections, #f.chests, f.shops[1].opened_by[1].opcode)\n");
    // One string for each say call, in order. A nil keeps its place because say counts its
    // arguments with select: the first chest holds money 150, so its item reads nil. The door's id
    // 32773 is 0x8005, given as scene 5 with battle true. The first true on the Slime line
    // compares two Lua tables by identity, so the drop must share the table in s.rewards, not hold
    // a copy. The last line's four nils show that facts leaves out the size, layout, scripts and
    // sections that read gives.
    EXPECT_EQ((Notes{"2 0 5 7 loot money 150 nil 1 3 false",
                     "quest nil 9 0",
                     "32773 5 true 4 2 3 u16 2 1 2",
                     "5 3",
                     "Slime 3 template_item 50 true Gem",
                     "experience_and_money 5 2 8",
                     "1 true 10 64 1 100",
                     "3 battle 0 true 40",
                     "2 0 32768 code set_variable",
                     "49184 fallthrough",
                     "nil nil nil nil 2 79"}),
              notes);
}

// Two kinds of failure are told apart here: bad data or an unknown name returns nil with a text,
// while an offset or size outside the bytes raises an error, which err catches and strips of its
// script position.
TEST_F(GameData, EachMemberFailsWithItsText) {
    write_game_data_disc(disc.path(), KESH_GAME_US);
    const Notes notes = run(
        "say(kesh.scenes.path(-1), kesh.scenes.path(kesh.scenes.count), kesh.scenes.path(2147483648))\n"
        "local p = kesh.scenes.path(0)\n"
        "say(kesh.scenes.number(p:lower()), kesh.scenes.number(p .. 'X'), #kesh.scenes.paths() == kesh.scenes.count)\n"
        "say(kesh.scenes.read(string.rep('\\0', 39)))\n"
        "say(kesh.scenes.facts(string.pack('<I4', 40) .. string.rep(string.pack('<I4', 40), 9)))\n"
        "say(kesh.overlay.table('nope'))\n"
        "say(kesh.items.record(string.rep('\\0', 64), 1))\n"
        "local r = kesh.items.record('\\0' .. 'Blade' .. string.rep('\\0', 15) .. '\\0\\1' .. string.rep('\\0', 30) .. '\\255\\255\\255\\255' .. string.rep('\\0', 8), 1)\n"
        "say(r.name, r.category, r.value, #r.defense, r.offset)\n"
        "say(err(kesh.text, 'ab', 3), kesh.text('ab', 2) == '', err(kesh.text, 'ab', 0, 3), kesh.text('Hi\\0x'))\n"
        "say(kesh.scenes.layout_fields.scripts, kesh.items.record_fields.key.offset, kesh.items.kinds[5].kind, kesh.lands.path)\n",
        "SLUS-04417");
    // There are nine say calls. Stopping here keeps the lines below from indexing past the end
    // when the script failed, and prints its error, which is then the only note.
    ASSERT_EQ(9u, notes.size()) << (notes.empty() ? "" : notes[0]);
    // The numbers are one below the first scene, one past the last, and 2 to the 31st, which
    // doesn't fit a signed 32-bit integer.
    EXPECT_EQ("nil nil nil", notes[0]);
    EXPECT_EQ("0 nil true", notes[1]);
    // The header is ten 4-byte words, 40 bytes, so 39 bytes are one short.
    EXPECT_EQ("nil its header: truncated scene header", notes[2]);
    // Ten words of 40 make a whole header whose offsets all point at the end of the file, leaving
    // no room for the layout's count.
    EXPECT_EQ("nil its layout: missing layout record count", notes[3]);
    EXPECT_EQ("nil there's no overlay table called nope", notes[4]);
    // A record takes 64 bytes, and offset 1 in a string of 64 leaves only 63.
    EXPECT_EQ("nil there's no whole item record there", notes[5]);
    // The string is 65 bytes, so the record at offset 1 just fits: 20 bytes of name, 2 bytes, 30
    // zeros, four bytes of 255 and 8 zeros. The four bytes read as the unsigned 4294967295, not as
    // -1.
    EXPECT_EQ("Blade armor 4294967295 4 1", notes[6]);
    // Offset 2 in a string of two bytes is allowed and gives an empty text, while offset 3, or
    // size 3 from offset 0, raises. The last text ends at its zero byte, so the x after it is
    // dropped.
    EXPECT_EQ("kesh.text's offset and size are outside the bytes true kesh.text's offset and size are outside the bytes Hi",
              notes[7]);
    EXPECT_EQ("16 56 produce BIN/MENU.BIN", notes[8]);
}

// The overlays of both editions: every item and land decodes as the decoder decodes the fixture's bytes (the
// JP ones through the chart), and the overlay tables sit at the edition's offsets.
TEST_F(GameData, ItemsLandsAndTablesOfBothEditions) {
    for (const int game : {KESH_GAME_US, KESH_GAME_JP}) {
        // A new folder for each edition keeps the overlays of one from being found in the other's
        // pass.
        const TempDir folder;
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder.str().c_str()));
        write_game_data_disc(folder.path(), game);
        const GameDataTexts texts = game_data_texts(game);
        const KeshTextChartPlace *place = kesh_text_chart_place();
        const Bytes chart_image = synthetic_chart_image(place->chart[1], place->double_byte[1], place->end[1]);
        // The chart only points into chart_image, so the image has to stay alive as long as
        // decoded is used.
        const KeshTextChart chart{chart_image.data(), chart_image.size(), place->chart[1], place->double_byte[1], place->end[1]};
        auto decoded = [&](const Bytes &bytes) {
            char *text = kesh_text_decode(bytes.data(), bytes.size(), game, &chart);
            std::string out(text);
            // The decoder's text belongs to the caller and is freed here, after the copy into out.
            std::free(text);
            return out;
        };
        // Lua lists start at 1 and ids at 0: steps of 51 from 1 to 256 give the ids 0, 51, 102,
        // 153, 204 and 255, and steps of 21 give the lands 0, 21, 42 and 63, so the first and last
        // of both lists are covered.
        const Notes notes = run(
            "local items = assert(kesh.items.list())\n"
            "for i = 1, 256, 51 do say(items[i].id, items[i].spare, items[i].kind, items[i].name) end\n"
            "local lands = assert(kesh.lands.list())\n"
            "for i = 1, 64, 21 do say(lands[i].land, lands[i].spare, lands[i].artifact, lands[i].help) end\n"
            "local e = assert(kesh.overlay.table('land_essences'))\n"
            "say(e.count, e.entry_size, e.entries[2].essences[1], e.entries[2].essences[8], e.entries[2].flags, e.fields.flags.size)\n"
            "local d = assert(kesh.overlay.table('drop_slots'))\n"
            "say(d.offset, d.entries[8].last_slot)\n",
            game == KESH_GAME_JP ? "SLPS-03382" : "SLUS-04417");
        Notes expected;
        for (uint32_t i = 0; i < 256; i += 51) {
            expected.push_back(std::to_string(i) + (kesh_item_spare(i) ? " true " : " false ") + kesh_item_kind(i) + " " +
                               decoded(texts.item_names[i]));
        }
        for (uint32_t i = 0; i < 64; i += 21) {
            expected.push_back(std::to_string(i) + (kesh_land_spare(i) ? " true " : " false ") + decoded(texts.artifacts[i]) +
                               " " + decoded(texts.help[i]));
        }
        const Bytes wmap = wmap_overlay_image(game);
        const uint32_t essences = kesh_overlay_table_find("land_essences")->offset[game];
        // The second entry starts 12 bytes into the table: its eight essences are bytes 12 to 19,
        // and its flags the little-endian word at 20 to 23.
        expected.push_back("64 12 " + std::to_string(wmap[essences + 12]) + " " + std::to_string(wmap[essences + 19]) + " " +
                           std::to_string(read_u32le(&wmap[essences + 20])) + " 4");
        const Bytes field = field_overlay_image(game, texts);
        const uint32_t drops = kesh_overlay_table_find("drop_slots")->offset[game];
        // The entries are one byte each, so the script's entries[8] is the byte at offset 7.
        expected.push_back(std::to_string(drops) + " " + std::to_string(field[drops + 7]));
        EXPECT_EQ(expected, notes) << game;
    }
}

TEST_F(GameData, TheJapaneseEditionNeedsTheCardLoadOverlay) {
    write_game_data_disc(disc.path(), KESH_GAME_US);  // no BIN/CLOAD.BIN
    // The script runs as the Japanese edition on a disc written for the US one. The last ok says
    // only that reading a record raised nothing; err would drop a returned nil and its text.
    EXPECT_EQ((Notes{"nil the disc has no BIN/CLOAD.BIN", "nil the disc has no BIN/CLOAD.BIN",
                     "nil the disc has no BIN/CLOAD.BIN", "ok"}),
              run("say(kesh.items.list())\nsay(kesh.lands.list())\nsay(kesh.text('A'))\n"
                  "say(err(kesh.items.record, string.rep('\\0', 64)))\n"));
    // A file that is there but can't be unpacked gives another text than a missing one, and the
    // second run has to read the disc again to see it.
    write_file(disc / "BIN/CLOAD.BIN", std::string_view("not packed"));
    EXPECT_EQ((Notes{"nil BIN/CLOAD.BIN didn't unpack"}), run("say(kesh.text('A'))\n"));
}

// A 32 MiB string would have the readers take gigabytes outside the cap: refused with the memory error before
// they run, and the memory is back for the next call.
TEST_F(GameData, AHugeSceneIsRefusedWithTheMemoryErrorBeforeItIsRead) {
    // The header's 40 bytes are followed by a zero layout count at 40 and the scripts at 44; the
    // other eight sections start at the end. The scripts hold one 2-byte entry offset, 2, then
    // one-byte nop commands, so 4096 bytes make 4094 instructions.
    const Notes notes = run(
        "local function scene(events)\n"
        "  local at = 44 + events\n"
        "  return string.pack('<I4I4', 40, 44) .. string.rep(string.pack('<I4', at), 8) .. string.pack('<I4', 0)\n"
        "      .. string.pack('<I2', 2) .. string.rep('\\6', events - 2)\n"
        "end\n"
        "local ok, e = pcall(kesh.scenes.read, scene(4 * 1024 * 1024))\n"
        "say(ok, e)\n"
        "local s = kesh.scenes.read(scene(4096))\n"
        "say(#s.scripts.instructions, s.scripts.instructions[4094].command)\n");
    EXPECT_EQ((Notes{"false not enough memory", "4094 nop"}), notes);
    // For 32 MiB the estimate passes 4 GiB, over 128 bytes for each byte of the scene, so it must
    // be computed in 64 bits or it would wrap to a small number and let the read through.
    EXPECT_GT(kesh::mods::scene_read_memory(32u << 20, 32u << 20), uint64_t{1} << 32);
}

// The lists are compared with their order, so a member added, renamed or moved in one of these
// groups has to be changed here as well.
TEST(GameDataSurface, EachMemberListsItsNamesInOrder) {
    EXPECT_EQ((std::vector<std::string>{"kesh.scenes.read", "kesh.scenes.facts", "kesh.scenes.path", "kesh.scenes.number",
                                        "kesh.scenes.paths", "kesh.scenes.count", "kesh.scenes.layout_fields"}),
              kesh::mods::scenes_api_surface());
    EXPECT_EQ((std::vector<std::string>{"kesh.overlay.table", "kesh.overlay.names"}), kesh::mods::overlay_api_surface());
    EXPECT_EQ((std::vector<std::string>{"kesh.items.list", "kesh.items.record", "kesh.items.count", "kesh.items.path",
                                        "kesh.items.kinds", "kesh.items.record_size", "kesh.items.record_fields"}),
              kesh::mods::items_api_surface());
    EXPECT_EQ((std::vector<std::string>{"kesh.lands.list", "kesh.lands.count", "kesh.lands.path"}),
              kesh::mods::lands_api_surface());
    EXPECT_EQ((std::vector<std::string>{"kesh.text"}), kesh::mods::text_api_surface());
}

}  // namespace
}  // namespace kesh::test
