// Move resolution: a footprint box tested against the nodes' spans in sub-steps, advanced up to a contact or
// slid along the blocking edges and pushed out of the nodes it grazes, then set on the floor under its centre,
// stopped by a ceiling, and carried by the node it stands on.
#include "game/src/overlays/field/scene/collision_move.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "psrt/libgte.h"

namespace {

// Resolves one move of a footprint box against the scene's nodes. The standing node first slows
// the move and a moving node adds its own motion; the resolver then tries the whole move, an
// advance up to the contact, or a slide with a push out of the obstacles. Classifying a position
// fills shared hit and touch lists, and each classification replaces the previous ones. The last
// one must therefore be made at the final position, because the floor and ceiling are judged from
// its touch list. That judgement sets the height and the node that the next call starts from.
constexpr int32_t kFixed = 256;
// A walking mover may climb a top up to 16 map units above its feet: from feet at 0 a top of 16
// lets it pass and 17 blocks. Airborne movers get no such allowance.
constexpr int32_t kStepUp = 16;
// How far a slope may lie below a flat floor and still be taken, and a flat floor must rise above a slope.
constexpr int32_t kSlopeFloorMargin = 20;
// Stands for no ceiling found; it lies far above ordinary heights, so the comparison with the new
// head then fails by itself.
constexpr int32_t kNoCeiling = 16777215;
constexpr int32_t kLargestSlideTurn = 1137;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kQuarterTurn = 1024;
constexpr int32_t kAngleMask = 0xFFF;
// Folds an edge's angle into half a turn, since an edge has no direction of its own. A full turn
// is 4096.
constexpr int32_t kLineAngleMask = 0x7FF;
constexpr uint8_t kMarkTouch = 1;
// The marks are bits: an edge-aware node can be a hit and a touch at once and then enters both
// lists.
constexpr uint8_t kMarkHit = 2;
constexpr int kPushPasses = 2;

// A footprint box in map units; x1 and z1 are exclusive.
struct Box {
    int32_t x0, x1, z0, z1;
};

// One real span of a node in the map's frame, with its row.
struct Span {
    int32_t row;
    int32_t min_x;
    int32_t max_x;
    uint8_t left;
    uint8_t right;
};

// These lists are shared by all calls, which saves allocations but makes move resolution
// non-reentrant. They point into the scene's node array.
std::vector<FieldNode *> s_hits;
std::vector<FieldNode *> s_touches;
std::vector<FieldNode *> s_contacts;
std::vector<FieldNode *> s_contact_hits;

// Division truncates toward zero, so -300 becomes -1 and not -2.
int32_t units(int64_t fixed) { return static_cast<int32_t>(fixed / kFixed); }

int32_t kind_of(const FieldNode &n) { return n.def->flags & FieldNodeFlags::kKindMask; }
bool is_slope(const FieldNode &n) { return kind_of(n) == FieldNodeFlags::kKindSlope; }
bool edge_aware(const FieldNode &n) { return (n.def->flags & FieldNodeFlags::kEdgeAwareBit) != 0; }
int32_t slots_of(const FieldNode &n) { return n.def->flags >> FieldNodeFlags::kSlotsShift & FieldNodeFlags::kSlotsMask; }
bool is_open(uint8_t flag) { return (flag & FieldCollisionRasterSpanFlags::kOpenBit) != 0; }
uint8_t edge_of(uint8_t flag) { return flag & FieldCollisionRasterSpanFlags::kEdgeMask; }

// Edge-aware nodes keep their own x whatever their object's displacement.
int32_t shift_x(const FieldNode &n) { return edge_aware(n) ? 0 : n.offset_x / kFixed; }
// Unlike x, the z displacement applies to edge-aware nodes as well.
int32_t shift_z(const FieldNode &n) { return n.offset_z / kFixed; }
// id_min serves as the underside of the node, in map units with up positive, and it moves with the
// height offset.
int32_t bottom_of(const FieldNode &n) { return n.def->id_min + n.height0_offset / kFixed; }
int32_t flat_top(const FieldNode &n) { return n.def->height0 + n.height0_offset / kFixed; }
bool moved(const FieldNode &n) { return n.motion_x != 0 || n.motion_z != 0 || n.motion_height0 != 0 || n.motion_height1 != 0; }

bool airborne(const FieldCollisionMover &m) { return (m.mode & FieldCollisionMover::kAirborneMask) != 0; }

Box box_at(const FieldCollisionMover &m, int32_t cx, int32_t cz) {
    const int32_t w = m.footprint_width;
    const int32_t d = static_cast<int32_t>(m.mode & FieldCollisionMover::kFootprintDepthMask);
    // An odd size keeps the centre in the middle: width 5 at centre 10 gives 8 to 13, so cells 8
    // to 12.
    const int32_t x0 = cx - w / 2;
    const int32_t z0 = cz - d / 2;
    return {x0, x0 + w, z0, z0 + d};
}

bool extent_meets(const FieldNode &n, const Box &b) {
    const int32_t sx = shift_x(n);
    const int32_t sz = shift_z(n);
    // Node extents include their last cell while the box ends are exclusive, hence the mixed
    // comparisons.
    return n.x_min + sx < b.x1 && n.x_max + sx >= b.x0 && n.row_start + sz < b.z1 && n.row_end + sz >= b.z0;
}

// Calls `visit` for each real span of the node's rows inside the box that meets the box in x, until it
// returns false; false then.
template <typename Visit>
bool each_span(const FieldNode &n, const Box &b, Visit &&visit) {
    // A node that is not met also yields true, so callers that need to know whether a span was met
    // set a flag in their visitor.
    if (n.spans == nullptr || !extent_meets(n, b)) return true;
    const int32_t sx = shift_x(n);
    const int32_t first_row = n.row_start + shift_z(n);
    const int32_t slots = slots_of(n);
    const int32_t rows = n.row_end - n.row_start + 1;
    const auto *spans = static_cast<const FieldCollisionSpan *>(n.spans);
    const auto *flags = static_cast<const FieldCollisionRasterSpanFlags *>(n.span_flags);
    // Box rows are clipped to the node's rows and made relative to its first one. A node starting
    // at row 10 and a box from z 8 to 14 give rows 0 to 3.
    const int32_t from = std::max(b.z0, first_row) - first_row;
    const int32_t to = std::min(b.z1 - 1, first_row + rows - 1) - first_row;
    for (int32_t r = from; r <= to; ++r) {
        for (int32_t k = 0; k < slots; ++k) {
            const FieldCollisionSpan &s = spans[static_cast<size_t>(r) * slots + k];
            // Rows with fewer spans than slots mark the rest by a maximum below the minimum.
            if (s.max_x < s.min_x) continue;
            const Span span{first_row + r, s.min_x + sx, s.max_x + sx, flags[static_cast<size_t>(r) * slots + k].left,
                            flags[static_cast<size_t>(r) * slots + k].right};
            if (span.min_x >= b.x1 || span.max_x < b.x0) continue;
            if (!visit(span)) return false;
        }
    }
    return true;
}

// Whether the centre cell lies in one of the node's spans of its row.
bool centre_inside(const FieldNode &n, int32_t cx, int32_t cz) {
    bool inside = false;
    each_span(n, Box{cx, cx + 1, cz, cz + 1}, [&](const Span &) {
        inside = true;
        return false;
    });
    return inside;
}

// A node's top at a point: the slope's there, or the flat top.
int32_t top_at(const FieldNode &n, int32_t x, int32_t z) { return is_slope(n) ? field_collision_slope_height(&n, x, z) : flat_top(n); }

bool inside_map(const FieldScene *scene, const Box &b) {
    // The exclusive end must stay below the map's size, so the last column and row of the map are
    // kept free.
    return b.x0 >= 0 && b.x1 < scene->header->width && b.z0 >= 0 && b.z1 < scene->header->depth;
}

bool edges_block(const FieldScene *scene) {
    return scene != nullptr && scene->header != nullptr && (scene->header->background.flags & FieldMapColor::kBackgroundBit) != 0;
}

// A real node of the scene, not one of the two reserved values.
FieldNode *real_node(void *node) {
    // Only the low 32 bits are compared, so the reserved values are recognised at any pointer
    // width. This must come before any dereference.
    const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node));
    if (node == nullptr || low == FieldCollisionMover::kSearchNode || low == FieldCollisionMover::kNoNode) return nullptr;
    return static_cast<FieldNode *>(node);
}

