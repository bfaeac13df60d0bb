// The records' neighbours not built yet: each stand-in names itself and stops the field.
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/scripts/actor_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(FieldRecordsStandIns, NeighboursNotBuiltYetStopTheField) {
    struct Case {
        const char *line;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"The hit reactions \\(field_stop_actor\\) aren't built yet", [] { field_stop_actor(0); }},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3),
                    std::string("\\[kesh-native\\] FIELD stopped: ") + c.line + ", so the field stops here\\.")
            << c.line;
    }
}

// Those whose neutral answer lets the battle go on: no combo break.
TEST(FieldRecordsStandIns, NeighboursThatLetTheBattleGoOnAnswerNeutrally) {
    field_count_chain_hit(0);
}

}  // namespace
