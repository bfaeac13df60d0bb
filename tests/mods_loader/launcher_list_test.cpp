// "mods.ini" as the launcher writes it, read by the game: the same mods in the same order, the seed, and
// the mods switched off in the game's menu, through the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/mods/mod_registries.h"
#include "src/mods/mods.h"
#include "tests/support/mod_home.h"

namespace kesh::test {
namespace {

using Json = kesh::launcher::Json;

TEST(LauncherList, TheGameLoadsWhatTheLauncherSavedInItsOrder) {
    ModHome home;
    home.add_user(ModFolder("c.mod"));
    home.add_user(ModFolder("b.mod").set("in_game_toggle", Json(true)));
    home.add_example(ModFolder("a.mod").set("seed", Json(true)));
    home.write_list("b.mod\noff=b.mod\n");
    const launcher::ModLibrary library = home.library();
    std::vector<launcher::ModEntry> rows = library.scan();
    ASSERT_EQ("b.mod+~ a.mod- c.mod-", shown(rows));
    // The player puts c first and a last.
    std::rotate(rows.begin(), rows.begin() + 2, rows.end());
    for (launcher::ModEntry &row : rows) row.enabled = true;
    std::string error;
    ASSERT_TRUE(library.save(rows, std::uint32_t{1234}, &error)) << error;

    ScopedEnv mods("KESH_MODS_DIR", home.user().c_str());
    ScopedEnv shipped("KESH_BUNDLED_MODS_DIR", home.examples().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(3, kesh_native_mods_start("SLPS-03382"));
    testing::internal::GetCapturedStderr();
    std::vector<std::string> ids;
    for (int i = 0; i < kesh_native_mods_count(); ++i) ids.emplace_back(kesh_native_mods_id(i));
    EXPECT_EQ((std::vector<std::string>{"c.mod", "b.mod", "a.mod"}), ids);
    uint32_t seed = 0;
    EXPECT_EQ(1, kesh_native_mods_seed_setting(&seed));
    EXPECT_EQ(1234u, seed);
    EXPECT_EQ(0, kesh_native_mod_toggles_wanted(0)) << "b stays off in the game";
    kesh_native_mods_stop();
}

}  // namespace
}  // namespace kesh::test
