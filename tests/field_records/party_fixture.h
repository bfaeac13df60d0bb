#pragma once
// A field for the party's records: a cleared saved game bound as the field's, no scene resources until a test
// places them, the level tables zeroed, the gosub screen's results empty, no battle, the random sequence
// seeded, and the diagnostic words and the fakes' log cleared. Saves are written through a save image by
// the documented layout and copied in whole.

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/random.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_fakes.h"
#include "tests/support/party_resources.h"
#include "tests/support/save_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

namespace kesh::test {

// Flags, bytes and 8-bit words for the saved game's classes, so the companion's and the joined pet's
// variables (both in word 120) keep apart.
inline constexpr uint8_t kPartyVarWidths[8] = {1, 8, 8, 1, 8, 16, 32, 32};

class PartyTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        std::copy(std::begin(kPartyVarWidths), std::end(kPartyVarWidths), g_field_script_var_widths);
        g_field_scene_record_table = nullptr;
        g_field_battle = nullptr;
        g_gosub_result_count = 0;
        g_field_gosub_state = 7;
        write_level_tables({}, {});
        kesh_native_srand(1);
    }

    static SavedGameLayout &game() { return *g_field_game_state; }
    // The image written into the saved game as a loaded save would be.
    static void load(const SaveImage &image) { std::memcpy(g_saved_game, image.bytes().data(), SaveImage::kBytes); }
    static std::tuple<int32_t, int32_t, int32_t, int32_t> diagnostic() {
        return {g_game_diagnostic_status, g_game_diagnostic_code, g_game_diagnostic_arg0, g_game_diagnostic_arg1};
    }
    static void choose(std::initializer_list<int32_t> values) {
        g_gosub_result_count = static_cast<int32_t>(values.size());
        std::copy(values.begin(), values.end(), g_gosub_result_values);
    }
    static int32_t var(uint32_t reference) { return field_get_script_var(0, reference); }
    static std::string text(const uint8_t *bytes, size_t size) {
        return std::string(reinterpret_cast<const char *>(bytes), strnlen(reinterpret_cast<const char *>(bytes), size));
    }
};

}  // namespace kesh::test