// The edge-aware test of step 3: true when the span lets the box through.
bool edge_span_passes(const Span &s, const Box &b) {
    // A closed left edge stops a box that sticks out beyond it on the left.
    if (!is_open(s.left) && b.x0 < s.min_x) return false;
    if (is_open(s.right)) return true;
    // With the right edge closed, the box must end inside the span. If the left is closed too,
    // neither edge may be horizontal, because such an edge blocks even a box that lies wholly
    // between the two ends.
    return b.x1 - 1 <= s.max_x &&
           (is_open(s.left) || (edge_of(s.left) != FieldCollisionRasterSpanFlags::kHorizontalEdge &&
                                edge_of(s.right) != FieldCollisionRasterSpanFlags::kHorizontalEdge));
}

uint8_t mark_of(const FieldNode &n, const FieldCollisionMoveProbe &probe, const Box &b) {
    uint8_t mark = 0;
    if (edge_aware(n)) {
        bool met = false;
        bool blocked = false;
        each_span(n, b, [&](const Span &s) {
            met = true;
            // One blocking span settles the node, so the visit ends there; otherwise all met spans
            // have to let the box through.
            blocked = !edge_span_passes(s, b);
            return !blocked;
        });
        if (!met) return 0;
        mark = blocked ? kMarkHit : kMarkTouch;
    } else {
        bool met = false;
        each_span(n, b, [&](const Span &) {
            met = true;
            return false;
        });
        if (!met) return 0;
        mark = kMarkTouch;
    }
    const int32_t bottom = bottom_of(n);
    // The spans say where the node is met, and the heights below decide whether that matters.
    // Airborne movers must clear the top itself.
    const int32_t reach = probe.feet + (airborne(*probe.mover) ? 0 : kStepUp);
    switch (kind_of(n)) {
    case FieldNodeFlags::kKindSlope:
        // An underside at or above the old head cannot block sideways. It stays a touch, so that
        // the floor judge can see it as a ceiling, and a hit from the edges is dropped.
        if (bottom >= probe.step_limit) return kMarkTouch;
        return field_collision_slope_height(&n, probe.x, probe.z) > reach ? kMarkHit : mark | kMarkTouch;
    case FieldNodeFlags::kKindFlat:
        if (bottom >= probe.step_limit) return kMarkTouch;
        // Solid flat nodes block whatever their top, and they do not enter the touch list here, so
        // they offer no floor.
        if (n.def->flags & FieldNodeFlags::kSolidBit) return kMarkHit;
        return flat_top(n) > reach ? kMarkHit : mark | kMarkTouch;
    default:
        // Other kinds have no height test: the result of their spans stands.
        return mark;
    }
}

