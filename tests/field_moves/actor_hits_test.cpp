// Who the effects and attacks hit: the box around an effect, the spheres of an attacking part, the
// screen-quad test, the nearest actor in range and the plain distance, over actors set up by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/runtime/actor_hits.h"
#include "game/src/overlays/field/scene/scene_data.h"

extern int32_t g_field_duel_mode;

// The battle rules and the attack's geometry the tests hand the hits to, and the field's globals the hits
// read: this program links the hit geometry alone.
namespace {
// One recorded call: a is the attacker's index and b the target's. c holds the reaction for an
// object hit and 0 for a contact hit. A "prepare" call fills a alone.
struct Call {
    std::string name;
    int32_t a, b, c;
};
std::vector<Call> s_calls;
Vec3i s_anchors[3];
int32_t s_extent = 4;
// Pointer subtraction gives the index, so the pointer must point into g_field_actors.
int32_t index_of(const FieldActor *a) { return static_cast<int32_t>(a - g_field_actors); }
}  // namespace
int32_t field_resolve_object_hit(FieldActor *attacker, FieldActor *target, int32_t r) {
    s_calls.push_back({"object hit", index_of(attacker), index_of(target), r});
    return 0;
}
int32_t field_resolve_contact_hit(FieldActor *attacker, FieldActor *target) {
    s_calls.push_back({"contact hit", index_of(attacker), index_of(target), 0});
    return 0;
}
void field_release_object_link(FieldActor *) {}
void field_command_history_clear(int32_t) {}
void field_prepare_actor_action(FieldActor *a) { s_calls.push_back({"prepare", index_of(a), 0, 0}); }
// Ignores the slot and part and hands out s_extent, so a test sets the attack's reach directly.
int32_t field_resolve_effect_extent(FieldActorSlot *, FieldObjectPart *) { return s_extent; }
// The attachment number indexes s_anchors unchecked, so it must stay within 0 to 2.
void field_resolve_actor_part_anchor(FieldActorSlot *, FieldObjectPart *, Vec3i *out, int32_t attachment) {
    *out = s_anchors[attachment];
}

FieldActor g_field_actors[kFieldActors];
FieldObjectState g_field_object_states[kFieldActors];
FieldActorSlot g_field_actor_slots[kFieldActorSlots];
FieldActorBinding g_field_actor_bindings[kFieldActorBindings];
int32_t g_field_active_group;
int32_t g_field_duel_mode;
// Clamps the index, so a negative one yields the first binding and one past the end the last.
FieldActorBinding &field_actor_binding(int object_index) {
    return g_field_actor_bindings[std::clamp(object_index, 0, kFieldActorBindings - 1)];
}

