// The stand-ins that hold the places of the actors' neighbours in the game: each names its owner and the
// call, and stops the field.
#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/sequences.h"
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
        {"The action commands \\(field_update_action_command\\) aren't built yet", [] { field_update_action_command(nullptr); }},
        {"The actor sequences \\(field_restart_sequence_animation\\) aren't built yet",
         [] { field_restart_sequence_animation(nullptr); }},
        {"The command history \\(field_command_history_clear\\) isn't built yet", [] { field_command_history_clear(0); }},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3),
                    std::string("\\[kesh-native\\] FIELD stopped: ") + c.line + ", so the field stops here\\.")
            << c.line;
    }
}

}  // namespace
