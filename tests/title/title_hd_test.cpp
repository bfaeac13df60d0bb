// The title in HD: the game program started with KESH_REMASTER_ROOT on a remaster folder of screen art draws
// the title wide, its backdrop and menu quads rewritten into the remaster's picture commands. Without the
// folder the same frame keeps its console quads (TitleMenu's frame test).
#include <filesystem>
#include <memory>

#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/title/title_frames.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"
#include "tests/support/hd_screen_art_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/title/title_fixture.h"

namespace title_test {
namespace {

class TitleHd : public TitleTest {
protected:
    static void SetUpTestSuite() {
        static kesh::test::TempDir art;
        kesh::test::write_screen_art(art.path());
        static const kesh::test::ScopedEnv root("KESH_REMASTER_ROOT", art.str().c_str());
        TitleTest::SetUpTestSuite();
    }
};

constexpr uint8_t kPictureCommand = 0x1C;
constexpr uint32_t kDrawsNothing = 0xFFFFFFFFu;

TEST_F(TitleHd, TheTitleIsDrawnWideWithItsHdBackdropAndMenuItems) {
    ASSERT_EQ(kesh_native_remaster_found(), 1);
    ASSERT_EQ(kesh_remaster_title_wide(), 1);
    g_previous_game_state = GAME_STATE_FIELD;
    init_title_display(context());
    ScreenFrame &f = context()->screen;
    for (int frame = 0; frame < 5; ++frame) {
        kesh::title::begin_frame(context(), f, 1);
        update_and_draw_fade(&f);
        render_title_backdrop(context());
        render_title_menu_items(context());
    }
    const std::vector<Prim> back = prims_at(f, ScreenFrame::kOrderingTableEntries - 1);
    ASSERT_EQ(5u, back.size());
    for (const Prim &q : back) {
        EXPECT_EQ(kPictureCommand, q.code);
        EXPECT_NE(kDrawsNothing, q.word(2)) << "each backdrop quad draws its pieces";
    }
    const std::vector<Prim> front = prims_at(f, 0);
    ASSERT_GE(front.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kPictureCommand, front[i].code) << "the cursor, the items and the copyright: " << i;
        EXPECT_NE(kDrawsNothing, front[i].word(2)) << i;
    }
}

}  // namespace
}  // namespace title_test
