// The stand-ins that hold the places of the actors' neighbours in the game: each names its owner and the
// call, and stops the field.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/render/wander_paths.h"
#include "game/src/overlays/field/scripts/script_vars.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(FieldActorsStandIns, NeighboursNotBuiltYetStopTheField) {
    struct Case {
        const char *line;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"The wander paths \\(field_init_path\\) aren't built yet", [] { field_init_path(nullptr, 0, 0, 0); }},
        {"The wander paths \\(field_update_path_position\\) aren't built yet",
         [] { field_update_path_position(nullptr, nullptr, 0); }},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3),
                    std::string("\\[kesh-native\\] FIELD stopped: ") + c.line + ", so the field stops here\\.")
            << c.line;
    }
}

}  // namespace
