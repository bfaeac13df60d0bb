#pragma once
// The workshop tests' common state: the resident unit loaded, a cleared saved game bound as the field's, the
// runtime's staging, no scene resources and the fakes' logs emptied.

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/item_forging.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "tests/field_records/workshop_fakes.h"
#include "tests/support/workshop_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kesh::test {

class WorkshopTest : public testing::Test {
protected:
    void SetUp() override {
        load_resident_unit();
        std::memset(&kesh_saved_game_record(), 0, sizeof(SavedGameLayout));
        field_bind_saved_game_context();
        std::memset(&g_field_runtime_context, 0, sizeof g_field_runtime_context);
        g_field_script = &g_field_runtime_context.script;
        g_field_scene_record_table = nullptr;
        g_workshop = {};
        // Every bounds class allows every code unless a test narrows it; every code changes nothing.
        for (size_t c = 0; c < 8; ++c) {
            g_field_stat_modifier_limits[2 * c] = 0;
            g_field_stat_modifier_limits[2 * c + 1] = 15;
        }
        std::fill(std::begin(g_field_stat_modifier_values), std::end(g_field_stat_modifier_values), 0);
        g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    }
    static SavedGameLayout &game() { return *g_field_game_state; }
};

}  // namespace kesh::test
