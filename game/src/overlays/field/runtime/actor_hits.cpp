// Who the field's effects and attacks hit: candidates chosen by side, the actors that cannot be hit left
// out, each hit recorded in the attacker's lists so that an actor is hit once an attack, and handed to the
// battle rules.
#include "game/src/overlays/field/runtime/actor_hits.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/libgte.h"

// Finds the actors that an effect's screen quad, an effect's volume or an attack's spheres touch.
// The quad test only reports a contact, apart from a parry that starts the target's own move. The
// two collecting functions go further: they choose a side, filter candidates through hittable,
// test the geometry, store the hit with record_hit, and finish in react, which picks the battle
// rule. They share the owner's target list and the slot's target list, and they must raise the
// slot's count themselves after each recorded hit. A nonzero duel mode lifts the division into
// sides.
extern int32_t g_field_duel_mode;

namespace {

constexpr int32_t kPartyActors = 3;
constexpr uint32_t kUnhittableFlags = 0x2280;
constexpr uint32_t kEffectHitClearedFlags = 0x2680;
constexpr uint32_t kSphereHitClearedFlags = 0x400;
constexpr uint16_t kOwnSideBit = 0x0001;     // of the attack's sync_flags
constexpr uint32_t kEndsAtFirstHit = 1u << 27;  // of an effect's flags
constexpr uint8_t kRetired = 255;
constexpr int32_t kMostTargets = FieldActorSlot::kTracks;
constexpr int32_t kLastPlainReaction = 11;
constexpr uint8_t kGuardAnimation = 0x40, kDodgeAnimation = 0x3F;
constexpr uint8_t kFallingAnimations[] = {0x38, 0x39};
constexpr uint8_t kSphereImmuneAnimation = 0x3C;
constexpr int16_t kGuardCommand = 0x385, kDodgeCommand = 0x285;
constexpr uint32_t kGuardDamageScale = 4, kDodgeDamageScale = 2;
constexpr uint32_t kThreeSpheres = 8;  // the slot status's started bits for a three-sphere attack
constexpr int16_t kUnhittableCommands[] = {FIELD_ACTOR_COMMAND_INSTRUMENT, FIELD_ACTOR_COMMAND_TECHNIQUE,
                                           FIELD_ACTOR_COMMAND_DEFEAT_DELAY};

// Reactions past the plain ones that stand for a plain one; the others go to the contact rule.
struct ReactionMap {
    uint8_t from, to;
};
constexpr ReactionMap kReactionMap[] = {{52, 22}, {62, 25}, {69, 26}, {78, 20}, {79, 21}, {80, 18}, {81, 19}};
// The table maps 52 to 22, but a sphere hit with reaction 52 bypasses that entry and goes to the
// contact rule.
constexpr uint8_t kSphereUnmappedReaction = 52;

FieldObjectState &state_of(int32_t i) { return g_field_object_states[i]; }

// The count sits in the top byte of the contact word, above the flags, so no mask is needed after
// the shift.
uint32_t target_count(const FieldObjectState &s) { return s.contact.word >> 24; }

bool unhittable_command(const FieldActor &a) {
    return std::find(std::begin(kUnhittableCommands), std::end(kUnhittableCommands), a.command) != std::end(kUnhittableCommands);
}

// Actors 0 to 2 are never outside; the others must belong to the active group.
bool outside_group(int32_t i) {
    return i >= kPartyActors && static_cast<int32_t>(state_of(i).group.group()) != g_field_active_group;
}

bool bound_unless_pending(int32_t i) {
    // The binding counts only when the actor is its owner and it is not free. A pending action
    // lifts the exclusion, so such an actor can still be hit.
    const FieldActorBinding &b = field_actor_binding(i);
    return b.owner == i && b.state != FieldActorBinding::kFree && !state_of(i).contact.action_pending();
}

// A targeted object is left to the technique that targeted it.
bool targeted_elsewhere(int32_t i, int32_t attacker) {
    if (!state_of(i).contact.targeted()) return false;
    // Any attacker not performing a technique is kept off a targeted object at once. A technique
    // is kept off only if the object is missing from its own target list, so it can go on hitting
    // what it has already claimed.
    if (g_field_actors[attacker].command != FIELD_ACTOR_COMMAND_TECHNIQUE) return true;
    const FieldObjectState &a = state_of(attacker);
    // The count byte can hold more than the array does, so the search is capped at the array's
    // size.
    const uint32_t n = std::min<uint32_t>(target_count(a), sizeof a.targets);
    return std::find(a.targets, a.targets + n, static_cast<uint8_t>(i)) == a.targets + n;
}

// The candidates of an attacker: the other side, or its own, or everyone in a duel.
void candidate_range(int32_t attacker, bool own_side, int32_t *first, int32_t *last) {
    *first = 0;
    *last = kFieldActors - 1;
    // The full range includes the attacker, so callers have to leave it out themselves.
    if (g_field_duel_mode != 0) return;
    const bool party = attacker < kPartyActors;
    // Attacker 1 against the other side gets 3 to the last actor, and attacker 5 gets 0 to 2. With
    // own_side set the two results swap.
    if (party != own_side) {
        *first = kPartyActors;
    } else {
        *last = kPartyActors - 1;
    }
}

bool own_side_attack(const FieldActorSlot &slot) {
    const auto *def = static_cast<const FieldAnimationDef *>(slot.animation);
    // A slot without an animation definition counts as an attack on the other side.
    return def != nullptr && (def->sync_flags & kOwnSideBit);
}

bool in_slot_targets(const FieldActorSlot &slot, int32_t i) {
    const int32_t n = std::min<int32_t>(slot.target_count, kMostTargets);
    return std::find(slot.targets, slot.targets + n, static_cast<uint8_t>(i)) != slot.targets + n;
}

int32_t root_of_squares(int64_t dx, int64_t dy, int64_t dz) {
    // The sum is built in 64 bits and capped before the 32-bit root, so far-apart points give a
    // distance of about 46340 instead of a wrapped, small one.
    const int64_t sum = std::min<int64_t>(dx * dx + dy * dy + dz * dz, std::numeric_limits<int32_t>::max());
    return SquareRoot0(static_cast<int32_t>(sum));
}

int32_t distance_between(const FieldActor &a, const Vec3i &p) {
    // Coordinates carry 8 fraction bits, so the differences are shifted to whole units before
    // squaring: a difference of 0x300 counts as 3.
    return root_of_squares((a.x - p.x) >> 8, (a.y - p.y) >> 8, (a.z - p.z) >> 8);
}

// Records a hit in the owner's and the slot's lists; false when either list is full.
bool record_hit(int32_t owner, FieldActorSlot &slot, int32_t i, uint32_t cleared_flags) {
    FieldObjectState &o = state_of(owner);
    // The slot keeps nine targets whatever the owner's count says.
    if (target_count(o) > kMostTargets - 1 || slot.target_count >= kMostTargets) return false;
    FieldObjectState &s = state_of(i);
    // From here on targeted_elsewhere holds other attackers off this actor.
    s.contact.word |= FieldContactWord::kTargetedBit;
    // Both callers come here after hittable has refused anyone with a bit of 0x2280 set, so bit
    // 0x400 is the one either mask can still change.
    s.flags &= ~cleared_flags;
    const uint32_t n = target_count(o);
    o.targets[n] = static_cast<uint8_t>(i);
    // With a count of 2, the actor goes into targets[2] and the count byte becomes 3; the rest of
    // the word is kept.
    o.contact.word = (o.contact.word & ~FieldContactWord::kTargetCountMask) | (n + 1) << 24;
    slot.track_mask = static_cast<uint8_t>(slot.track_mask | 1u << slot.target_count);
    // The slot's count is left unchanged on purpose of the callers' next steps: it still names the
    // entry just written, and they must raise it before the next hit is recorded.
    slot.targets[slot.target_count] = static_cast<uint8_t>(i);
    return true;
}

void forget_input(int32_t i) {
    // Only actors 0 and 1 in control mode 0 lose their command history; for the others this does
    // nothing.
    if (i < 2 && g_field_actors[i].control.mode() == 0) field_command_history_clear(i);
}

void react(int32_t owner, const FieldActorSlot &slot, int32_t i, bool sphere) {
    FieldActor &attacker = g_field_actors[owner];
    FieldActor &target = g_field_actors[i];
    int32_t r = slot.hit_reaction;
    // Reactions up to 11 go straight to the object rule, as does any reaction while the attacker
    // waits on a bound actor. The rest must be found in the map: 62 becomes 25, while an unlisted
    // 40 goes to the contact rule.
    if (r > kLastPlainReaction && attacker.command != FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR) {
        const ReactionMap *m = std::find_if(std::begin(kReactionMap), std::end(kReactionMap),
                                            [&](const ReactionMap &e) { return e.from == r; });
        if (m == std::end(kReactionMap) || (sphere && r == kSphereUnmappedReaction)) {
            field_resolve_contact_hit(&attacker, &target);
            return;
        }
        r = m->to;
    }
    field_resolve_object_hit(&attacker, &target, r);
}

// What every box and sphere candidate must pass besides its own tests.
bool hittable(int32_t i, int32_t owner, const FieldActorSlot &slot) {
    const FieldActor &a = g_field_actors[i];
    const FieldObjectState &s = state_of(i);
    // Besides the attacker itself, an actor whose collision offset and extent are both 0 is
    // refused, since it has no size to test against.
    if (i == owner || (s.collision.center_offset == 0 && s.collision.extent == 0) || unhittable_command(a)) return false;
    if (a.presence == FieldActor::kAbsent || s.contact.animation_hidden() || s.current_hp.value() == 0) return false;
    if (outside_group(i) || s.contact.no_hit_test() || targeted_elsewhere(i, owner) || s.movement.invulnerable()) return false;
    // The slot's own list is checked here, so an actor recorded by an earlier call for the same
    // slot is passed over.
    if (bound_unless_pending(i) || (s.flags & kUnhittableFlags) || in_slot_targets(slot, i)) return false;
    return true;
}

struct Point {
    int64_t x, y;
};

// p lies between the two ends on one axis: their weighted mean by the other end's distance is p itself.
bool between(int64_t p, int64_t e0, int64_t e1) {
    const int64_t d0 = std::llabs(p - e0), d1 = std::llabs(p - e1);
    // An edge of zero length with p on it would otherwise divide by zero. When p is off such an
    // edge, the mean is the edge's coordinate and the test below fails.
    if (d0 == 0 && d1 == 0) return true;
    // For ends 0 and 10, p = 4 gives (4 * 10 + 6 * 0) / 10 = 4 and passes; p = 12 gives (12 * 10 +
    // 2 * 0) / 14 = 8 and fails.
    return (d0 * e1 + d1 * e0) / (d0 + d1) == p;
}

bool on_segment(Point p, Point e0, Point e1) { return between(p.x, e0.x, e1.x) && between(p.y, e0.y, e1.y); }

bool overlapping(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    // The ends may come in either order, and touching counts: 0 to 5 and 9 to 5 share the value 5.
    return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1));
}

