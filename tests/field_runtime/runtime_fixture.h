#pragma once
// A fresh field for the runtime: the scene's event scripts and layout from the test's writers, the image's
// tables as the test sets them, and party and scene actors standing where the test puts them.

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/actor_actions.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_runtime_fakes.h"
#include "tests/support/scene_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace kesh::test {

// Kinds 4 and 5 are nibbles and bytes, as the runtime's own variables pack them.
inline constexpr uint8_t kRuntimeVarWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        g_field_script = nullptr;
        g_current_land = 0;
        set_tables();
    }

    // The scene's event scripts; the image brings its own tables, so the test's are set again. Its drop
    // handlers are the game's, decoded as the unit loads.
    void install(const std::vector<EventScriptAssembler> &scripts) {
        std::vector<Bytes> code;
        for (const EventScriptAssembler &s : scripts) {
            code.push_back(s.bytes());
        }
        image_ = std::make_unique<FieldImage>();
        place_event_scripts(*image_, event_scripts_block(code));
        image_->drop_handlers(std::to_array(kFieldDropHandlerCode));
        image_->load();
        field_bind_saved_game_context();
        set_tables();
    }

    static void set_tables() {
        std::copy(std::begin(kRuntimeVarWidths), std::end(kRuntimeVarWidths), g_field_script_var_widths);
        std::fill(std::begin(g_field_talk_plane_masks), std::end(g_field_talk_plane_masks), 0x3);
        for (size_t i = 0; i < std::size(g_field_element_level_by_land_level); ++i) {
            g_field_element_level_by_land_level[i] = static_cast<uint8_t>(3 + i);
        }
    }

    // Installs the layout section's records as the scene loader does, each from its own copy.
    static std::vector<FieldLayoutRecord> install_layout(const Bytes &section) {
        int32_t count = 0;
        std::memcpy(&count, section.data(), 4);
        std::vector<FieldLayoutRecord> installed(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            std::memcpy(&installed[i], section.data() + 4 + sizeof(FieldLayoutRecord) * i, sizeof(FieldLayoutRecord));
            field_install_actor_action(&installed[i], i);
        }
        return installed;
    }

    // An actor with `key` in object slot `slot`, at (x, z) in 1/256 units.
    static void place(int32_t key, int slot, int32_t x, int32_t z) {
        g_field_object_states[slot].key = key;
        g_field_actors[slot].object_index = static_cast<uint8_t>(slot);
        g_field_actors[slot].x = x;
        g_field_actors[slot].z = z;
    }

    static int32_t var(uint32_t reference) { return field_get_script_var(0, reference); }
    static FieldRuntimeContext &rt() { return g_field_runtime_context; }

    std::unique_ptr<FieldImage> image_;
};

inline constexpr uint16_t kVarA = 0x7120;  // runtime word 9
inline constexpr uint16_t kVarB = 0x7140;  // runtime word 10
inline constexpr uint16_t kSavedA = 0x2020;  // saved word 1

}  // namespace kesh::test
