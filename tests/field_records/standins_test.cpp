// The records' neighbours not built yet: each stand-in names itself and stops the field.
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/battle_rules.h"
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
        {"The monster templates \\(field_build_group_monster_records\\) aren't built yet",
         [] { field_build_group_monster_records(1); }},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3),
                    std::string("\\[kesh-native\\] FIELD stopped: ") + c.line + ", so the field stops here\\.")
            << c.line;
    }
}

// Those whose neutral answer lets the battle go on: no monster level, no equipment flags, no drop, no count
// of revivals.
TEST(FieldRecordsStandIns, NeighboursThatLetTheBattleGoOnAnswerNeutrally) {
    FieldStatusRecord record{};
    record.status_flags = 0;
    EXPECT_EQ(0, field_compute_base_monster_level(1));
    field_rebuild_equipment_status_flags(&record);
    EXPECT_EQ(0, record.status_flags);
    EXPECT_EQ(-1, field_roll_defeat_drop(&record));
    field_count_revived_record(0);
}

}  // namespace
