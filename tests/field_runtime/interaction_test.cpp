// The start of interactions, the party's hand-over to scripts and back, and the talk windows' placement.
#include "tests/field_runtime/runtime_fixture.h"

#include "game/src/overlays/field/ui/text_windows.h"

namespace kesh::test {
namespace {

// Checks how an interaction begins, is refused and ends, with three scene records behind the
// party's three: ordinary ones at indexes 3 and 4 and a script-only one at 5. A start either takes
// the main script or opens a talk window, and the records learn of it through event 13, whose
// argument tells the phase. The next runtime update notices the end. Table-driven tests call SetUp
// again for each case, so no case sees another's changes.
class InteractionTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        install({EventScriptAssembler().wait_frames(script_u8(5)).ret()});
        SceneLayoutRecord actor = layout_record({.kind = 0});
        // Bit 15 is clear, so the install leaves no event 15 pending and both records begin at
        // kNoEvent, which the refusal checks compare against.
        actor.enabled_events = 0x7FFF;
        // The source number sits above three low bits: 9 << 3 is source 9, hence encyclopedia bit
        // 9 below.
        actor.source = 9 << 3;
        install_layout(layout_section({actor, actor, layout_record({.kind = 6})}));
    }
};

TEST_F(InteractionTest, RefusalsStartNothing) {
    struct Case {
        const char *name;
        int32_t actor_id;
        int32_t script;
        void (*arrange)();
        bool unlocks;
    };
    // 0xFFFF in the low 16 bits means no script, so 0x1FFFF is refused too. Only the busy main
    // script is found after the encyclopedia unlock; the other refusals leave the bits at 0.
    const Case cases[] = {
        {"no script", 3, 0xFFFF, [] {}, false},
        {"no script in the low bits", 3, 0x1FFFF, [] {}, false},
        {"transition requested", 3, 0x8000, [] { g_field_runtime_context.transition.set_requested(true); }, false},
        {"interactions locked", 3, 0x8000, [] { field_set_script_var(0, 0x0FE1, 1); }, false},
        {"no such record", 40, 0x8000, [] {}, false},
        {"script-only record", 5, 0x8000, [] {}, false},
        {"spawned record", 3, 0x8000, [] { g_field_runtime_context.actors[3].set_spawned(true); }, false},
        {"main script busy", 3, 0x8000,
         [] { g_field_runtime_context.script.frames[0].pc = g_field_event_scripts; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        g_field_fakes.calls.clear();
        g_field_game_state->encyclopedia_bits[0] = 0;
        EXPECT_EQ(0, field_start_interaction(c.actor_id, c.script));
        EXPECT_EQ(FieldActorRecord::kNoEvent, rt().actors[3].event);
        EXPECT_EQ(FieldActorRecord::kNoEvent, rt().actors[4].event);
        EXPECT_EQ(0, g_field_interaction_active);
        EXPECT_FALSE(rt().talking());
        EXPECT_EQ(c.unlocks ? 1u << 9 : 0u, g_field_game_state->encyclopedia_bits[0]) << "encyclopedia entry 9";
    }
}

TEST_F(InteractionTest, AMainScriptStartTellsTheRecordsAndRunsAsTheRecord) {
    g_field_game_state->encyclopedia_bits[0] = 0;
    EXPECT_EQ(-1, field_start_interaction(4, 0x8000));
    EXPECT_EQ(13, rt().actors[3].event);
    // Record 4 is the one spoken to and gets 0x80, while the other record gets 0x81.
    EXPECT_EQ(0x81, rt().actors[3].event_argument);
    EXPECT_EQ(0x80, rt().actors[4].event_argument);
    EXPECT_EQ(1, g_field_interaction_active);
    EXPECT_EQ(4u, rt().script.owner_id());
    EXPECT_EQ(rt().actors[4].script.local_base(), rt().script.local_base());
    EXPECT_EQ(g_field_event_scripts + 2, rt().script.frames[0].pc);
    EXPECT_EQ(1u << 9, g_field_game_state->encyclopedia_bits[0]) << "encyclopedia entry 9 unlocked";

    // When the script has finished the records hear so, and the party is given back.
    rt().actors[3].event = FieldActorRecord::kNoEvent;
    // A null program counter in frame 0 is how a finished main script looks to the update.
    rt().script.frames[0].pc = nullptr;
    rt().set_party_mode(3);
    field_runtime_update();
    EXPECT_EQ(0x82, rt().actors[3].event_argument);
    EXPECT_EQ(0, g_field_interaction_active);
    EXPECT_EQ(0u, rt().party_mode());
}

TEST_F(InteractionTest, ATalkOpensItsWindowAndClosesWithAnEvent) {
    // Without the 0x8000 bit the number opens a talk window and leaves the main script alone, so
    // the interaction flag stays 0.
    EXPECT_EQ(-1, field_start_interaction(3, 0x0123));
    EXPECT_TRUE(rt().talking());
    EXPECT_EQ(0x83, rt().actors[3].event_argument);
    EXPECT_EQ(0x84, rt().actors[4].event_argument);
    EXPECT_EQ(0, g_field_interaction_active);
    rt().actors[3].event = FieldActorRecord::kNoEvent;
    field_text_reset_windows();
    field_runtime_update();
    EXPECT_FALSE(rt().talking());
    EXPECT_EQ(13, rt().actors[3].event);
    EXPECT_EQ(0x85, rt().actors[3].event_argument);
}

TEST_F(InteractionTest, TalkWindowsAreCompleted) {
    struct Case {
        const char *name;
        int32_t actor_id;
        int32_t z;  // the speaker's depth below the view's top
        int32_t plane, effect, selector;
        uint8_t mask;  // of layout 2, the runtime's default
        int32_t want_actor, want_plane, want_effect, want_selector;
    };
    // Plane 255 asks for a choice by depth: 0x100 below the view's top gives plane 0, 0xC000 gives
    // plane 1. Effect 254 takes the speaker's own selector, 0x21, if the layout's mask has the
    // plane's bit; mask 0x1 lacks bit 1, so plane 1 gets -1. A given plane of 0x42 is plane 2 and
    // passes its 0x40 on: 7 becomes 0x47.
    const Case cases[] = {
        {"upper plane, own portrait", 3, 0x100, 255, 254, 255, 0x3, 3, 0, 0x21, 2},
        {"lower plane", 3, 0xC000, 255, 254, 255, 0x3, 3, 1, 0x21, 2},
        {"plane without a portrait", 3, 0xC000, 255, 254, 255, 0x1, 3, 1, -1, 2},
        {"no portrait asked", 3, 0x100, 255, 255, 255, 0x3, 3, 0, -1, 2},
        {"given plane with the facing bit", 3, 0x100, 0x42, 7, 255, 0x7, 3, 2, 0x47, 2},
        {"given plane without facing", 3, 0x100, 0xC1, 7, 255, 0x3, 3, 1, 7, 2},
        {"an event record speaks as the leader", 128, 0x100, 255, 254, 255, 0x3, 0, 0, -1, 2},
        {"a selector past the masks", 3, 0x100, 0, 7, 16, 0x3, 3, 0, -1, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        rt().actors[3].selector = 0x21;
        rt().events[0].selector = 255;
        rt().talk_window.word = 2;
        g_field_talk_plane_masks[2] = c.mask;
        rt().view_z() = 0x1000;
        place(3, 3, 0, 0x1000 + c.z);
        int32_t actor = c.actor_id, plane = c.plane, effect = c.effect, selector = c.selector;
        field_resolve_talk_window(&actor, &plane, &effect, &selector);
        EXPECT_EQ(c.want_actor, actor);
        EXPECT_EQ(c.want_plane, plane);
        EXPECT_EQ(c.want_effect, effect);
        EXPECT_EQ(c.want_selector, selector);
        EXPECT_EQ(static_cast<uint32_t>(c.want_plane), rt().talk_window.plane());
    }
}

TEST_F(InteractionTest, ThePartyIsHandedToScriptsAndBack) {
    struct Case {
        int32_t mode;
        uint32_t party_mode;
    };
    // Mode 0 still raises the interaction flag although the party mode stays 0, and mode 6 ends up
    // as party mode 2.
    for (const Case &c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{0, 0}, Case{6, 2}}) {
        SCOPED_TRACE(c.mode);
        SetUp();
        std::memcpy(g_field_game_state->characters[0].name, "A", 2);
        g_field_game_state->characters[0].info.set_pad_controlled(true);
        std::memcpy(g_field_game_state->characters[1].name, "B", 2);
        field_begin_party_script_control(c.mode);
        EXPECT_EQ(1, g_field_interaction_active);
        EXPECT_EQ(c.party_mode, rt().party_mode());
        field_end_party_script_control();
        EXPECT_EQ(0, g_field_interaction_active);
        EXPECT_EQ(0u, rt().party_mode());
    }
}

}  // namespace
}  // namespace kesh::test
