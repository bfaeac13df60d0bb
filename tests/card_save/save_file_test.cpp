// The save check against the launcher's on one table of images, and loading a save into the running game.
#include "game/src/overlays/common/play_time.h"
#include "game/src/overlays/common/save_file.h"
#include "launcher/core/saves/kesh_save.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "tests/support/save_check_cases.h"
#include "tests/support/save_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kesh::launcher::KeshSave;
using kesh::test::Bytes;

// Each case carries its own expected verdict for each checker, so a change to either check shows
// up here even if both drift together.
TEST(SaveCheck, TheGameAndTheLauncherGiveTheSameVerdictsButForTheCardSaveMark) {
    for (const kesh::test::SaveCheckCase &c : kesh::test::save_check_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.game_valid ? 1 : 0, validate_save_file(c.bytes));
        EXPECT_EQ(c.launcher_valid, KeshSave::validate(c.bytes.data(), c.bytes.size()) == KeshSave::Status::Valid);
        // The one difference: every save the launcher calls valid loads in the game.
        EXPECT_EQ(c.name == "without the card-save mark", c.game_valid != c.launcher_valid);
    }
}

class SaveLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The fill gives every byte a known value, so a word the load leaves alone still reads
        // 0x5A5A5A5A.
        std::memset(&game_, 0x5A, sizeof game_);
        // A marker origin shows whether a load restarted the play time: a refused file must leave
        // it as it is.
        kesh::le::write_u32(g_playtime_vsync_origin, 0xDEADBEEF);
    }
    SavedGame game_;
};

TEST_F(SaveLoad, AValidFileReplacesTheSavedGameAndRestartsThePlayTime) {
    const Bytes file = kesh::test::SaveFile(3).bytes();
    // The frame counter may move during the load, so it is read on both sides and the new origin
    // has to lie between the two readings.
    const auto before = static_cast<uint32_t>(kesh_time_frames());
    ASSERT_EQ(1, load_save_file(file, game_.carried.layout));
    const auto after = static_cast<uint32_t>(kesh_time_frames());
    // The layout sits 384 bytes into the file and is 12,896 bytes long, so it ends at offset
    // 13,280.
    EXPECT_EQ(0, std::memcmp(&game_.carried.layout, file.data() + 384, 12'896));
    // The two words after the layout are neither saved nor loaded.
    for (uint32_t word : game_.carried.words_after_layout) {
        EXPECT_EQ(0x5A5A5A5Au, word);
    }
    const uint32_t origin = kesh::le::read_u32(g_playtime_vsync_origin);
    EXPECT_TRUE(origin >= before && origin <= after) << origin;
}

TEST_F(SaveLoad, AnythingElseChangesNothing) {
    const Bytes valid = kesh::test::SaveFile(3).bytes();
    // One byte too many or too few is refused although the rest is valid; the broken file has the
    // right length but a zero magic.
    Bytes longer = valid;
    longer.push_back(0);
    const Bytes shorter(valid.begin(), valid.end() - 1);
    const Bytes broken = kesh::test::SaveFile(3).magic(0).bytes();
    const SavedGame before = game_;
    // The game is not reset between files, so a change made by one also fails the comparisons
    // after it.
    for (const Bytes &file : {longer, shorter, broken, Bytes{}}) {
        EXPECT_EQ(0, load_save_file(file, game_.carried.layout));
        EXPECT_EQ(0, std::memcmp(&before, &game_, sizeof game_));
        EXPECT_EQ(0xDEADBEEFu, kesh::le::read_u32(g_playtime_vsync_origin));
    }
}

}  // namespace
