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
        {"The battle's status records \\(field_heal_status\\) aren't built yet", [] { field_heal_status(nullptr, 1); }},
        {"The field's records and screens \\(field_compact_inventory\\) aren't built yet", [] { field_compact_inventory(); }},
        {"The field's records and screens \\(field_rename_stored_companion_unchecked\\) aren't built yet",
         [] { field_rename_stored_companion_unchecked(0); }},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3),
                    std::string("\\[kesh-native\\] FIELD stopped: ") + c.line + ", so the field stops here\\.")
            << c.line;
    }
}

}  // namespace
