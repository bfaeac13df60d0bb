// The modal runtime's and the menu operations' fixture.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "tests/field_menus/menu_fakes.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/field_text.h"
#include "tests/support/synthetic_disc.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace menu_test {

namespace {

// Gives the menu tests a known starting state and a way to watch what the menu code loads. SetUp
// prepares the disc folder, text table and text windows, and the stream hook appends resource
// numbers to s_streams, which tests read through streams(). frame() draws into the one s_half that
// the workspace's primitive pointers also refer to. Both are file statics that outlive a test
// object, so SetUp has to clear them.
std::vector<int32_t> s_streams;
alignas(8) FieldRenderHalf s_half;

// Other kinds of disc call are ignored, so the list compares directly with an expected sequence of
// loads.
void note_stream(KeshNativeCdCall call, int32_t resource) {
    if (call == KESH_NATIVE_CD_CALL_STREAM) {
        s_streams.push_back(resource);
    }
}
constexpr KeshNativeCdHooks kStreamLog = {note_stream, nullptr};

}  // namespace

std::string ui_text(int entry) { return "U" + std::to_string(entry); }

void MenusTest::SetUp() {
    kesh::test::reset_field();
    kesh::test::reset_sub_screens();
    g_answers = {};
    s_streams.clear();
    kesh::test::SyntheticDisc disc(disc_.path());
    disc.sub_screen_overlays();
    disc.streamed(CD_RES_FIELD_WINDOW_TEXTURES, kesh::test::window_textures());
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
    cdrom_init();
    kesh_native_cd_set_hooks(&kStreamLog);
    std::memset(kesh_native_arena_place(0x80140000), 0, 4);

    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(ui_text(i));
    }
    const kesh::test::Bytes table = kesh::test::overlay_text_table(texts);
    // Checked before the copy below, because std::copy has no bound on its destination.
    ASSERT_LE(table.size(), kFieldUiTextTableBytes);
    std::memset(g_field_ui_text_table, 0, kFieldUiTextTableBytes);
    std::copy(table.begin(), table.end(), g_field_ui_text_table);

    kesh::test::place_font(kesh::test::synthetic_font());
    // The workspace has to be zeroed before its pointers are set; the other way round would wipe
    // them.
    std::memset(&field_workspace(), 0, sizeof(FieldWorkspace));
    std::memset(static_cast<void *>(&s_half), 0, sizeof s_half);
    field_workspace().primitive_buffers[0] = s_half.primitive_arena;
    field_workspace().primitive_buffers[1] = s_half.primitive_arena + FieldRenderHalf::kPrimitiveArenaBytes;
    field_workspace().top = s_half.primitive_arena + FieldRenderHalf::kPrimitiveArenaBytes;
    field_text_init();
    // Drops what starting up may have streamed, so a test's list begins with its own loads.
    s_streams.clear();
}

// Detaches the log, so disc calls made after this test no longer reach it.
void MenusTest::TearDown() { kesh_native_cd_set_hooks(nullptr); }

void MenusTest::frame() {
    ClearOTagR(s_half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
    s_half.primitive_cursor = s_half.primitive_arena;
    field_update_modal(&s_half);
}

std::vector<int32_t> &MenusTest::streams() { return s_streams; }

FieldRenderHalf &MenusTest::half() { return s_half; }

intptr_t MenusTest::place(uint32_t address) { return reinterpret_cast<intptr_t>(kesh_native_arena_place(address)); }

}  // namespace menu_test
