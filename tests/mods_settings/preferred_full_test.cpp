// The table of preferred choices holds 256 pairs of mod and option: past that a new pair is neither
// remembered nor applied, while a known pair still changes its choice.

#include <gtest/gtest.h>

#include <string>

#include "src/mods/mod_registries.h"

namespace kesh::test {
namespace {

TEST(PreferredChoices, AFullTableKeepsItsPairsAndTakesNoNewOne) {
    for (int i = 0; i < 256; ++i) {
        kesh_native_mod_options_prefer(("full" + std::to_string(i)).c_str(), "speed", "slow");
    }
    const auto register_speed = [](const char *mod) {
        const int index = kesh_native_mod_options_add(mod, "Mod", "speed", "Speed", "", 0);
        kesh_native_mod_options_add_choice(index, "slow", "Slow", "");
        kesh_native_mod_options_add_choice(index, "fast", "Fast", "");
        return index;
    };
    const int known = register_speed("full0");
    const int newcomer = register_speed("full256");

    kesh_native_mod_options_prefer("full256", "speed", "fast");
    EXPECT_EQ(0, kesh_native_mod_options_chosen(newcomer)) << "not applied";
    kesh_native_mod_options_prefer("full0", "speed", "fast");
    EXPECT_EQ(1, kesh_native_mod_options_chosen(known));

    kesh_native_mod_options_reset();
    EXPECT_EQ(0, kesh_native_mod_options_chosen(register_speed("full256"))) << "not remembered";
    EXPECT_EQ(1, kesh_native_mod_options_chosen(register_speed("full0")));
}

}  // namespace
}  // namespace kesh::test
