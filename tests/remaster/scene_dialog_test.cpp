// A translated scene through the whole game program on a generated disc: with the remastered edition found
// (its disc hook installed) and remaster text turned on, the field enters scene 0, whose file the disc layer
// delivers with its string table rebuilt from the translation, and the scene's main script opens a dialog
// with string 0: the dialog types the translated string's glyphs, not the disc's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/hd_archives.h"
#include "tests/support/overlay_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

// The glyphs of an encoded string, up to its end.
std::vector<uint32_t> glyphs_of(const uint8_t *text) {
    std::vector<uint32_t> out;
    for (FieldTextUnit unit = field_text_decode(text); !unit.ends_text() && unit.command != FIELD_TEXT_CMD_FINISH;
         unit = field_text_decode(text)) {
        if (unit.kind == FieldTextUnitKind::Glyph) {
            out.push_back(unit.glyph);
        }
        text += unit.bytes;
    }
    return out;
}

// The string the dialog window was given, as it was when the window took it, and whether it has typed it
// to its end.
std::vector<uint32_t> s_given;
bool s_typed = false;
int s_typed_width = 0;  // of the window's line

int dialog_typed() { return s_typed ? 1 : 0; }

// One test: the game program starts once a process.
TEST(SceneDialog, ATranslatedScenesDialogTypesTheTranslation) {
    TempDir folder;
    TempDir remaster;
    std::filesystem::create_directories(remaster / "hdmap");
    const Bytes archive = translation_archive({{"init_map", {{"0", "Bonjour"}, {"1", "Salut"}}}});
    std::filesystem::create_directories(remaster / "text");
    std::ofstream(remaster / "text/FR_FR.psb.m", std::ios::binary)
        .write(reinterpret_cast<const char *>(archive.data()), static_cast<std::streamsize>(archive.size()));
    ScopedEnv root{"KESH_REMASTER_ROOT", remaster.str().c_str()};
    ScopedEnv no_hd{"KESH_REMASTER_HD", "0"};
    ScopedEnv no_ui{"KESH_REMASTER_UI", "0"};
    ScopedEnv no_music{"KESH_REMASTER_MUSIC", "0"};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};

    SyntheticDisc disc{folder.path()};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    // Window 0 of layout 0 across the screen's lower part.
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    const FieldTextLayout lower{16, 160, 256, 48};
    field.bytes(unit_row(kesh_unit_field, "g_field_text_window_layouts").address, &lower, sizeof lower);
    disc.streamed(CD_RES_FIELD_BIN, field.image());
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    scene.layout = {event};
    // Speaker 0 says string 0 in window 0 without a portrait, then the script waits.
    scene.event_scripts = event_scripts_block({EventScriptAssembler()
                                                   .op("talk", {script_u8(0), script_u16(0), script_u8(254),
                                                                script_u8(0), script_u8(0)})
                                                   .label("wait")
                                                   .wait_frames(script_u8(1))
                                                   .jump("wait")
                                                   .bytes()});
    ByteWriter strings;
    strings.u16le(4).u16le(10).text("Hello").u8(0).text("Bye").u8(0).align(4);
    scene.strings = strings.take();
    disc.scene_set(scene.bytes());

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    ASSERT_EQ(1, kesh_native_remaster_found());
    // Remaster text, which the program never turns on, on in French.
    kesh_native_remaster_set_text_supported(1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_TEXT, 1);
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_FRENCH);
    ASSERT_EQ(KESH_REMASTER_TEXT_FRENCH, kesh_native_remaster_text_in_use());
    g_game_state = 0;
    s_given.clear();
    s_typed = false;
    kesh_native_field_set_frame_hook([] {
        const FieldTextState &w = field_workspace().windows[0];
        if (s_given.empty() && w.text_cursor != nullptr) {
            s_given = glyphs_of(w.text_cursor);
        }
        s_typed = !s_given.empty() && w.flow_code == FIELD_TEXT_FLOW_END;
        s_typed_width = w.width - w.remaining_width;

    });
    testing::internal::CaptureStderr();
    const int stopped = kesh_native_field_checkpoint_until(dialog_typed, 200);
    const std::string said = testing::internal::GetCapturedStderr();
    kesh_native_field_set_frame_hook(nullptr);

    uint8_t translated[64];
    ASSERT_GT(remaster_text_convert("Bonjour", translated, sizeof translated), 0);
    EXPECT_EQ(glyphs_of(translated), s_given);
    ASSERT_EQ(0, stopped) << "the dialog did not type its text";
    int width = 0;
    for (uint32_t glyph : glyphs_of(translated)) {
        width += field_text_glyph_width(glyph);
    }
    EXPECT_EQ(width, s_typed_width) << "the line holds the translation's glyphs";
    EXPECT_NE(std::string::npos, said.find("[kesh-native] The Remaster's FR_FR text for init_map, 2 of 2 strings.\n"))
        << said;
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