// Brings an angle into -2048 to 2047, so that its sign tells the side and its size the turn: 3072
// becomes -1024.
int32_t wrap_turn(int32_t angle) { return ((angle + kHalfTurn) & kAngleMask) - kHalfTurn; }

int32_t move_angle_of(int32_t move_x, int32_t move_z) {
    // Without movement in x the angle is fixed by the sign of z; no movement at all gives a
    // quarter turn.
    if (move_x == 0) return move_z < 0 ? 3 * kQuarterTurn : kQuarterTurn;
    return ratan2(move_z, move_x) & kAngleMask;
}

// The floor under the centre, judged node by node; also the standing-node search's judge.
class FloorJudge {
public:
    // With `search` set the judge only chooses a node and leaves the mover untouched. Nodes are
    // judged in the order they are offered, and that order can change the outcome.
    FloorJudge(const FieldNode *sweep, FieldCollisionMover &mover, int32_t old_head, bool search)
        : sweep_(sweep), mover_(mover), old_head_(old_head), search_(search) {}

    void offer(FieldNode &n, int32_t cx, int32_t cz, bool inside) {
        const int32_t kind = kind_of(n);
        if (kind != FieldNodeFlags::kKindFlat && kind != FieldNodeFlags::kKindSlope) return;
        const int32_t bottom = bottom_of(n);
        // Measured against the head before the move, the node is either overhead or a possible
        // floor, never both. The lowest underside becomes the ceiling.
        if (bottom >= old_head_) {
            ceiling_ = std::min(ceiling_, bottom);
            return;
        }
        if (kind == FieldNodeFlags::kKindSlope) {
            offer_slope(n, field_collision_slope_height(&n, cx, cz), inside);
        } else {
            const int32_t top = flat_top(n);
            resolve(n, inside, -n.height0_offset - n.def->height0 * kFixed);
            // Among flat floors an equal top wins, so the later node is chosen, and a top of 0
            // still beats bare ground. After a slope the top must be clearly higher: above a slope
            // at 100, 120 is refused and 121 taken.
            if (slope_seen_ ? top > height_ + kSlopeFloorMargin : top >= height_) {
                take(n, inside, top, n.def->height0 * kFixed + n.height0_offset);
            }
        }
    }

    int32_t height() const { return height_; }
    int32_t value() const { return value_; }
    int32_t ceiling() const { return ceiling_; }
    FieldNode *chosen() const { return chosen_; }
    FieldNode *resolved_node() const { return resolved_node_; }

private:
    void offer_slope(FieldNode &n, int32_t t, bool inside) {
        resolve(n, inside, -t * kFixed);
        if (!slope_seen_) {
            // The first slope may lie slightly below the flat floor found so far, which keeps a
            // walker on the ramp where the two meet. Over a floor at 100, a slope at 81 is taken
            // and one at 80 is not.
            if (t + kSlopeFloorMargin > height_) take(n, inside, t, t * kFixed);
        } else if (sweep_ == nullptr) {
            if (t > height_) take(n, inside, t, t * kFixed);
        } else {
            // Slopes riding on the sweep node stack their rise above its rest height onto the floor.
            const int32_t rise = t - sweep_->def->height0;
            // With the sweep node at rest height 40 and this slope at 52, the rise is 12, so a
            // floor of 60 becomes 72.
            height_ += rise;
            if (&n == sweep_) {
                // Adding the rise keeps the fraction in value_; the other branch rebuilds the
                // value from whole units.
                value_ += rise * kFixed;
            } else {
                value_ = height_ * kFixed;
                if (inside) chosen_ = &n;
            }
            set_resolved(n, -height_ * kFixed);
        }
        // Set even when the slope was not taken, so later flat nodes still face the wider margin.
        slope_seen_ = true;
    }

    void resolve(FieldNode &n, bool inside, int32_t value) {
        // Heights here are negated, so a smaller value is a higher floor. The mover's field starts
        // at 0, so only floors above the ground replace it.
        if (inside && value < mover_.resolved_height) set_resolved(n, value);
    }
    void set_resolved(FieldNode &n, int32_t value) {
        if (search_) return;
        mover_.resolved_height = value;
        resolved_node_ = &n;
    }
    void take(FieldNode &n, bool inside, int32_t height, int32_t value) {
        height_ = height;
        value_ = value;
        // A node touched by the footprint raises the floor even if the centre is outside it, but
        // only a node under the centre can become the one stood on.
        if (inside) chosen_ = &n;
    }

    const FieldNode *sweep_;
    FieldCollisionMover &mover_;
    int32_t old_head_;
    bool search_;
    int32_t height_ = 0;
    int32_t value_ = 0;
    int32_t ceiling_ = kNoCeiling;
    bool slope_seen_ = false;
    FieldNode *chosen_ = nullptr;
    FieldNode *resolved_node_ = nullptr;
};