// Where the effect edge a0-a1 meets the actor edge b0-b1, in whole screen units.
bool intersect(Point a0, Point a1, Point b0, Point b1, Point *out) {
    // Level and upright edges are sorted out first so that each division below has a nonzero
    // divisor. A new case must keep that order.
    const bool a_level = a0.y == a1.y, b_level = b0.y == b1.y;
    const bool a_upright = a0.x == a1.x, b_upright = b0.x == b1.x;
    Point p{};
    if (a_level && b_level) {
        if (a0.y != b0.y || !overlapping(a0.x, a1.x, b0.x, b1.x)) return false;
        p = a0;
    } else if (a_upright && b_upright) {
        if (a0.x != b0.x || !overlapping(a0.y, a1.y, b0.y, b1.y)) return false;
        p = a0;
    } else if (a_level) {
        // The actor edge cannot be level here, so its y difference is not zero. With the effect
        // edge at y = 5 and an actor edge from (0,0) to (10,20), x is 5 * 10 / 20 = 2.
        p = {b_upright ? b0.x : b0.x + (a0.y - b0.y) * (b1.x - b0.x) / (b1.y - b0.y), a0.y};
    } else if (b_level) {
        p = {a_upright ? a0.x : a0.x + (b0.y - a0.y) * (a1.x - a0.x) / (a1.y - a0.y), b0.y};
    } else if (a_upright) {
        // Two upright edges were handled above, so the actor edge has a nonzero x difference.
        p = {a0.x, b0.y + (a0.x - b0.x) * (b1.y - b0.y) / (b1.x - b0.x)};
    } else if (b_upright) {
        p = {b0.x, a0.y + (b0.x - a0.x) * (a1.y - a0.y) / (a1.x - a0.x)};
    } else {
        const int64_t dax = a1.x - a0.x, day = a1.y - a0.y, dbx = b1.x - b0.x, dby = b1.y - b0.y;
        const int64_t cross = dax * dby - day * dbx;
        if (cross == 0) {
            // Parallel: they meet only on one line, overlapping.
            if ((b0.x - a0.x) * day - (b0.y - a0.y) * dax != 0 || !overlapping(a0.x, a1.x, b0.x, b1.x)) return false;
            p = a0;
        } else {
            // t / cross is how far along the effect edge the meeting point lies, multiplied out
            // before dividing to keep precision. Edges (0,0)-(10,10) and (0,10)-(10,0) give cross
            // = -200 and t = -100, hence the point (5,5).
            const int64_t t = (b0.x - a0.x) * dby - (b0.y - a0.y) * dbx;
            p = {a0.x + dax * t / cross, a0.y + day * t / cross};
        }
    }
    // The formulas above solve for endless lines; this limits the answer to the two edges. The
    // output is written only on success.
    if (!on_segment(p, a0, a1) || !on_segment(p, b0, b1)) return false;
    *out = p;
    return true;
}

