// The ring menu with the remaster's real translations and text turned on: its text block is answered as the
// translated copy, and the help line it draws is the translated entry's.
#include "tests/menu/menu_fixture.h"

#include <filesystem>
#include <fstream>

#include "game/src/overlays/menu/menu_packets.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "tests/support/hd_archives.h"
#include "tests/support/temp_dir.h"

namespace menu_test {
namespace {

class TranslatedMenu : public MenuFrameTest {
protected:
    void SetUp() override {
        const std::filesystem::path archive = root_ / "text/EN_US.psb.m";
        std::filesystem::create_directories(archive.parent_path());
        const kesh::test::Bytes bytes = kesh::test::translation_archive(
            {{"menuhelp", {{"000", "a"}, {"001", "b"}, {"002", "c"}, {"003", "Caf\xC3\xA9 open"}}},
             {"itemname", {{"000", "Sword"}}}});
        std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
        kesh_remaster_set_found(root_.str().c_str());
        kesh_native_remaster_set_text_supported(1);
        kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
        image_.texts = {{0, 3, "NODE"}, {11, 0, "ITEM"}, {2, 0, "KEPT"}};
        MenuFrameTest::SetUp();
    }
    void TearDown() override {
        remaster_text_open(0);
        kesh_native_remaster_set_text(0);
        kesh_native_remaster_set_text_supported(0);
        kesh_remaster_set_found(nullptr);
    }

    kesh::test::TempDir root_;
};

TEST_F(TranslatedMenu, TheMenuReadsAndDrawsTheTranslatedEntries) {
    menu_state_init();
    EXPECT_EQ(std::string("Caf\x19\x05 open"), text_of(menu_text(0, 3)));
    EXPECT_EQ("Sword", text_of(menu_text(11, 0)));
    EXPECT_EQ("KEPT", text_of(menu_text(2, 0)));  // a table without a member is the disc's
    fakes().menu_text_measures = true;
    fakes().menu_text_width = 100;
    begin(0);
    field().clear();
    menu_draw_help(frame_->prim_cursor, entry(MENU_OT_SCENE), menu_text(0, 3));
    const auto texts = field().of("text");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(std::string("Caf\x19\x05 open"), texts[0].text);
}

}  // namespace
}  // namespace menu_test