// The search value: the node under the mover's centre, by the floor rules.
FieldNode *search_standing_node(FieldScene *scene, FieldCollisionMover &m, int32_t old_head, int32_t new_head) {
    // The search looks under the position before the move, because its result decides how that
    // move is slowed and carried.
    const int32_t cx = units(m.x);
    const int32_t cz = units(m.z);
    FloorJudge judge(scene->sweep_node, m, old_head, true);
    bool span_tested = false;
    for (uint32_t i = 0; i < scene->node_count; ++i) {
        FieldNode &n = scene->nodes[i];
        if (!n.active) continue;
        const int32_t bottom = bottom_of(n);
        // Undersides above both the old and the new head are skipped; one at exactly 0 is kept
        // whatever the heads are.
        if (bottom != 0 && bottom >= std::max(old_head, new_head)) continue;
        const int32_t sz = shift_z(n);
        if (cz < n.row_start + sz || cz > n.row_end + sz) continue;
        // Only the first node that passes is held to the centre's span; later ones need only their rows.
        if (!span_tested) {
            if (!centre_inside(n, cx, cz)) continue;
            span_tested = true;
        }
        const int32_t kind = kind_of(n);
        if ((kind == FieldNodeFlags::kKindFlat || kind == FieldNodeFlags::kKindSlope) && bottom < old_head) {
            judge.offer(n, cx, cz, true);
        }
    }
    return judge.chosen();
}

int32_t scaled(int32_t value, int64_t num, int64_t den) { return static_cast<int32_t>(value * num / den); }

int32_t standing_node_effects(FieldCollisionMover &m, const FieldNode &n) {
    int32_t result = 0;
    const FieldNodeDef &def = *n.def;
    if (is_slope(n) && def.height0 != def.height1) {
        int32_t bx = 0, bz = 0, cx = 0, cz = 0;
        if (field_collision_point(def.vertex_b, &bx, &bz) && field_collision_point(def.vertex_c, &cx, &cz)) {
            const int64_t dx = bx - cx;
            const int64_t dz = bz - cz;
            const int64_t rise = int64_t{def.height1} - def.height0;
            // The root takes a 32-bit value, so the sum is capped instead of overflowing on very
            // long slopes.
            const int64_t h = SquareRoot0(static_cast<int32_t>(std::min<int64_t>(dx * dx + dz * dz, INT32_MAX)));
            const int64_t s = SquareRoot0(static_cast<int32_t>(std::min<int64_t>(h * h + rise * rise, INT32_MAX)));
            if (s > 0) {
                // Walking speed shrinks by the ratio of ground length to slope length, less a
                // sixteenth. With b and c 320 apart and a rise of 240, the slope is 400 long and
                // the factor (320 - 20) / 400, so a move of 256 becomes 192.
                m.move_x = scaled(m.move_x, h - h / 16, s);
                m.move_z = scaled(m.move_z, h - h / 16, s);
            }
        }
        result |= FIELD_COLLISION_SLOWED;
    }
    // The halving comes on top of any slope factor.
    if (def.flags & FieldNodeFlags::kSlowBit) {
        m.move_x /= 2;
        m.move_z /= 2;
        result |= FIELD_COLLISION_SLOWED;
    }
    if (def.flags & FieldNodeFlags::kMarkBit) result |= FIELD_COLLISION_CARRIED;
    return result;
}

int32_t carry(const FieldScene *scene, FieldCollisionMover &m, const FieldNode *standing) {
    const int32_t cx = units(m.x);
    const int32_t cz = units(m.z);
    const int32_t before = m.move_height;
    const FieldNode *carrier = nullptr;
    // An airborne mover is not carried by its standing node, but the sweep node below can still
    // move it.
    if (standing != nullptr && !airborne(m) && moved(*standing)) {
        carrier = standing;
        m.move_x += standing->motion_x;
        m.move_z += standing->motion_z;
        // On a slope the height change is computed outright as the distance to the slope's top at
        // the centre, replacing the wanted one; elsewhere the carrier's motion is added.
        m.move_height = is_slope(*standing) ? -top_at(*standing, cx, cz) * kFixed - m.height : m.move_height + standing->motion_height0;
    } else if (const FieldNode *sweep = scene->sweep_node; sweep != nullptr && sweep != standing && moved(*sweep)) {
        carrier = sweep;
        m.move_x += sweep->motion_x;
        m.move_z += sweep->motion_z;
        // How far the sweep node's top lies above its rest height at the centre; anything riding
        // on it is raised by that much.
        const int32_t sample = top_at(*sweep, cx, cz) - sweep->def->height0;
        m.move_height = standing != nullptr && is_slope(*standing)
                            ? -(sample + top_at(*standing, cx, cz)) * kFixed - m.height
                            : m.move_height + sweep->motion_height0 - sample * kFixed;
    }
    if (carrier == nullptr) return 0;
    if (m.move_height != before) return FIELD_COLLISION_CARRIED | FIELD_COLLISION_GROUNDED;
    // A carrier that changes neither the sideways move nor the height reports nothing.
    return carrier->motion_x != 0 || carrier->motion_z != 0 ? FIELD_COLLISION_CARRIED : 0;
}

// A still mover that rests on its own node keeps that node's height.
void keep_resting_height(const FieldScene *scene, FieldCollisionMover &m, const FieldNode &n) {
    const int32_t cx = units(m.x);
    const int32_t cz = units(m.z);
    if (is_slope(n)) {
        int32_t top = field_collision_slope_height(&n, cx, cz);
        if (const FieldNode *sweep = scene->sweep_node; sweep != nullptr && sweep != &n) {
            // A slope riding on the sweep node also gets that node's rise, as in the floor judge.
            top += top_at(*sweep, cx, cz) - sweep->def->height0;
        }
        m.resolved_height = -top * kFixed;
    } else if (kind_of(n) == FieldNodeFlags::kKindFlat) {
        m.resolved_height = -n.def->height0 * kFixed - n.height0_offset;
    }
}

