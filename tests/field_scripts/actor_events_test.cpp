/*
 * Checks how an event reaches a scene record: queued for later by `field_queue_actor_event`, or
 * started at once by `field_run_actor_event`. Both find the record by its key, 20, and answer with
 * the event number, or -1 when they refuse. The tests then read the outcome from the record
 * itself, record 3, with its pending event, argument and script frames. `SetUp` has to install the
 * scripts before the record's event table can name them.
 */
#include "game/src/overlays/field/scripts/actor_events.h"
#include "tests/field_scripts/script_fixture.h"

namespace kesh::test {
namespace {

using Script = EventScriptAssembler;

class FieldActorEvents : public ScriptTest {
protected:
    // Script 0 waits ten frames, script 1 copies its event argument to the result and returns.
    void SetUp() override {
        ScriptTest::SetUp();
        install({Script().wait_frames(script_u8(10)).ret(),
                 Script().set_variable(pair_ref(kResult), pair_var(0xD000)).ret()});
        FieldActorRecord &r = scene_record(3, 20, 40);
        r.scripts[8] = 0;
        // Event 4 therefore runs script 1, and event 8 above runs script 0.
        r.scripts[4] = 0x8001;  // bit 15 is ignored
    }
    static FieldActorRecord &record() { return g_field_runtime_context.actors[3]; }
};

TEST_F(FieldActorEvents, OnePendingEventARecord) {
    // Only the low byte of the argument is kept: 0x107 is stored as 7.
    EXPECT_EQ(5, field_queue_actor_event(20, 5, 0x107));
    EXPECT_EQ(-1, field_queue_actor_event(20, 6, 0));
    EXPECT_EQ(5, record().event);
    EXPECT_EQ(7, record().event_argument);
    record().event = FieldActorRecord::kNoEvent;
    // Bit n enables event n, so 0x7FFF leaves just event 15 out. The pending event is cleared
    // first, or it would be the reason for the refusal.
    record().enabled_events = 0x7FFF;
    EXPECT_EQ(-1, field_queue_actor_event(20, 15, 0)) << "not enabled";
    EXPECT_EQ(-1, field_queue_actor_event(20, 16, 0)) << "past the events";
}

TEST_F(FieldActorEvents, AnEventRunsAboveAWaitingScriptAndHandsBack) {
    ASSERT_EQ(8, field_run_actor_event(20, 8, 0));
    FieldScriptState &s = record().script;
    ASSERT_EQ(0, s.depth);
    // Kept to show later that the event left the waiting script's position alone.
    const uint8_t *waiting = s.frames[0].pc;

    EXPECT_EQ(4, field_run_actor_event(20, 4, 0x133));
    EXPECT_EQ(0x33, result()) << "the event argument reaches the owner's first own variable";
    EXPECT_EQ(0, s.depth) << "the event's return ends its run";
    EXPECT_EQ(0, record().event_argument);
    EXPECT_EQ(FieldActorRecord::kNoEvent, record().event);

    field_script_run(&s);
    EXPECT_EQ(waiting, s.frames[0].pc);
    EXPECT_EQ(18u, s.frames[0].wait) << "the waiting script went on waiting";
}

TEST_F(FieldActorEvents, RefusesEventsThatCannotStart) {
    // 0xFFEF clears bit 4, so event 4 is refused although it has a script.
    record().enabled_events = 0xFFEF;
    ASSERT_EQ(8, field_run_actor_event(20, 8, 0));
    struct Case {
        const char *name;
        int32_t event;
    };
    const Case cases[] = {{"no script", 7}, {"not enabled", 4}, {"past the events", 16}, {"past the events' byte", 0x104}};
    for (const Case &c : cases) {
        EXPECT_EQ(-1, field_run_actor_event(20, c.event, 0)) << c.name;
        EXPECT_EQ(0, record().script.depth) << c.name;
    }
    // These refusals are ordinary answers and record no diagnostic, unlike the full stack below.
    EXPECT_EQ(0u, g_game_diagnostic_status);
}

TEST_F(FieldActorEvents, AFullStackRefusesTheEvent) {
    FieldScriptState &s = record().script;
    // Depth 7 leaves no frame for the event. The diagnostic ends with the key, 20, and the event,
    // 4.
    s.depth = 7;
    s.frames[7].pc = g_field_event_scripts + 4;
    EXPECT_EQ(-1, field_run_actor_event(20, 4, 0));
    EXPECT_EQ(std::make_tuple(0x8001, 2, 20, 4), diagnostic());
    EXPECT_EQ(7, s.depth);
}

}  // namespace
}  // namespace kesh::test
