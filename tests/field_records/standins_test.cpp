// The records' neighbours not built yet: each stand-in names itself and stops the field.
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/field_services.h"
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
        {"The field's records and screens \\(field_grant_actor_pickup\\) aren't built yet",
         [] { field_grant_actor_pickup(0, 5); }},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3),
                    std::string("\\[kesh-native\\] FIELD stopped: ") + c.line + ", so the field stops here\\.")
            << c.line;
    }
}

// Those that let the battle go on: no combo break; battle experience reaches its member, without level-ups;
// a stat increase counts half beyond 5, as the growth rules will.
TEST(FieldRecordsStandIns, NeighboursThatLetTheBattleGoOnAnswerNeutrally) {
    field_count_chain_hit(0);
    SavedGameLayout &save = kesh_saved_game_record();
    save.characters[1].progress.set_experience(9'999'990);
    field_award_experience(1, 25);
    EXPECT_EQ(9'999'999u, save.characters[1].progress.experience());
    field_award_experience(3, 25);
    EXPECT_EQ(108, field_add_stat_increase(100, 11, 1));
    EXPECT_EQ(105, field_add_stat_increase(100, 5, 1));
    EXPECT_EQ(999, field_add_stat_increase(990, 20, 3));
    EXPECT_EQ(1002, field_add_stat_increase(990, 20, 1));
}

}  // namespace