class MoveResolver {
public:
    MoveResolver(FieldScene *scene, FieldCollisionMover &m, int32_t feet, int32_t head)
        : scene_(scene), m_(m), feet_(feet), head_(head), edges_block_(edges_block(scene)) {}

    // Classifies at a position (map units × 256); true when something blocks there.
    bool hits_at(int64_t x, int64_t z) {
        const FieldCollisionMoveProbe probe{&m_, units(x), units(z), feet_, head_};
        int32_t hits = 0;
        int32_t touches = 0;
        field_collision_classify_nodes(&probe, scene_ != nullptr ? scene_->nodes : nullptr, scene_ != nullptr ? scene_->node_count : 0,
                                       &hits, &touches);
        return hits > 0;
    }
    // Map sides stop the mover only if the scene's edges block; otherwise it may leave the map.
    bool outside(int64_t x, int64_t z) const { return edges_block_ && !inside_map(scene_, box_at(m_, units(x), units(z))); }

    // The horizontal part of the move; the outcome.
    int32_t move() {
        const int32_t w = m_.footprint_width;
        const auto d = static_cast<int32_t>(m_.mode & FieldCollisionMover::kFootprintDepthMask);
        const int32_t ax = std::abs(m_.move_x) / kFixed;
        const int32_t az = std::abs(m_.move_z) / kFixed;
        // Sub-steps are shorter than the footprint, so no obstacle is jumped over. With width 16
        // and a move of 40 units, n is 40 / 16 + 1 = 3 steps of about 13 units.
        const int32_t n = std::max(ax >= w ? ax / w + 1 : 1, az >= d ? az / d + 1 : 1);
        int64_t x = m_.x;
        int64_t z = m_.z;
        bool hit = false;
        for (int32_t k = 1; k <= n && !hit; ++k) {
            x = m_.x + int64_t{m_.move_x} * k / n;
            z = m_.z + int64_t{m_.move_z} * k / n;
            hit = hits_at(x, z);
        }
        // On success the last test was made at the full displacement, so the touch list already
        // fits the final position.
        if (!hit && !outside(x, z)) {
            m_.x += m_.move_x;
            m_.z += m_.move_z;
            return FIELD_COLLISION_MOVED;
        }
        const int32_t angle = move_angle_of(m_.move_x, m_.move_z);
        // The search for the contact goes in steps of about one map unit along the longer axis,
        // and at least one step.
        const int32_t steps = std::max(std::max(std::abs(m_.move_x), std::abs(m_.move_z)) / kFixed, 1);
        // The contact search reads the hit list of the position judged above.
        s_contact_hits = s_hits;
        // A copy is needed because later tests of other positions overwrite s_hits.
        const std::vector<FieldNode *> &hits = s_contact_hits;
        int32_t direction = FIELD_SLIDE_NONE;
        int32_t k = 1;
        for (; k <= steps && direction == FIELD_SLIDE_NONE; ++k) {
            const Box b = box_at(m_, units(m_.x + int64_t{m_.move_x} * k / steps), units(m_.z + int64_t{m_.move_z} * k / steps));
            direction = contact_direction(b, hits, angle);
        }
        int64_t adv_x = m_.move_x;
        int64_t adv_z = m_.move_z;
        if (direction != FIELD_SLIDE_NONE) {
            // The loop has counted once more after finding the edge, so this returns to that step.
            // The advance ends one step earlier: an edge found at step 4 of 10 gives three tenths
            // of the move.
            --k;  // the step that found the edge
            adv_x = int64_t{m_.move_x} * (k - 1) / steps;
            adv_z = int64_t{m_.move_z} * (k - 1) / steps;
        }
        int32_t outcome = FIELD_COLLISION_CONTACT;
        // A slide happens only when the very first step meets the edge. A mover that still has
        // room stops at the contact in this call and can slide in the next.
        if (direction >= 0 && adv_x == 0 && adv_z == 0) {
            const int64_t length = SquareRoot0(static_cast<int32_t>(
                std::min<int64_t>(int64_t{m_.move_x} * m_.move_x + int64_t{m_.move_z} * m_.move_z, INT32_MAX)));
            // The slide keeps the length of the whole move instead of its share along the edge: a
            // move of (300, 400) along the z axis becomes (0, 500). rcos and rsin return 4096 for
            // one.
            adv_x = length * rcos(direction) / 4096;
            adv_z = length * rsin(direction) / 4096;
            push_out(adv_x, adv_z);
            outcome = FIELD_COLLISION_SLID;
        }
        // Advance and slide are checked again, since a push can lead into another node or past the
        // map's side.
        if ((adv_x == 0 && adv_z == 0) || hits_at(m_.x + adv_x, m_.z + adv_z) || outside(m_.x + adv_x, m_.z + adv_z)) {
            // Classifies the old position again so that the floor is judged where the mover really
            // stays.
            hits_at(m_.x, m_.z);
            return FIELD_COLLISION_STAYED;
        }
        m_.x = static_cast<int32_t>(m_.x + adv_x);
        m_.z = static_cast<int32_t>(m_.z + adv_z);
        return outcome;
    }

private:
    // The slide direction the blocking edges at one box give; fills the contact list.
    int32_t contact_direction(const Box &b, const std::vector<FieldNode *> &hits, int32_t angle) {
        int32_t direction = FIELD_SLIDE_NONE;
        // The list is rebuilt for each box tried, so it ends up holding the nodes met at the
        // contact step, which are the ones push_out works against.
        s_contacts.clear();
        if (edges_block_) {
            if (b.z0 < 0 || b.z1 >= scene_->header->depth) {
                direction = field_collision_slide_angle(nullptr, FIELD_EDGE_HORIZONTAL, angle, direction);
            }
            if (b.x0 < 0 || b.x1 >= scene_->header->width) {
                direction = field_collision_slide_angle(nullptr, FIELD_EDGE_MAP_SIDE, angle, direction);
            }
        }
        for (FieldNode *n : hits) {
            const bool aware = edge_aware(*n);
            bool contact = false;
            each_span(*n, b, [&](const Span &s) {
                auto fold = [&](uint8_t edge) {
                    // Each edge is folded into the direction so far, so one box touching several
                    // edges ends with a single direction or a block.
                    direction = field_collision_slide_angle(n->def, edge, angle, direction);
                    contact = true;
                };
                // A span that covers the box from side to side offers no side edge to slide along,
                // so only an edge along x can be the blocking one.
                const bool covers = s.min_x <= b.x0 && s.max_x >= b.x1 - 1;
                if (aware) {
                    if (b.x0 < s.min_x && !is_open(s.left)) fold(edge_of(s.left));
                    if (b.x1 - 1 > s.max_x && !is_open(s.right)) fold(edge_of(s.right));
                    if (!is_open(s.left) && !is_open(s.right) && covers &&
                        (s.left == FieldCollisionRasterSpanFlags::kHorizontalEdge ||
                         s.right == FieldCollisionRasterSpanFlags::kHorizontalEdge)) {
                        fold(FIELD_EDGE_HORIZONTAL);
                    }
                } else {
                    // Plain nodes count as contacts as soon as they are met, even if no edge was
                    // folded; edge-aware ones need a closed edge.
                    contact = true;
                    if (b.x0 < s.min_x) fold(edge_of(s.left));
                    if (b.x1 - 1 > s.max_x) fold(edge_of(s.right));
                    if (covers) fold(FIELD_EDGE_HORIZONTAL);
                }
                return true;
            });
            if (contact) s_contacts.push_back(n);
        }
        return direction;
    }

