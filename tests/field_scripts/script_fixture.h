#pragma once
// A fresh field with the scene's event scripts assembled by the test, and scene records that own them.

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_script_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

namespace kesh::test {

// Widths of the eight variable kinds as the tests set them.
inline constexpr uint8_t kTestVarWidths[8] = {1, 8, 32, 1, 8, 16, 32, 32};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        g_script_service_answers = {};
        std::copy(std::begin(kTestVarWidths), std::end(kTestVarWidths), g_field_script_var_widths);
        g_field_script = nullptr;
    }

    // Scene record `slot` (3 up) in use with actor id `id`, every event enabled and none pending.
    static FieldActorRecord &scene_record(int slot, uint8_t id, uint32_t local_base = 0) {
        FieldActorRecord &r = g_field_runtime_context.actors[slot];
        r.id = id;
        r.event = FieldActorRecord::kNoEvent;
        r.enabled_events = 0xFFFF;
        std::fill(std::begin(r.scripts), std::end(r.scripts), FieldActorRecord::kNoScript);
        r.set_active(true);
        r.script.set_owner_id(id);
        r.script.set_local_base(local_base);
        return r;
    }

    // A loaded field image with the scripts as the scene's event-script block; script 0's first byte.
    const uint8_t *install(const std::vector<EventScriptAssembler> &scripts) {
        std::vector<Bytes> code;
        for (const EventScriptAssembler &s : scripts) {
            code.push_back(s.bytes());
        }
        image_ = std::make_unique<FieldImage>();
        place_event_scripts(*image_, event_scripts_block(code));
        image_->load();
        // The image brings its own widths and saved-game pointers: the test's stand again.
        std::copy(std::begin(kTestVarWidths), std::end(kTestVarWidths), g_field_script_var_widths);
        field_bind_saved_game_context();
        return g_field_event_scripts + 2 * scripts.size();
    }

    std::unique_ptr<FieldImage> image_;

    static int32_t runtime_word(int index) {
        return reinterpret_cast<const int32_t *>(g_field_runtime_context.script_words)[index];
    }
    static int32_t result() { return runtime_word(8); }
    static std::tuple<int, int, int, int> diagnostic() {
        return {g_game_diagnostic_status, g_game_diagnostic_code, g_game_diagnostic_arg0, g_game_diagnostic_arg1};
    }
};

inline constexpr uint16_t kResult = 0x7100;  // kind 7, word 8
inline constexpr uint16_t kWord9 = 0x7120;

}  // namespace kesh::test
