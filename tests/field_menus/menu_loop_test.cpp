// The menu loop: the menu streamed and run again after every screen it hands over to, until it returns 0;
// the golem editor and the name entry it asks for; and the pause screen instead while the menu is locked.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/menu/menu.h"
#include "src/cd/resource_table.h"
#include "src/input/published_state.h"
#include "game/src/main/controllers.h"
#include "tests/support/synthetic_disc.h"

namespace menu_test {
namespace {

using kesh::test::FieldCall;
using kesh::test::SubScreenCall;

// Runs field_run_menu to its end against recording sub-screen fakes. A test queues the codes the
// menu will return, then compares the streamed overlays, the calls with their work areas, and the
// script words left behind. A queue has to end in 0 for the loop to finish, and a free actor
// binding and an unlocked menu are needed for it to start at all.
constexpr intptr_t kRenderArea = 0x80160000;
constexpr intptr_t kScreenArea = 0x80170000;
constexpr intptr_t kGolemArea = 0x80150000;

class MenuLoopTest : public MenusTest {
protected:
    // The script words start at nonzero values, so a test can tell a word left alone (7 or 9) from
    // one that was cleared or replaced. The three rename words are distinct as well, which shows
    // where each value in the name entry's call comes from.
    void SetUp() override {
        MenusTest::SetUp();
        g_field_menu_locked = 0;
        g_active_script = 7;
        g_script_repeat_count = 9;
        g_field_rename_target = g_field_rename_initial_name + 4;
        g_field_rename_source = 2;
        g_field_rename_script_index = 5;
    }
};

TEST_F(MenuLoopTest, TheGolemWorkshopGoesBackToTheMenuAndOnlyCodeZeroLeavesIt) {
    // Motor commands on both ports and the disc error are set beforehand, so the zeros checked at
    // the end prove that running the menu clears them.
    ControllerPortState *ports = kesh_input_ports();
    ports[0].small_motor_command = 1;
    ports[1].actuator_control.set_large_motor_command(200);
    g_field_text_session_cd_error = 1;
    g_field_actor_bindings[0].state = FieldActorBinding::kFree;
    // Code 10 sends the first pass to the golem workshop and 0 ends the second, hence menu, golem,
    // menu in the stream list.
    screens().menu_codes = {10, 0};
    field_workspace().windows[3].flags.set_state(FIELD_TEXT_ACTIVE);

    field_run_menu();

    EXPECT_EQ((std::vector<int32_t>{CD_RES_MENU_BIN, CD_RES_GOLEM_BIN, CD_RES_MENU_BIN}), streams());
    EXPECT_EQ((std::vector<SubScreenCall>{
                  {"menu_run", {place(kScreenArea), 10}, kesh::test::kMenuOverlayId},
                  {"golem_run", {place(kGolemArea), 1}, kesh::test::kGolemOverlayId},
                  {"menu_run", {place(kScreenArea), 0}, kesh::test::kMenuOverlayId},
              }),
              screens().calls);
    EXPECT_EQ((std::vector<FieldCall>{{"field_rebuild_party_actions", {1}}, {"field_rebuild_party_actions", {1}}}),
              field().named("field_rebuild_party_actions"));
    EXPECT_EQ((std::vector<FieldCall>{{"field_play_sound", {128, 128}}}), field().named("field_play_sound"));
    EXPECT_EQ(10, g_active_script) << "the golem workshop's script runs once the menu has closed";
    EXPECT_EQ(0, g_script_repeat_count);
    EXPECT_EQ(FIELD_TEXT_CLOSED, field_workspace().windows[3].flags.state());
    EXPECT_EQ(0, ports[0].small_motor_command);
    EXPECT_EQ(0, ports[1].actuator_control.large_motor_command());
    EXPECT_EQ(0, g_field_text_session_cd_error);
}

TEST_F(MenuLoopTest, TheNameEntryTheMenuAsksForRunsOnTheRenameWords) {
    // Codes 11 and 12 pass mode 1 to the name entry and become the active script with repeat count
    // 0. Codes 3 and 40 pass themselves as the mode; the script is then the rename script index
    // plus one (5 gives 6) and the repeat count is the rename source, 2.
    struct Case {
        int32_t code;
        intptr_t mode;
        int32_t script;
        int32_t repeat;
    } cases[] = {{11, 1, 11, 0}, {12, 1, 12, 0}, {3, 3, 6, 2}, {40, 40, 6, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Called again for each case, because the previous run changed the script words and filled
        // the stream and call lists.
        SetUp();
        screens().menu_codes = {c.code, 0};
        field_run_menu();
        EXPECT_EQ((std::vector<int32_t>{CD_RES_MENU_BIN, CD_RES_GNAME_BIN, CD_RES_MENU_BIN}), streams());
        EXPECT_EQ((std::vector<SubScreenCall>{{"secondary_overlay_entry",
                                               {place(kRenderArea), reinterpret_cast<intptr_t>(g_field_rename_initial_name),
                                                reinterpret_cast<intptr_t>(g_field_rename_target), c.mode, 2,
                                                reinterpret_cast<intptr_t>(g_field_rename_custom_name), 0},
                                               kesh::test::kNameEntryOverlayId}}),
                  screens().named("secondary_overlay_entry"));
        EXPECT_EQ(c.script, g_active_script);
        EXPECT_EQ(c.repeat, g_script_repeat_count);
    }
}

TEST_F(MenuLoopTest, ALockedMenuOrABusyBindingStartsThePauseScreenInstead) {
    // Each pass sets just one of the two conditions: the lock with binding 2 free, then a loading
    // binding with the menu unlocked. Either one is therefore shown to be enough.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        SetUp();
        g_field_menu_locked = locked ? 1 : 0;
        g_field_actor_bindings[2].state = locked ? FieldActorBinding::kFree : FieldActorBinding::kLoading;
        field_run_menu();
        EXPECT_EQ(1u, field().named("field_begin_text_session").size());
        EXPECT_TRUE(streams().empty());
        EXPECT_TRUE(screens().calls.empty());
        EXPECT_EQ(7, g_active_script);
        EXPECT_TRUE(field().named("field_play_sound").empty());
    }
}

}  // namespace
}  // namespace menu_test