int32_t packed(Point p) {
    // NormalClip takes y in the upper half and x in the lower. Going through uint16_t stops a
    // negative x from spilling into y: (-1, 2) packs to 0x0002FFFF.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16) | static_cast<uint16_t>(p.x));
}

bool inside_quad(Point c, const Vec2s *q) {
    int32_t area[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2s &e0 = q[i], &e1 = q[(i + 1) % 4];
        // Each value is the signed area of the triangle made by the point and one edge. Equal
        // signs all round mean the point is on the same side of the four edges; both windings are
        // accepted because a quad may be mirrored.
        area[i] = NormalClip(packed(c), packed({e0.x, e0.y}), packed({e1.x, e1.y}));
    }
    const bool all_negative = std::all_of(area, area + 4, [](int32_t v) { return v < 0; });
    const bool turned = area[0] >= 0 && area[1] > 0 && area[2] > 0 && area[3] > 0;
    return all_negative || turned;
}

// Presence is judged by the first corner alone, so a quad starting at (0,0) is treated as absent.
bool quad_present(const Vec2s *q) { return q[0].x != 0 || q[0].y != 0; }

// A party member that guards or dodges turns the hit into its own move.
bool parries(int32_t i) {
    FieldActor &a = g_field_actors[i];
    if (i >= 2) return false;
    const uint8_t animation = a.animation_index();
    if (animation != kGuardAnimation && animation != kDodgeAnimation) return false;
    const bool guard = animation == kGuardAnimation;
    a.command = guard ? kGuardCommand : kDodgeCommand;
    // The command must be set before this call. The damage scale is written afterwards, so the
    // call cannot overwrite it; it lies two bits up in the contact word, as 16 for a guard and 8
    // for a dodge.
    field_prepare_actor_action(&a);
    FieldObjectState &s = state_of(i);
    s.contact.word = (s.contact.word & ~FieldContactWord::kDamageScaleMask) | (guard ? kGuardDamageScale : kDodgeDamageScale) << 2;
    return true;
}