namespace kesh::test {
namespace {

// Positions hold 256 steps per map unit, so x = 100 map units is stored as 25600.
constexpr int32_t kUnit = 256;

// Puts the shared globals back between cases. g_field_actor_slots is not cleared here; the tests
// build their slots as locals.
void reset() {
    std::memset(g_field_actors, 0, sizeof g_field_actors);
    std::memset(g_field_object_states, 0, sizeof g_field_object_states);
    std::memset(g_field_actor_bindings, 0, sizeof g_field_actor_bindings);
    g_field_active_group = 1;
    g_field_duel_mode = 0;
    for (int32_t i = 0; i < kFieldActors; ++i) {
        // Zero means present (place() sets it), so after the memset each actor has to be marked
        // absent or all of them would stand at the origin.
        g_field_actors[i].presence = FieldActor::kAbsent;
        g_field_actors[i].object_index = static_cast<uint8_t>(i);
    }
    s_calls.clear();
    s_anchors[0] = s_anchors[1] = s_anchors[2] = {};
    s_extent = 4;
}

// A present, hittable actor of group 1 at (x, z) map units: extent 8, a body 20 up from its feet.
void place(int32_t i, int32_t x, int32_t z) {
    FieldActor &a = g_field_actors[i];
    a.presence = 0;
    a.x = x * kUnit;
    a.z = z * kUnit;
    FieldObjectState &s = g_field_object_states[i];
    s.current_hp.word = 10;
    // Matches the active group 1 that reset() sets; the case with group 2 shows that an actor
    // outside it is not hit.
    s.group.set_group(1);
    s.collision.extent = 8;
    // Up is negative y, so the body spans y -20 to 0.
    s.bounds = {-4, -20, 4, 0};
    s.effect_vertices[0] = {1, 1};
    s.effect_vertices[2] = {3, 3};
}

std::vector<int32_t> hit_targets() {
    std::vector<int32_t> out;
    for (const Call &c : s_calls) {
        // A "prepare" call has b = 0, which would otherwise read as a hit on actor 0.
        if (c.name != "prepare") out.push_back(c.b);
    }
    return out;
}

TEST(ActorHits, TheBoxAroundAnEffectHitsEachActorOnce) {
    // Rows that omit the last two fields expect the object rule with reaction 3, the value the
    // loop puts in the slot. The reaction is compared for object hits alone, so the 0 in the
    // contact row is not checked.
    struct Case {
        const char *name;
        std::function<void(FieldMotionRecord &, FieldActorSlot &)> setup;
        std::vector<int32_t> hits;
        std::string rule = "object hit";
        int32_t reaction = 3;
    };
    const Case cases[] = {
        {"both foes around the effect", [](FieldMotionRecord &, FieldActorSlot &) {}, {3, 4}},
        {"one already in the slot's targets", [](FieldMotionRecord &, FieldActorSlot &s) { s.targets[0] = 3, s.target_count = 1; }, {4}},
        {"the first hit retires an effect that ends there", [](FieldMotionRecord &e, FieldActorSlot &) { e.flags = 1u << 27; }, {3}},
        {"the owner at nine targets", [](FieldMotionRecord &, FieldActorSlot &) { g_field_object_states[0].contact.word = 9u << 24; }, {}},
        {"the slot at nine targets though the owner has fewer",
         [](FieldMotionRecord &, FieldActorSlot &s) { std::memset(s.targets, 9, 9), s.target_count = 9; }, {}},
        {"the party's own side is not hit", [](FieldMotionRecord &, FieldActorSlot &) { place(1, 100, 100); }, {3, 4}},
        {"invulnerable, no hit test and outside the group are left out",
         [](FieldMotionRecord &, FieldActorSlot &) {
             // Each of the three actors is ruled out for a different reason, though all stand
             // within reach of the effect.
             g_field_object_states[3].movement.word = FieldMovementWord::kInvulnerableBit;
             g_field_object_states[4].contact.word = FieldContactWord::kNoHitTestBit;
             place(5, 100, 100);
             // Has to follow place(), which puts the actor in group 1.
             g_field_object_states[5].group.set_group(2);
         },
         {}},
        {"reaction 52 is reaction 22", [](FieldMotionRecord &, FieldActorSlot &s) { s.hit_reaction = 52; }, {3, 4}, "object hit", 22},
        {"an unmapped reaction goes to the contact rule", [](FieldMotionRecord &, FieldActorSlot &s) { s.hit_reaction = 53; }, {3, 4},
         "contact hit", 0},
        {"out of reach in depth", [](FieldMotionRecord &e, FieldActorSlot &) { e.z += 40 * kUnit; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        place(0, 90, 100);
        // Foes 3 and 4 stand 0 and 1 units from the effect, so both are in reach unless a row
        // changes something.
        place(3, 100, 100);
        place(4, 101, 100);
        FieldMotionRecord effect{};
        effect.x = 100 * kUnit;
        // Halfway up the bodies, which reach from y -20 to 0.
        effect.y = -10 * kUnit;
        effect.z = 100 * kUnit;
        // A recognisable value: when the effect is retired, this 7 must turn up in
        // height_or_retired_state while state becomes 255.
        effect.state = 7;
        FieldActorSlot slot{};
        slot.owner_object_index = 0;
        slot.hit_reaction = 3;
        // Runs after the defaults are in place, so a row can override the effect, the slot or an
        // actor.
        c.setup(effect, slot);
        // Taken after the setup, since a row may start with targets already listed. With foe 3
        // preset, before is 1, so foe 4 must land in targets[1], set bit 1 of track_mask and bring
        // the count to 2.
        const uint8_t before = slot.target_count;
        field_collect_effect_hits(&effect, 2, &slot);
        EXPECT_EQ(hit_targets(), c.hits);
        for (const Call &call : s_calls) {
            // Covers every recorded call, so a "prepare" would fail here too: collecting hits from
            // an effect must not prepare an actor's action.
            EXPECT_EQ(call.name, c.rule);
            if (call.name == "object hit") {
                EXPECT_EQ(call.c, c.reaction);
            }
        }
        EXPECT_EQ(slot.target_count, before + c.hits.size());
        // Nine is the most targets a slot holds; the row that starts with nine must stay there.
        EXPECT_LE(slot.target_count, 9);
        for (size_t k = 0; k < c.hits.size(); ++k) {
            EXPECT_EQ(slot.targets[before + k], c.hits[k]);
            EXPECT_TRUE(slot.track_mask & 1u << (before + k));
            EXPECT_TRUE(g_field_object_states[c.hits[k]].contact.targeted());
        }
        // Bit 27 marks an effect that ends on its first hit. That row expects foe 3 alone,
        // although foe 4 is in reach as well.
        if (effect.flags & (1u << 27)) {
            EXPECT_EQ(effect.state, 255);
            EXPECT_EQ(effect.height_or_retired_state, 7);
        }
    }
}

// Reaction 52 takes the contact rule here, whereas the box test above expects it to become object
// reaction 22.
TEST(ActorHits, AnAttacksSpheresHitWhatTheyReach) {
    struct Case {
        const char *name;
        int32_t reaction;
        uint32_t status;
        std::vector<int32_t> hits;
        std::string rule;
    };
    // Foe 3 is 6 from anchor 0 (reached: 4 + 8 / 2 = 8); foe 4 lies 30 away, next to anchor 2.
    const Case cases[] = {
        {"one sphere reaches one foe", 3, 0, {3}, "object hit"},
        {"three spheres reach both", 3, 8, {3, 4}, "object hit"},
        {"reaction 52 goes to the contact rule for spheres", 52, 0, {3}, "contact hit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        place(0, 90, 100);
        place(3, 106, 100);
        place(4, 130, 100);
        // s_anchors[1] stays at the origin, far from both foes, so the second hit can come from
        // anchor 2 alone: it lies at x 131, 1 unit from foe 4.
        s_anchors[0] = {100 * kUnit, 0, 100 * kUnit};
        s_anchors[2] = {131 * kUnit, 0, 100 * kUnit};
        FieldActorSlot slot{};
        slot.owner_object_index = 0;
        slot.hit_reaction = static_cast<uint8_t>(c.reaction);
        // With status 0 just the first sphere counts; 8 brings in the other two.
        slot.status.word = c.status;
        // The null part is fine here because the extent and anchor functions above ignore theirs.
        field_collect_attack_sphere_hits(&slot, nullptr);
        EXPECT_EQ(hit_targets(), c.hits);
        for (const Call &call : s_calls) EXPECT_EQ(call.name, c.rule);
    }
}

// The quads are compared in screen coordinates. The effect's x stays 0 while the foe stands at map
// x 100, yet they meet; z is set equal to the foe's.
TEST(ActorHits, QuadsHitThroughCrossingEdgesOrTheirCentre) {
    struct Case {
        const char *name;
        std::vector<Vec2s> effect;
        uint8_t animation;
        int32_t result;
        int32_t x, y;  // the contact point
    };
    // The foe's quad 0 is the square (10, 10)..(30, 30).
    const Case cases[] = {
        {"wholly inside: the centre", {{15, 15}, {25, 15}, {25, 25}, {15, 25}}, 0, 1, 20, 20},
        {"crossing an edge", {{0, 20}, {20, 20}, {20, 22}, {0, 22}}, 0, 1, 10, 20},
        {"sharing only a corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 1, 10, 10},
        {"apart", {{40, 40}, {50, 40}, {50, 50}, {40, 50}}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        place(0, 100, 100);
        place(3, 100, 100);
        g_field_actors[0].command = 1;
        Vec2s *target = g_field_object_states[3].effect_vertices;
        // All four corners are written in order around the square, replacing the two that place()
        // filled, because consecutive corners form the edges.
        target[0] = {10, 10}, target[1] = {30, 10}, target[2] = {30, 30}, target[3] = {10, 30};
        FieldMotionRecord effect{};
        effect.z = 100 * kUnit;
        effect.source_object_index = 0;
        FieldContactResult contact{};
        EXPECT_EQ(field_test_quad_actor_contacts(c.effect.data(), &effect, &contact), c.result);
        if (c.result != 0) {
            EXPECT_EQ(contact.actor, 3);
            // For the crossing row, the effect's edge y = 20 from x 0 to 20 meets the foe's left
            // edge x = 10 at (10, 20).
            EXPECT_EQ(contact.point.x(), c.x);
            EXPECT_EQ(contact.point.y(), c.y);
        }
    }
    // A guarding party member parries a foe's effect.
    reset();
    place(0, 100, 100);
    place(3, 100, 100);
    g_field_actors[3].command = 1;
    // The sides are swapped: foe 3 is now the source and actor 0, guarding through animation 0x40,
    // is the target.
    g_field_actors[0].animation = 0x40;
    Vec2s *target = g_field_object_states[0].effect_vertices;
    target[0] = {10, 10}, target[1] = {30, 10}, target[2] = {30, 30}, target[3] = {10, 30};
    const Vec2s crossing[4] = {{0, 20}, {20, 20}, {20, 22}, {0, 22}};
    FieldMotionRecord effect{};
    effect.z = 100 * kUnit;
    effect.source_object_index = 3;
    FieldContactResult contact{};
    // A parry returns 3, distinct from 1 for a plain hit and 0 for none. It also gives the
    // defender a new command and a damage scale of 4, stored from bit 2 of the contact word.
    EXPECT_EQ(field_test_quad_actor_contacts(crossing, &effect, &contact), 3);
    EXPECT_EQ(g_field_actors[0].command, 0x385);
    EXPECT_EQ((g_field_object_states[0].contact.word & FieldContactWord::kDamageScaleMask) >> 2, 4u);
}

TEST(ActorHits, RangeAndDistance) {
    reset();
    place(0, 100, 100);
    place(1, 120, 100);
    place(3, 105, 100);
    FieldActorSlot slot{};
    slot.owner_object_index = 3;
    const Vec3i at{100 * kUnit, 0, 100 * kUnit};
    // The reach is the range plus half the target's extent: 2 + 8 / 2 = 6. Actor 0 stands on the
    // spot itself.
    EXPECT_EQ(field_find_actor_in_range(&at, 2, &slot, 0), 0);
    g_field_actors[0].presence = FieldActor::kHidden;
    // Foe 3 is 5 away and thus within 6, but it owns the slot and must not be returned.
    EXPECT_EQ(field_find_actor_in_range(&at, 2, &slot, 0), -1) << "actor 1 is 20 away: beyond 2 + 4";
    // The reach is now 17 + 4 = 21, which takes in actor 1 at 20.
    EXPECT_EQ(field_find_actor_in_range(&at, 17, &slot, 0), 1);
    slot.owner_object_index = 0;
    EXPECT_EQ(field_find_actor_in_range(&at, 2, &slot, 1), 3) << "opposing: the owner's foes";
    const Vec3i a{0, 0, 0}, b{3 * kUnit, -4 * kUnit, 12 * kUnit};
    // The square root of 9 + 16 + 144 is 13: the result is in whole map units, and the sign of a
    // difference does not matter.
    EXPECT_EQ(field_get_position_distance(&a, &b), 13);
}

}  // namespace
}  // namespace kesh::test
