// The mods' game data in the whole game program on a synthetic disc: a scripted mod's game-start handler reads
// a scene file with kesh.disc_file and kesh.scenes.read and logs its chests, doors, monsters and shops; once
// the field runs, the game data overlays of the JP edition are on the disc and the mod logs item and land
// names read through the card-load chart. The scene's lines equal a Python model's reading of the same file,
// the names Python's shift_jis decoding of the chart's pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/mods/mods.h"
#include "tests/support/bytes.h"
#include "tests/support/game_data_disc.h"
#include "tests/support/game_texts.h"
#include "tests/support/mod_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr int kFrames = 8;
constexpr int kJp = 1;
int s_frames = 0;
const TempDir *s_folder = nullptr;

std::vector<std::string> logged_by(const std::string &err, const std::string &mod) {
    const std::string head = "[kesh-native] mod " + mod + ": ";
    std::vector<std::string> lines;
    for (size_t at = 0; at < err.size();) {
        const size_t end = std::min(err.find('\n', at), err.size());
        const std::string line = err.substr(at, end - at);
        if (line.rfind(head, 0) == 0) lines.push_back(line.substr(head.size()));
        at = end + 1;
    }
    return lines;
}

// Python's decoding of texts of one-byte codes: a code of 0x20 and up as its chart pair through the
// shift_jis codec, any other as its escape.
std::vector<std::string> python_decoded(const std::vector<Bytes> &texts) {
    std::string input;
    for (const Bytes &text : texts) {
        for (uint8_t code : text) {
            char token[16];
            if (code < 0x20) {
                std::snprintf(token, sizeof token, "e%02X ", code);
            } else {
                const auto pair = synthetic_chart_pair(code);
                std::snprintf(token, sizeof token, "%02X%02X ", pair[0], pair[1]);
            }
            input += token;
        }
        input += "\n";
    }
    const char *script =
        "import sys\n"
        "def one(t):\n"
        "    if t[0] == 'e':\n"
        "        return '{' + t[1:] + '}'\n"
        "    b = bytes.fromhex(t)\n"
        "    try:\n"
        "        c = b.decode('shift_jis')\n"
        "    except UnicodeDecodeError:\n"
        "        c = ''\n"
        "    return c if len(c) == 1 else '{%02X %02X}' % (b[0], b[1])\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    sys.stdout.buffer.write(''.join(one(t) for t in line.split()).encode() + b'\\n')\n";
    ProgramOptions options;
    options.input = input;
    const ProgramResult r = run_program(KESH_PYTHON3, {"-c", script}, options);
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    std::vector<std::string> lines;
    for (size_t at = 0; at < r.out.size();) {
        const size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// One test: the game program starts once a process.
TEST(ModsGameData, AModReadsASceneAtTheGameStartAndTheJapaneseItemsAndLandsThroughTheChart) {
    TempDir folder;
    s_folder = &folder;
    SyntheticDisc disc(folder.path());
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    write_file(folder / "MAP/MODTEST.MAP", game_data_scene());
    ModFolder("reader")
        .script("main.lua",
                "local function say(...) local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
                "kesh.log(table.concat(t, ' ')) end\n"
                "kesh.on('game_start', function()\n"
                "  local s = assert(kesh.scenes.read(kesh.disc_file('MAP/MODTEST.MAP')))\n"
                "  for _, c in ipairs(s.chests) do say('chest', c.record, c.kind, c.reward, c.money or c.item, table.concat(c.givers, ',')) end\n"
                "  for _, d in ipairs(s.doors) do say('door', d.offset, d.scene, d.battle, d.spawn, table.concat(d.entries, ',')) end\n"
                "  for _, m in ipairs(s.monsters) do\n"
                "    for _, drop in ipairs(m.drops) do\n"
                "      if drop.reward then say('monster', m.name, m.id, drop.slot, drop.kind, drop.key, drop.reward.name) end\n"
                "    end\n"
                "  end\n"
                "  for _, shop in ipairs(s.shops) do\n"
                "    for _, o in ipairs(shop.opened_by) do say('shop', shop.index, shop.items[1].item, shop.items[1].price, o.offset, o.price_scale) end\n"
                "  end\n"
                "end)\n"
                "local frames = 0\n"
                "kesh.on('frame', function()\n"
                "  frames = frames + 1\n"
                "  if frames ~= 4 then return end\n"
                "  local items = assert(kesh.items.list())\n"
                "  for i = 1, 256, 37 do kesh.log(items[i].name) end\n"
                "  local lands = assert(kesh.lands.list())\n"
                "  for i = 1, 64, 9 do kesh.log(lands[i].artifact) kesh.log(lands[i].help) end\n"
                "end)")
        .write(folder / "mods");
    write_file(folder / "mods/mods.ini", std::string_view("reader\n"));
    ScopedEnv mods_dir("KESH_MODS_DIR", (folder / "mods").c_str());
    ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");

    testing::internal::CaptureStderr();
    ASSERT_EQ(1, kesh_native_mods_start("SLPS-03382"));
    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    kesh_native_field_set_frame_hook([] {
        // The field has loaded its overlays: the game data's overlays take their place on the disc.
        if (++s_frames == 1) write_game_data_disc(s_folder->path(), kJp);
        if (s_frames == kFrames) cdrom_queue_read(1499, kesh_native_arena_place(0x80140000));
    });
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 100 && status == KESH_NATIVE_GAME_RUNNING; ++i) status = kesh_native_game_step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, status) << err;

    const GameDataTexts texts = game_data_texts(kJp);
    std::vector<Bytes> shown;
    for (uint32_t i = 0; i < 256; i += 37) shown.push_back(texts.item_names[i]);
    for (uint32_t i = 0; i < 64; i += 9) {
        shown.push_back(texts.artifacts[i]);
        shown.push_back(texts.help[i]);
    }
    const std::vector<std::string> lines = logged_by(err, "reader");
    ASSERT_GE(lines.size(), 6u) << err;
    const std::vector<std::string> names = python_decoded(shown);
    EXPECT_EQ(names, std::vector<std::string>(lines.end() - static_cast<long>(names.size()), lines.end())) << err;
    const std::vector<std::string> scene_lines(lines.begin(), lines.end() - static_cast<long>(names.size()));
    // The same scene file read a second way, by the Python model of its layouts.
    const ProgramResult model =
        run_python_tool(KESH_PYTHON3, "tests/mods_game/scene_tables_model.py", {(folder / "MAP/MODTEST.MAP").string()});
    ASSERT_TRUE(model.exited && model.exit_status == 0) << model.err;
    std::vector<std::string> modelled;
    for (size_t at = 0; at < model.out.size();) {
        const size_t end = model.out.find('\n', at);
        modelled.push_back(model.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(5u, modelled.size()) << model.out;
    EXPECT_EQ(modelled, scene_lines) << err;

    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_game_shutdown();
    kesh_native_mods_stop();
}

}  // namespace
}  // namespace kesh::test