bool quad_candidate(int32_t i, int32_t source) {
    const FieldActor &a = g_field_actors[i];
    const FieldObjectState &s = state_of(i);
    if (a.presence == FieldActor::kAbsent || (s.flags & kUnhittableFlags) || outside_group(i) || s.current_hp.value() == 0) return false;
    const uint8_t animation = a.animation_index();
    if (std::find(std::begin(kFallingAnimations), std::end(kFallingAnimations), animation) != std::end(kFallingAnimations)) return false;
    if (i == source || targeted_elsewhere(i, source) || s.contact.no_hit_test() || s.movement.invulnerable()) return false;
    const bool linked = s.contact.word & FieldContactWord::kLinkedBit;
    if (s.contact.animation_hidden()) {
        // A hidden actor is still a candidate when the slot controlling it belongs to the source
        // and it is not linked. The index is checked against the slot count before it is used.
        const uint32_t controller = (s.contact.word & FieldContactWord::kControllerIndexMask) >> 16;
        if (linked || controller >= kFieldActorSlots || g_field_actor_slots[controller].owner_object_index != source) return false;
    } else if (linked) {
        return false;
    }
    return !bound_unless_pending(i) && !unhittable_command(a);
}

}  // namespace

int32_t field_test_quad_actor_contacts(const Vec2s *quad, const FieldMotionRecord *effect, FieldContactResult *contact) {
    const int32_t source = effect->source_object_index;
    // A source outside the actor table, or one with no command, cannot make contact.
    if (source >= kFieldActors || g_field_actors[source].command == 0) return FIELD_QUAD_NO_HIT;
    int32_t first = 0, last = 0;
    candidate_range(source, false, &first, &last);
    const FieldObjectState &from = state_of(source);
    for (int32_t i = first; i <= last; ++i) {
        if (!quad_candidate(i, source)) continue;
        const FieldActor &a = g_field_actors[i];
        const FieldObjectState &s = state_of(i);
        const int32_t reach = std::abs(static_cast<int16_t>(from.collision.extent)) + std::abs(static_cast<int16_t>(s.collision.extent));
        // Depth is compared with the sum of both extents. Extents of 20 and 12 give a reach of 32,
        // so a depth difference of 7168 (7168 / 224 = 32) is skipped and 7167 goes on.
        if (std::abs(a.z - effect->z) / 224 >= reach) continue;
        // The second quad is tried before the first, and the return value tells which one was met:
        // 2 or 1.
        for (int q = 1; q >= 0; --q) {
            const Vec2s *target = &s.effect_vertices[q * 4];
            if (!quad_present(target)) continue;
            for (int e = 0; e < 4; ++e) {
                const Point b0{target[e].x, target[e].y}, b1{target[(e + 1) % 4].x, target[(e + 1) % 4].y};
                for (int k = 0; k < 4; ++k) {
                    Point p{};
                    if (!intersect({quad[k].x, quad[k].y}, {quad[(k + 1) % 4].x, quad[(k + 1) % 4].y}, b0, b1, &p)) {
                        // A miss overwrites only the point and leaves the object index alone, so
                        // callers should go by the return value.
                        contact->point.word = FieldContactPoint::kNone;
                        continue;
                    }
                    // Asked before the contact is filled in: a parry changes the target's command
                    // and ends the search, leaving later candidates untested.
                    if (parries(i)) return FIELD_QUAD_PARRIED;
                    *contact = {i, FieldContactPoint::at(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y))};
                    return q + 1;
                }
            }
            // An effect quad lying wholly inside the target crosses none of its edges, so its
            // centre is tested as well.
            const Point centre{(quad[0].x + quad[1].x + quad[2].x + quad[3].x) / 4, (quad[0].y + quad[1].y + quad[2].y + quad[3].y) / 4};
            if (inside_quad(centre, target)) {
                *contact = {i, FieldContactPoint::at(static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y))};
                return q + 1;
            }
        }
    }
    return FIELD_QUAD_NO_HIT;
}

