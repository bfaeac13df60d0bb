// A status flag set by a scene's script shows its visual in the field's frame: the generated scene's main
// script sets a status flag on an actor through the script commands, the actors' update starts the flag's
// built-in animation in the actor's status slot, the slots spawn its effect, and the effect pass draws it
// into the frame's packets, read back through the console layer's ordering-table walk. The actor is held at
// its motion script as a targeted actor is, so that the frames show the visual alone; everything before that
// in its update runs.
#include "tests/field_render/render_fixture.h"

#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/status_visuals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/runtime/actor_actions.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "tests/support/animation_blob.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/scene_layout.h"

#include <array>
#include <cstring>

namespace kesh::test {
namespace {

constexpr int kObject = 4;
constexpr int32_t kKey = 9;
constexpr int kFlagBit = 3;
constexpr int32_t kVisual = 40;  // the flag's built-in animation
constexpr uint8_t kRingRenderer = 250;
constexpr uint16_t kCommandWord = 0x7120;  // runtime words 9, 10 and 11: the script commands' block
constexpr uint16_t kFlagsWord = 0x7140;
constexpr uint16_t kEventsWord = 0x7160;
constexpr uint8_t kActorStatusCommand = 1;
constexpr uint32_t kSetFlags = 2;  // the actor status command's operation
constexpr uint8_t kVarWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};

class StatusFrameTest : public RenderTest {
protected:
    // The scene: its main script sets the flag, then waits; an event record starts it.
    void load_scene() {
        image_ = std::make_unique<FieldImage>();
        const Bytes script = EventScriptAssembler()
                                 .wait_frames(script_u8(2))
                                 .set_variable(pair_ref(kCommandWord), pair_u32(kKey | kSetFlags << 16))
                                 .set_variable(pair_ref(kFlagsWord), pair_u32(1u << kFlagBit))
                                 .set_variable(pair_ref(kEventsWord), pair_u8(0))
                                 .op(0x03, {script_u8(kActorStatusCommand)})
                                 .wait_frames(script_u8(100))
                                 .ret()
                                 .bytes();
        place_event_scripts(*image_, event_scripts_block({script}));
        // The visuals' table as the image holds it: the flag's built-in animation, no visual for the rest.
        std::array<uint32_t, kFieldObjectFlagHandlers> visuals;
        visuals.fill(FieldObjectFlagHandler::kNoVisual);
        visuals[kFlagBit] = kVisual;
        image_->object_flag_handlers(visuals);
        image_->load();
        field_bind_saved_game_context();
        std::memset(g_saved_game, 0, sizeof g_saved_game);
        RenderTest::SetUp();  // the image brought its own actors, slots and effect records
        for (int i = 0; i < kFieldActorSlots; ++i) {
            g_field_actor_slots[i].slot_index = static_cast<uint8_t>(i);
        }
        std::copy(std::begin(kVarWidths), std::end(kVarWidths), g_field_script_var_widths);

        SceneLayoutRecord event = layout_record({.kind = 1});
        event.scripts[15] = 0x8000;  // event script 0 as the main script
        const Bytes section = layout_section({event});
        std::memcpy(&layout_, section.data() + 4, sizeof layout_);
        field_install_actor_action(&layout_, 0);

        // The built-in animation: one part that spawns one ring for the animation's 30 frames.
        BuiltinBlob blob;
        BuiltinAnimation visual;
        FieldObjectPart part = spawning_part(1);
        part.effect_kind = kRingRenderer;
        part.active_frames = 30;
        part.scale_xz = part.scale_y = FieldObjectPart::kFullSize;
        part.tint_red = 255;
        visual.parts = {part};
        visual.definition.vibration_curves = 0xFFFF;
        visual.definition.flags = FieldAnimationDef::kOwnDurationBit | 0xFF;
        visual.definition.duration = 30;
        blob.animations[kVisual] = visual;
        const Bytes bytes = blob.bytes();
        std::memcpy(g_field_resource_blob, bytes.data(), bytes.size());
        field_bind_builtin_animations();

        // One actor on the map, the others absent.
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actors[i].presence = FieldActor::kAbsent;
        }
        FieldActor &actor = g_field_actors[kObject];
        actor.presence = 0;
        actor.x = 40 * 256;
        actor.z = -20 * 512;
        actor.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
        FieldObjectState &object = g_field_object_states[kObject];
        object.key = kKey;
        object.flags = FIELD_OBJECT_FRAME_HELD;  // its sprite frame stays as it is: it has no sheet
        object.contact.set_targeted(true);
        // A battle group is fought, as statuses are: the leader's marker contacts (which need a scene's
        // collision) wait for its end.
        g_field_active_group = 1;
    }

    // One field frame of what the test follows: the runtime with its scripts, the actors, the slots and the
    // effect pass; the frame's primitives.
    std::vector<DrawnPrimitive> frame() {
        field_runtime_update();
        field_update_actor_objects();
        field_update_actor_animations();
        ClearOTagR(context_->ordering_table, kFieldOrderingTableEntries);
        context_->packet_cursor = area_.data();
        field_render_effects(context_.get());
        return drawn();
    }

    std::unique_ptr<FieldImage> image_;
    FieldLayoutRecord layout_{};
};

TEST_F(StatusFrameTest, AFlagSetByTheScenesScriptShowsItsVisualInTheFrame) {
    load_scene();
    const FieldActorSlot &status_slot = g_field_actor_slots[kFieldObjectStatusSlot + kObject];
    for (int f = 0; f < 2; ++f) {
        EXPECT_TRUE(frame().empty()) << "frame " << f << ": nothing to draw before the flag";
    }
    EXPECT_EQ(0u, g_field_object_states[kObject].flags & (1u << kFlagBit));
    std::vector<DrawnPrimitive> drawn_now;
    for (int f = 0; f < 4 && drawn_now.empty(); ++f) {
        drawn_now = frame();
    }
    EXPECT_NE(0u, g_field_object_states[kObject].flags & (1u << kFlagBit)) << "the script set the flag";
    ASSERT_EQ(1, status_slot.active);
    EXPECT_EQ(static_cast<uint32_t>(kVisual), status_slot.status.animation_id());
    EXPECT_EQ(kObject, status_slot.owner_object_index);
    ASSERT_FALSE(drawn_now.empty()) << "the visual's ring is in the frame's packets";
    for (const DrawnPrimitive &p : drawn_now) {
        EXPECT_EQ(255, p.r) << "the part's tint";
    }
}

}  // namespace
}  // namespace kesh::test
