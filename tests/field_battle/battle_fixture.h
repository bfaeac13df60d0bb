#pragma once
// The battle phase's tests: the map actors, records and runtime cleared as a scene leaves them, the saved game
// bound, the disc buffer in place, and one log of what the phase tells the world in order: the mods' hooks,
// the sound driver's effects and song fades, the disc reads of the party's sheets and the uploads.

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "src/mods/switches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kesh::test {

// What the phase did, in order: "hook N", "sound N", "fade N", "read N", "upload x,y wxh".
std::vector<std::string> &battle_log();

class BattlePhaseTest : public ::testing::Test {
protected:
    static constexpr KeshSwitch kSwitches[] = {
        KESH_SWITCH_NO_NATURAL_HEALING, KESH_SWITCH_SKIP_BATTLES, KESH_SWITCH_WIN_REGULAR_BATTLES,
        KESH_SWITCH_WIN_BOSS_BATTLES, KESH_SWITCH_GET_UP_WITH_QUARTER_HP, KESH_SWITCH_SKIP_BATTLE_RESULTS,
    };

    void SetUp() override;
    void TearDown() override;

    static void set_switch(KeshSwitch sw, bool on) { kesh_native_switch_set_setting(sw, on ? 1 : 0); }
    // Actor `index` present, command-driven with no command, its object holding key `index`.
    static FieldActor &actor(int index);
    // A party member in the party, with its saved character occupied.
    static void member(int k, uint32_t hp = 100);
    static FieldRuntimeContext &runtime() { return g_field_runtime_context; }
};

}  // namespace kesh::test