void field_collect_effect_hits(FieldMotionRecord *effect, int32_t radius, FieldActorSlot *slot) {
    const int32_t owner = slot->owner_object_index;
    if (owner >= kFieldActors) return;
    int32_t first = 0, last = 0;
    candidate_range(owner, own_side_attack(*slot), &first, &last);
    for (int32_t i = first; i <= last; ++i) {
        const FieldActor &c = g_field_actors[i];
        const FieldObjectState &s = state_of(i);
        const Vec2s *quad0 = s.effect_vertices;
        if (quad0[0].x == 0 && quad0[0].y == 0 && quad0[2].x == 0 && quad0[2].y == 0) continue;
        if (s.bounds.left == 0 && s.bounds.top == 0 && s.bounds.right == 0 && s.bounds.bottom == 0) continue;
        if (!hittable(i, owner, *slot)) continue;
        const int32_t dz = c.z - effect->z;
        // With radius 20 and extent 24 the limit is 20 + 12 = 32, so a depth difference of 12288
        // or more misses.
        if (std::abs(dz) / 384 >= radius + (s.collision.extent >> 1)) continue;
        const int32_t x_low = std::min(s.bounds.left, s.bounds.right), x_high = std::max(s.bounds.left, s.bounds.right);
        // Bounds are whole units around the actor, hence the factor 256. Bounds of -10 to 10 and
        // radius 5 accept effects less than 15 * 256 = 3840 away in x.
        if (!(c.x + (x_low - radius) * 256 < effect->x && effect->x < c.x + (x_high + radius) * 256)) continue;
        const int32_t y_low = std::min(s.bounds.top, s.bounds.bottom), y_high = std::max(s.bounds.top, s.bounds.bottom);
        // A quarter of the depth difference, in whole units, shifts the y window: a dz of 4096 is
        // 16 units and moves it by 4.
        const int32_t lift = dz / 1024;
        if (!(c.y + (y_low - radius - lift) * 256 < effect->y && effect->y < c.y + (radius + y_high - lift) * 256)) continue;
        if (!record_hit(owner, *slot, i, kEffectHitClearedFlags)) continue;
        // The count still names the entry record_hit has just filled, so the offset must be stored
        // before the count goes up.
        Vec2s &offset = slot->track_offsets[slot->target_count];
        // The sign of x flips for a mirrored actor, which keeps the offset relative to the way it
        // faces.
        offset.x = static_cast<int16_t>(c.mirrored() ? (c.x - effect->x) >> 8 : (effect->x - c.x) >> 8);
        offset.y = static_cast<int16_t>(((effect->y - c.y) >> 8) - ((effect->z - c.z) >> 9));
        const bool retires = effect->flags & kEndsAtFirstHit;
        if (retires) {
            // The state is saved before the next statement replaces it with the retired value.
            effect->height_or_retired_state = static_cast<int8_t>(effect->state);
            effect->state = kRetired;
        }
        ++slot->target_count;
        field_release_object_link(&g_field_actors[i]);
        forget_input(i);
        react(owner, *slot, i, false);
        // A retiring effect stops here, so the actor with the lowest index that passes takes the
        // hit.
        if (retires) return;
    }
}