    // Pushes of one axis: the larger of one sign; opposite signs leave the axis stuck.
    struct Push {
        int32_t value = 0;
        bool stuck = false;
        void add(int32_t p) {
            if (p == 0 || stuck) return;
            if (value == 0 || (value > 0) == (p > 0)) {
                // Pushes of +3 and +5 leave 5, enough to clear both. A following -2 makes the axis
                // stuck for good, since no single push satisfies both sides.
                if (std::abs(p) > std::abs(value)) value = p;
            } else {
                stuck = true;
            }
        }
        bool usable() const { return value != 0 && !stuck; }
    };

    // The pushes out of the map's sides and the contact nodes at a box; false when nothing overlaps.
    bool pushes_at(const Box &b, Push &px, Push &pz) {
        bool overlap = false;
        if (edges_block_) {
            const int32_t w = scene_->header->width;
            const int32_t d = scene_->header->depth;
            auto side = [&](Push &p, int32_t start, int32_t end, int32_t size) {
                if (start < 0) p.add(-start), overlap = true;
                // In a map 100 wide, a box from 95 to 103 is pushed by 99 - 103 = -4, which ends
                // it at 99 as inside_map demands.
                if (end > size - 1) p.add(size - 1 - end), overlap = true;
            };
            side(pz, b.z0, b.z1, d);
            side(px, b.x0, b.x1, w);
        }
        for (const FieldNode *n : s_contacts) {
            const bool aware = edge_aware(*n);
            each_span(*n, b, [&](const Span &s) {
                int32_t x_push = 0;
                const bool reaches_end = s.max_x >= b.x1 - 1;
                if (!aware) {
                    // The x push brings the box flush with the span. A box from 10 to 20 goes -3
                    // for a span starting at 17, and +3 for one running from 5 to 12. A span that
                    // covers the box, or lies within it, gives no x push.
                    if (s.min_x > b.x0 && reaches_end) {
                        x_push = s.min_x - b.x1;
                    } else if (s.min_x < b.x0 && !reaches_end) {
                        x_push = s.max_x + 1 - b.x0;
                    }
                } else if (b.x0 >= s.min_x || is_open(s.left)) {
                    if (!reaches_end) {
                        // Leaving the visitor here skips a span whose open edge lets the box
                        // through: it neither pushes nor counts as overlap.
                        if (is_open(s.right)) return true;
                        if (s.min_x < b.x0) x_push = s.max_x + 1 - b.x0;
                    } else if (is_open(s.left) || is_open(s.right)) {
                        return true;
                    }
                } else if (reaches_end) {
                    x_push = s.min_x - b.x1;
                }
                overlap = true;
                // The shorter way out of the span's row.
                const int32_t below = b.z1 - 1 - s.row;
                const int32_t above = s.row - b.z0;
                // For a box from z 10 to 20, row 17 gives -3 and row 12 gives +3. An obstacle
                // reaching into both halves of the box therefore makes z stuck and leaves x as the
                // only way out.
                pz.add(below < above ? s.row - b.z1 : s.row + 1 - b.z0);
                px.add(x_push);
                return true;
            });
        }
        return overlap;
    }

