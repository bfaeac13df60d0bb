#pragma once
// The action commands' tests: the renderers' frame half and objects at rest, with helpers that make an object
// a present, hittable fighter of the active group at a map position.

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/action_targets.h"
#include "tests/field_render/render_fixture.h"

extern int32_t g_field_duel_mode;

class ActionTest : public RenderTest {
public:
    static constexpr int32_t kUnit = 256;

    void SetUp() override {
        RenderTest::SetUp();
        for (FieldActorBinding &b : g_field_actor_bindings) {
            b = FieldActorBinding{};
        }
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actors[i].presence = FieldActor::kAbsent;
        }
        g_field_active_group = 1;
        g_field_duel_mode = 0;
        g_field_current_render_half = half();
    }

    void TearDown() override {
        g_field_current_render_half = nullptr;
        RenderTest::TearDown();
    }

    FieldRenderHalf *half() { return reinterpret_cast<FieldRenderHalf *>(context_.get()); }

    // Object i present and hittable at (x, y, z) map units, in the active group.
    static void place(int i, int32_t x, int32_t z, int32_t y = 0) {
        FieldActor &a = g_field_actors[i];
        a.presence = 0;
        a.x = x * kUnit;
        a.y = y * kUnit;
        a.z = z * kUnit;
        a.command = FIELD_ACTOR_COMMAND_NONE;
        FieldObjectState &o = g_field_object_states[i];
        o.current_hp.word = 100;
        o.group.set_group(1);
        o.collision = {0, 16};
    }
};
