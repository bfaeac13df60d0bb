// A ring chosen from a scene script through the whole game program on a generated disc: scene 0's main
// script opens ring 0 with one icon excluded, waits for it in the field's own frames and branches on the
// icon chosen; the pad's samples choose, and the presented frames show the ring's icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/ring_menu.h"
#include "generated/units/field_globals.h"
#include "psrt/gpu.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/party_resources.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace {

// What each presented field frame showed: the ring's state and the ring's icons linked in its table (the
// textured quads of a 32 × 32 icon reading the ring's palette row), as a bit each.
struct Presented {
    int32_t ring_state;
    uint32_t icons;
};
std::vector<Presented> s_presented;

constexpr uint16_t kRingPaletteRow = 498;
constexpr int kIconTexels = 32;

uint32_t ring_icons(const FieldRenderHalf &half) {
    uint32_t icons = 0;
    const void *p = &half.ordering_table[FieldRenderHalf::kOrderingTableEntries - 1];
    for (;;) {
        const auto *quad = static_cast<const POLY_FT4 *>(p);
        if (quad->len != 0 && (quad->code & 0xFC) == 0x2C && quad->clut >> 6 == kRingPaletteRow &&
            quad->u1 - quad->u0 + 1 == kIconTexels && quad->v2 - quad->v0 + 1 == kIconTexels) {
            icons |= 1u << (quad->clut & 0x3F);  // the palette of icon n is at x = 16n
        }
        if (IsEndPrim(p)) break;
        p = NextPrim(p);
    }
    return icons;
}

}  // namespace

// The end of a native frame, recorded in place of its stand-in.
void kesh_native_gpu_present() {
    s_presented.push_back({g_field_ring_menu_state, ring_icons(*g_field_current_render_half)});
}

namespace kesh::test {
namespace {

constexpr uint8_t kVariableWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};
constexpr uint16_t kChoiceVariable = 1u << 12 | 20u << 5;  // saved word 20, 8 bits
constexpr uint8_t kChosenIcon = 7;                          // the branch taken for icon 4
constexpr uint8_t kOtherIcon = 1;                           // the branch taken for any other

// Scene 0: its main script opens ring 0 around the screen centre without icon 2 and no cancel, waits for
// the choice and stores 7 when icon 4 was chosen, 1 otherwise.
SceneFile ring_scene() {
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;
    scene.layout = {event};
    const Bytes main = EventScriptAssembler()
                           .op("open_ring_menu", {script_u8(0), script_u16(0b00100), script_u8(255)}, FIELD_RING_AT_SCREEN_CENTER)
                           .op("wait_ring_menu")
                           .op("test_unsigned_range", {script_u16(kFieldScriptResultVar), script_u8(4), script_u8(4)})
                           .branch_if_false("other")
                           .set_variable(pair_ref(kChoiceVariable), pair_u8(kChosenIcon))
                           .ret()
                           .label("other")
                           .set_variable(pair_ref(kChoiceVariable), pair_u8(kOtherIcon))
                           .ret()
                           .bytes();
    scene.event_scripts = event_scripts_block({main});
    scene.records = scene_resource_table({trigger_table(6, {}), ClassThresholds{}.bytes()});
    return scene;
}

// The pad: nothing until the ring stands, then Up once, and Cross once the turn has settled.
enum class Hand { waiting, turned, confirmed };
Hand s_hand = Hand::waiting;

void drive_pad() {
    uint32_t held = 0;
    if (s_hand == Hand::waiting && g_field_ring_menu_state == FIELD_RING_SELECTING) {
        held = PAD_BTN_UP;
        s_hand = Hand::turned;
    } else if (s_hand == Hand::turned && g_field_ring_step == 0 && g_field_ring_cursor == 3) {
        held = PAD_BTN_CROSS;
        s_hand = Hand::confirmed;
    }
    publish_pad(0, pad_sample(held));
}

TEST(RingScript, ASceneScriptBranchesOnTheIconThePadChoseFromTheRingItOpened) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    field.bytes(unit_row(kesh_unit_field, "g_field_script_var_widths").address, kVariableWidths, sizeof kVariableWidths);
    disc.streamed(CD_RES_FIELD_BIN, field.image());
    disc.scene_set(ring_scene().bytes());
    disc.whole(kFieldRingSheetFirstResource, icon_sheet(32, 32, 5, 96));

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_presented.clear();
    s_hand = Hand::waiting;
    kesh_native_field_set_frame_hook(drive_pad);
    const int stopped = kesh_native_field_checkpoint_until(
        [] { return static_cast<int>(field_get_script_var(0, kChoiceVariable) != 0); }, 300);
    kesh_native_field_set_frame_hook(nullptr);

    EXPECT_EQ(0, stopped) << "the script never branched";
    EXPECT_EQ(Hand::confirmed, s_hand);
    EXPECT_EQ(kChosenIcon, field_get_script_var(0, kChoiceVariable)) << "Up from entry 0 of 4 shows icon 4";
    EXPECT_EQ(4, field_get_ring_result());
    EXPECT_EQ(FIELD_RING_CLOSED, g_field_ring_menu_state);

    // Icons 0, 1, 3 and 4 in each presented frame the ring stands in, and none once it has closed.
    int selecting = 0;
    for (size_t i = 0; i < s_presented.size(); ++i) {
        SCOPED_TRACE(i);
        if (s_presented[i].ring_state == FIELD_RING_SELECTING) {
            ++selecting;
            EXPECT_EQ(0b11011u, s_presented[i].icons);
        }
    }
    EXPECT_GE(selecting, 10) << "the turn of 10 frames is shown";
    ASSERT_FALSE(s_presented.empty());
    EXPECT_EQ(FIELD_RING_CLOSED, s_presented.back().ring_state);
    EXPECT_EQ(0u, s_presented.back().icons);
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