    void push_out(int64_t &adv_x, int64_t &adv_z) {
        int64_t *remembered = nullptr;
        int32_t remembered_push = 0;
        for (int pass = 0; pass < kPushPasses; ++pass) {
            Push px;
            Push pz;
            const Box b = box_at(m_, units(m_.x + adv_x), units(m_.z + adv_z));
            if (!pushes_at(b, px, pz)) return;
            // The second pass does not use its new pushes: overlap remaining after the smaller
            // push simply brings in the one remembered from the first pass.
            if (pass > 0) {
                *remembered += int64_t{remembered_push} * kFixed;
                return;
            }
            if (!px.usable()) {
                // With both axes stuck nothing is added, and the caller's final test decides
                // whether the slide stands.
                if (!pz.stuck) adv_z += int64_t{pz.value} * kFixed;
                return;
            }
            if (!pz.usable()) {
                adv_x += int64_t{px.value} * kFixed;
                return;
            }
            // Both axes: the smaller push first, the other kept for a second look.
            if (std::abs(pz.value) >= std::abs(px.value)) {
                // For pushes of -3 in x and 5 in z, x goes first; z follows only if the box still
                // overlaps. Equal sizes also start with x.
                adv_x += int64_t{px.value} * kFixed;
                remembered = &adv_z;
                remembered_push = pz.value;
            } else {
                adv_z += int64_t{pz.value} * kFixed;
                remembered = &adv_x;
                remembered_push = px.value;
            }
        }
    }

    FieldScene *scene_;
    FieldCollisionMover &m_;
    int32_t feet_;
    int32_t head_;
    bool edges_block_;
};

}  // namespace

void field_collision_classify_nodes(const FieldCollisionMoveProbe *probe, FieldNode *nodes, uint32_t count, int32_t *hit_count,
                                    int32_t *touch_count) {
    s_hits.clear();
    s_touches.clear();
    const Box b = box_at(*probe->mover, probe->x, probe->z);
    const int32_t new_head = probe->feet + probe->mover->height_bias;
    for (uint32_t i = 0; i < count; ++i) {
        FieldNode &n = nodes[i];
        if (!n.active) continue;
        const int32_t bottom = bottom_of(n);
        // A node is left out only if it is above both the new and the old head. One between the
        // two stays in, which is how a rising mover finds its ceiling.
        if (bottom != 0 && bottom >= new_head && bottom >= probe->step_limit) continue;
        const uint8_t mark = mark_of(n, *probe, b);
        if (mark & kMarkHit) s_hits.push_back(&n);
        if (mark & kMarkTouch) s_touches.push_back(&n);
    }
    *hit_count = static_cast<int32_t>(s_hits.size());
    *touch_count = static_cast<int32_t>(s_touches.size());
}

// The pointers of both lists hold only until the next classification, which may move the storage
// and replaces the contents. Use the counts returned by it as the length.
FieldNode *const *field_collision_hit_list() { return s_hits.data(); }
FieldNode *const *field_collision_touch_list() { return s_touches.data(); }

int32_t field_collision_slope_height(const FieldNode *node, int32_t x, int32_t z) {
    const FieldNodeDef &def = *node->def;
    // height0 belongs to the c end and height1 to the b end, and neither sinks below the ground.
    const int32_t h0 = std::max(0, def.height0 + node->height0_offset / kFixed);
    const int32_t h1 = std::max(0, def.height1 + node->height1_offset / kFixed);
    int32_t p[6];
    if (!field_collision_point(def.vertex_a, &p[0], &p[1]) || !field_collision_point(def.vertex_b, &p[2], &p[3]) ||
        !field_collision_point(def.vertex_c, &p[4], &p[5])) {
        return h0;
    }
    const int64_t sx = node->offset_x / kFixed;
    const int64_t sz = node->offset_z / kFixed;
    const int64_t ax = p[0] + sx, az = p[1] + sz, bx = p[2] + sx, bz = p[3] + sz, cx = p[4] + sx, cz = p[5] + sz;
    // The line through the point along a–b meets the line c–b at c + t (b − c).
    const int64_t ux = bx - ax, uz = bz - az, vx = bx - cx, vz = bz - cz;
    const int64_t den = vx * uz - vz * ux;
    // A slope whose b and c share their x (or whose three points lie on one line) has no rise to measure:
    // it is flat at its c end.
    if (vx == 0 || den == 0) return h0;
    const int64_t num = (x - cx) * uz - (z - cz) * ux;
    // With c (0, 0), b (100, 0), a (100, 50) and heights 0 and 40, the point (25, 30) gives den
    // -5000 and num -1250, so along is 25 and the height 40 * 25 / 100 = 10.
    const int64_t along = num * vx / den;  // intersection x − c.x
    const int64_t h = along == vx ? h1 : h0 + (int64_t{h1} - h0) * along / vx;
    // Points beyond either end take that end's height instead of continuing the incline.
    return static_cast<int32_t>(std::clamp<int64_t>(h, std::min(h0, h1), std::max(h0, h1)));
}