void field_collect_attack_sphere_hits(FieldActorSlot *slot, FieldObjectPart *part) {
    const int32_t owner = slot->owner_object_index;
    if (owner >= kFieldActors) return;
    const int32_t radius = field_resolve_effect_extent(slot, part);
    Vec3i centres[3] = {};
    int spheres = 1;
    field_resolve_actor_part_anchor(slot, part, &centres[0], 0);
    // One started pattern, the value 8, adds two more centres, with anchor numbers 1 and 2; other
    // attacks test a single sphere.
    if ((slot->status.word & FieldActorSlotStatus::kStartedBits) == kThreeSpheres) {
        field_resolve_actor_part_anchor(slot, part, &centres[1], 1);
        field_resolve_actor_part_anchor(slot, part, &centres[2], 2);
        spheres = 3;
    }
    int32_t first = 0, last = 0;
    candidate_range(owner, own_side_attack(*slot), &first, &last);
    for (int32_t i = first; i <= last; ++i) {
        const FieldActor &c = g_field_actors[i];
        if (i < 2 && c.animation_index() == kSphereImmuneAnimation) continue;
        if (!hittable(i, owner, *slot)) continue;
        for (int k = 0; k < spheres; ++k) {
            // The distance must be strictly smaller: radius 30 and extent 20 give a limit of 40,
            // so 39 hits and 40 misses.
            if (distance_between(c, centres[k]) >= radius + (state_of(i).collision.extent >> 1)) continue;
            if (!record_hit(owner, *slot, i, kSphereHitClearedFlags)) continue;
            ++slot->target_count;
            forget_input(i);
            field_release_object_link(&g_field_actors[i]);
            react(owner, *slot, i, true);
        }
    }
}

int32_t field_find_actor_in_range(const Vec3i *position, int32_t limit, const FieldActorSlot *slot, int32_t opposing) {
    const int32_t owner = slot->owner_object_index;
    int32_t first = 0, last = kPartyActors - 1;
    // With opposing 0 the search covers actors 0 to 2 whoever owns the slot, and the owner itself
    // can be found. Otherwise the attack's side decides the range and the owner is left out.
    if (opposing != 0) candidate_range(owner, own_side_attack(*slot), &first, &last);
    for (int32_t i = first; i <= last; ++i) {
        const FieldActor &c = g_field_actors[i];
        if ((opposing != 0 && i == owner) || c.presence == FieldActor::kAbsent || c.presence == FieldActor::kHidden) continue;
        if (state_of(i).current_hp.value() == 0) continue;
        // The first match in index order is returned, not the nearest one; -1 means nobody was in
        // range.
        if (distance_between(c, *position) < limit + (state_of(i).collision.extent >> 1)) return i;
    }
    return -1;
}

int32_t field_get_position_distance(const Vec3i *a, const Vec3i *b) {
    // Measured as in distance_between, in whole units and with the same upper cap.
    return root_of_squares((a->x - b->x) >> 8, (a->y - b->y) >> 8, (a->z - b->z) >> 8);
}
