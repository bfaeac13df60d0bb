// The field image's operation table as the field unit decodes it: each console address becomes the operation
// the function map binds there, each one native; an address of any other
// function is refused and its entry does nothing; and a script's screen sequence is read at the console
// address its word holds.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "generated/units/field_globals.h"
#include "tests/support/field_kit.h"
#include "tests/units/unit_fixtures.h"

#include <cstring>
#include <string>

namespace menu_test {
namespace {

constexpr uint32_t kMenuOpsAddress = 0x800F147C;
constexpr uint32_t kPetSequenceAddress = 0x80051F84;

class MenuTableTest : public MenusTest {
protected:
    void TearDown() override {
        kesh::test::empty_unit_slots();
        MenusTest::TearDown();
    }
};

TEST_F(MenuTableTest, TheTableDecodesToTheOperationsTheMapBindsThere) {
    kesh::test::FieldImage image;
    image.image().u32(kMenuOpsAddress + 4 * 3, 0x800C53D4);   // field_menu_create_golem
    image.image().u32(kMenuOpsAddress + 4 * 95, 0x800C9998);  // field_menu_publish_item_texts
    image.image().u32(kMenuOpsAddress + 4 * 7, 0x800C52D4);   // the dispatch itself: no operation
    image.image().u32(kMenuOpsAddress + 4 * 8, 0x800B6D00);   // an action handler of the battle
    image.image().u32(kPetSequenceAddress, 5).u32(kPetSequenceAddress + 4, 6).u32(kPetSequenceAddress + 8, 254);
    testing::internal::CaptureStderr();
    image.load();
    const std::string refusals = testing::internal::GetCapturedStderr();
    for (const char *address : {"0x800C52D4", "0x800B6D00"}) {
        EXPECT_NE(std::string::npos, refusals.find(std::string("g_field_menu_ops: ") + address +
                                                   " isn't one of the menu_ops functions, so the entry is refused"))
            << refusals;
    }
    EXPECT_EQ(nullptr, g_field_menu_ops[7]);
    EXPECT_EQ(nullptr, g_field_menu_ops[8]);
    field_run_menu_op(8);
    EXPECT_EQ(0x8002, g_game_diagnostic_status);
    EXPECT_EQ(8, g_game_diagnostic_code);
    EXPECT_EQ(&field_menu_create_golem, g_field_menu_ops[3]);
    EXPECT_EQ(nullptr, g_field_menu_ops[0]);
    ASSERT_NE(nullptr, g_field_menu_ops[95]);
    EXPECT_NE(&field_menu_create_golem, g_field_menu_ops[95]);

    const FieldGosubSequence *sequence = field_gosub_sequence_at(static_cast<int32_t>(kPetSequenceAddress));
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ(5, sequence->screens[0]);
    EXPECT_EQ(6, sequence->screens[1]);
    EXPECT_EQ(254, sequence->screens[2]);
    EXPECT_EQ(0, std::memcmp(sequence, &g_field_gosub_pet_sequence, sizeof *sequence));
    EXPECT_EQ(nullptr, field_gosub_sequence_at(0x7F000000)) << "no unit holds it";
}

}  // namespace
}  // namespace menu_test