int32_t field_collision_slide_angle(const FieldNodeDef *def, int32_t edge, int32_t move_angle, int32_t best) {
    // A block is final: no later edge can reopen the slide.
    if (best == FIELD_SLIDE_BLOCKED) return FIELD_SLIDE_BLOCKED;
    int32_t line = 0;
    if (edge == FIELD_EDGE_MAP_SIDE) {
        line = kQuarterTurn;
    } else if (edge != FIELD_EDGE_HORIZONTAL) {
        int32_t ends[4];
        // An edge that cannot be looked up leaves the direction found so far unchanged.
        if (def == nullptr || !field_collision_outline_edge(def, edge, ends)) return best;
        const int32_t dx = ends[2] - ends[0];
        const int32_t dz = ends[3] - ends[1];
        line = dx == 0 ? kQuarterTurn : ratan2(dz, dx) & kLineAngleMask;
    }
    const int32_t forward = wrap_turn(line - move_angle);
    const int32_t backward = wrap_turn(line + kHalfTurn - move_angle);
    if (std::abs(forward) == std::abs(backward)) return FIELD_SLIDE_BLOCKED;  // square to the edge
    // Of the edge's two directions the one nearer to the move wins. For a move at 300 and a line
    // at 1024 the turns are 724 and -1324, so the slide goes to 1024.
    const int32_t direction = (std::abs(forward) < std::abs(backward) ? line : line + kHalfTurn) & kAngleMask;
    if (best == FIELD_SLIDE_NONE) return direction;
    const int32_t a = wrap_turn(direction - move_angle);
    const int32_t b = wrap_turn(best - move_angle);
    // Two edges turning the mover to opposite sides form a corner without a way out.
    if ((a < 0 && b > 0) || (a > 0 && b < 0)) return FIELD_SLIDE_BLOCKED;
    // When both turn the same way, the larger turn is kept, because the smaller would run into the
    // other edge.
    if (std::abs(b) > std::abs(a)) return best;
    return std::abs(a) > kLargestSlideTurn ? FIELD_SLIDE_BLOCKED : direction;
}

int32_t field_collision_resolve_move(FieldCollisionMover *mover) {
    FieldCollisionMover &m = *mover;
    FieldScene *scene = field_scene();
    const bool has_nodes = scene != nullptr && scene->node_count > 0;
    // Must precede the floor judgement, which only ever replaces this value by a higher floor or a
    // stacked slope.
    m.resolved_height = 0;
    // A footprint of no size has no sub-steps to take: the mover stays.
    if (m.footprint_width == 0 || (m.mode & FieldCollisionMover::kFootprintDepthMask) == 0) return FIELD_COLLISION_STAYED;
    // The feet are taken after the wanted height change and the head before it. Both are fixed
    // before a carrier alters move_height.
    const int32_t feet = units(-(int64_t{m.height} + m.move_height));
    const int32_t head = units(-int64_t{m.height}) + m.height_bias;
    int32_t result = 0;

    FieldNode *standing = nullptr;
    if (has_nodes) {
        if (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m.collision_node)) == FieldCollisionMover::kSearchNode) {
            m.collision_node = search_standing_node(scene, m, head, feet + m.height_bias);
        }
        standing = real_node(m.collision_node);
        if (standing != nullptr && !standing->active) standing = nullptr;
        // Slowing comes before carrying, so the carrier's own motion is passed on in full.
        if (standing != nullptr) result |= standing_node_effects(m, *standing);
        result |= carry(scene, m, standing);
    }

    // Checked after carrying, so a mover standing still on a moving node goes through the full
    // resolution. The early returns drop the result bits gathered so far.
    if (m.move_x == 0 && m.move_height == 0 && m.move_z == 0) {
        if (!has_nodes || m.height == 0) return 0;
        // A still mover above the ground without this flag falls through, and a move of zero
        // length settles it on a floor.
        if (m.flags & FieldCollisionMover::kRestsOnOwnNodeBit) {
            if (standing != nullptr) keep_resting_height(scene, m, *standing);
            return 0;
        }
    }

    MoveResolver resolver(scene, m, feet, head);
    result |= resolver.move();

    // The floor and the ceiling under the final centre, from the last touch list.
    m.collision_node = nullptr;
    const int32_t cx = units(m.x);
    const int32_t cz = units(m.z);
    FloorJudge floor(scene != nullptr ? scene->sweep_node : nullptr, m, head, false);
    for (FieldNode *n : s_touches) floor.offer(*n, cx, cz, centre_inside(*n, cx, cz));
    m.collision_node = floor.chosen();

    if (airborne(m)) {
        if (floor.ceiling() < feet + m.height_bias) {
            // Puts the head exactly at the ceiling: with a body of 50 and a ceiling at 80, the
            // height becomes -30 * 256, so the feet are at 30.
            m.height = (m.height_bias - floor.ceiling()) * kFixed;
            result |= FIELD_COLLISION_CEILING;
        } else if (floor.height() < feet) {
            // Still above the floor, so the mover keeps its full-precision height change.
            m.height += m.move_height;
        } else {
            m.height = -floor.value();
            result |= FIELD_COLLISION_LANDED;
        }
    } else if (feet != floor.height() || floor.value() != 0) {
        // A walking mover is set on the floor in the same call, upward or downward; only one
        // already on the ground at 0 is left alone.
        m.height = -floor.value();
        result |= FIELD_COLLISION_GROUNDED;
    }

    // Two null nodes also count as equal, so a mover on bare ground gets the flag too. A later
    // still call uses it to skip the whole resolution.
    if (floor.resolved_node() == m.collision_node) {
        m.flags |= FieldCollisionMover::kRestsOnOwnNodeBit;
    } else {
        m.flags &= ~(FieldCollisionMover::kRestsOnOwnNodeBit | FieldCollisionMover::kUpperFlagsMask);
    }
    return result;
}
