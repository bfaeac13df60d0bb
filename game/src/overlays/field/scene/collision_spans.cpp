// The collision spans: each node's outline drawn edge by edge into crossings per row, paired into spans; the
// floor levels of the map and, for each, the bit rows of tiles wholly or partly inside an obstacle.
#include "game/src/overlays/field/scene/collision_spans.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/field/field_run.h"
#include "src/field/map_decoder.h"

namespace {

constexpr int32_t kMostLevels = 10;
// Room for candidate heights, twice kMostLevels, because slopes can drop candidates before the
// limit of ten is checked.
constexpr int32_t kLevelEntries = 20;
constexpr uint32_t kMostGridNodes = 50;
constexpr size_t kMostRanges = 128;
constexpr int32_t kFineTileLimit = 16384;
// The set_bits calls in field_collision_rasterize_groups write this border as a literal 2, so the
// two have to change together.
constexpr int32_t kBorderTiles = 2;
constexpr uint8_t kMarkFloor = 1;
constexpr uint8_t kMarkSlopeEnd = 2;
// The two marks are bits: kMarkFloor | kMarkSlopeEnd gives this value once a height has been seen
// in both roles.
constexpr uint8_t kMarkBoth = 3;

enum Direction : int32_t { kNone = 0, kUp = 1, kLevel = 2, kDown = 3 };

struct Point {
    int32_t x;
    int32_t z;
    bool open;
};

// The inclusive cells one edge covers in one row. `left` and `right` name the edge that supplied
// each end, and they can differ once another edge has widened the crossing.
struct Crossing {
    int32_t min_x;
    int32_t max_x;
    uint8_t left;
    uint8_t right;
};

struct Range {
    int32_t a;
    int32_t b;
};

// The scratch of one node: two crossings a slot in each row.
std::vector<Crossing> s_crossings;
// Both vectors are shared by every NodeRaster and refilled by its constructor, so only the newest
// raster is valid.
std::vector<uint8_t> s_counts;

uint8_t *workspace_end() { return kesh_native_arena_place(kFieldWorkspaceAddress); }

// Hands out 4-byte aligned storage and moves the cursor past it, also rounded up to 4: a request
// for 6 bytes advances it by 8. `start > end` is tested first because the subtraction after it
// would otherwise wrap to a huge size.
uint8_t *carve(uint8_t **cursor, size_t bytes) {
    const uintptr_t at = (reinterpret_cast<uintptr_t>(*cursor) + 3) & ~uintptr_t{3};
    auto *start = reinterpret_cast<uint8_t *>(at);
    uint8_t *end = workspace_end();
    if (start > end || bytes > static_cast<size_t>(end - start)) {
        kesh_native_field_fail("the map's collision spans don't fit below the field workspace");
    }
    *cursor = start + ((bytes + 3) & ~size_t{3});
    return start;
}

// The shift binds tighter than the mask, so this reads as (flags >> kSlotsShift) & kSlotsMask.
int32_t slots_of(const FieldNode &node) { return node.def->flags >> FieldNodeFlags::kSlotsShift & FieldNodeFlags::kSlotsMask; }

// row_end is inclusive: rows 3 to 7 make 5. A reversed range counts as no rows rather than a
// negative number.
int32_t rows_of(const FieldNode &node) { return std::max(0, node.row_end - node.row_start + 1); }

// The outline's points in order, every run's points with the run's open mark.
std::vector<Point> outline_of(const FieldNodeDef *def) {
    std::vector<Point> points;
    // The run list has no stored length; a run whose masked count is zero ends it, whatever its
    // other bits say.
    for (const FieldNodeRun *run = def->runs; (run->count & FieldNodeRun::kCountMask) != 0; ++run) {
        const uint32_t n = run->count & FieldNodeRun::kCountMask;
        const bool open = (run->count & ~FieldNodeRun::kCountMask) != 0;
        for (uint32_t k = 0; k < n; ++k) {
            Point p{0, 0, open};
            // One unreadable point discards the whole outline. The node then keeps its storage but
            // gets only empty spans, since no edge is drawn.
            if (!field_collision_point(uint32_t{run->first} + k, &p.x, &p.z)) return {};
            points.push_back(p);
        }
    }
    return points;
}

// Collects the crossings of one node's edges and turns them into spans. Edges must be added in
// outline order, because the widen methods act on the crossing most recently added to a row; store
// comes last, as it sorts the rows and loses that order.
class NodeRaster {
public:
    NodeRaster(const FieldNode &node, int32_t rows, int32_t slots) : row_start_(node.row_start), rows_(rows), slots_(slots) {
        s_crossings.assign(static_cast<size_t>(rows) * 2 * slots, Crossing{});
        s_counts.assign(static_cast<size_t>(rows), 0);
    }

    // The row's crossings, or null for a row outside the node.
    Crossing *row(int32_t z, int32_t *count) {
        const int32_t r = z - row_start_;
        // `count` stays untouched here, which is why callers set it to 0 beforehand.
        if (r < 0 || r >= rows_) return nullptr;
        *count = s_counts[r];
        return &s_crossings[static_cast<size_t>(r) * 2 * slots_];
    }
    bool empty(int32_t z) {
        int32_t n = 0;
        return row(z, &n) == nullptr || n == 0;
    }
    // A row records at most two crossings a slot; further ones are dropped.
    void add(int32_t z, int32_t min_x, int32_t max_x, uint8_t left, uint8_t right) {
        int32_t n = 0;
        Crossing *c = row(z, &n);
        if (c == nullptr || n >= 2 * slots_) return;
        c[n] = {min_x, max_x, left, right};
        s_counts[z - row_start_] = static_cast<uint8_t>(n + 1);
    }
    // The row's last crossing, or null when it has none.
    Crossing *last(int32_t z) {
        int32_t n = 0;
        Crossing *c = row(z, &n);
        return c == nullptr || n == 0 ? nullptr : &c[n - 1];
    }
    // A merge row widens its last crossing to `first` and `raise_to` (a new crossing [first, last_x] when the
    // row has none yet).
    void widen(int32_t z, int32_t first, int32_t last_x, int32_t raise_to, uint8_t flag) {
        Crossing *c = last(z);
        if (c == nullptr) {
            add(z, first, last_x, flag, flag);
            return;
        }
        // Strict comparisons: an end that is only equalled keeps the flag of the edge that set it
        // first. Widening [5, 5] to 3 and 5 gives [3, 5] with a new left flag and the old right
        // one.
        if (first < c->min_x) c->min_x = first, c->left = flag;
        if (raise_to > c->max_x) c->max_x = raise_to, c->right = flag;
    }
    void widen_level(int32_t z, int32_t x, int32_t end, uint8_t flag) {
        Crossing *c = last(z);
        if (c == nullptr) {
            add(z, x, end, flag, flag);
            return;
        }
        // Unlike in widen, a tie goes to the new edge, so a level edge that merely reaches an
        // existing end still puts its flag there.
        if (x <= c->min_x) c->min_x = x, c->left = flag;
        if (end >= c->max_x) c->max_x = end, c->right = flag;
    }

    // Sorts each row's crossings by min_x and pairs them first with second, third with fourth. The
    // limit of two crossings a slot in add keeps the number of spans within slots_; an odd count
    // of 3 fills two spans.
    void store(FieldCollisionSpan *spans, FieldCollisionRasterSpanFlags *flags) {
        for (int32_t r = 0; r < rows_; ++r) {
            Crossing *c = &s_crossings[static_cast<size_t>(r) * 2 * slots_];
            const int32_t n = s_counts[r];
            for (int32_t p = 0; p < n; ++p) {
                for (int32_t j = n - 1; j > p; --j) {
                    if (c[j].min_x < c[p].min_x) std::swap(c[j], c[p]);
                }
            }
            FieldCollisionSpan *row_spans = spans + static_cast<size_t>(r) * slots_;
            FieldCollisionRasterSpanFlags *row_flags = flags + static_cast<size_t>(r) * slots_;
            int32_t k = 0;
            for (; 2 * k < n; ++k) {
                const Crossing &a = c[2 * k];
                // An unpaired last crossing is a span by itself.
                if (2 * k + 1 < n && a.max_x < c[2 * k + 1].max_x) {
                    const Crossing &b = c[2 * k + 1];
                    row_spans[k] = {static_cast<int16_t>(a.min_x), static_cast<int16_t>(b.max_x)};
                    row_flags[k] = {a.left, b.right};
                } else {
                    row_spans[k] = {static_cast<int16_t>(a.min_x), static_cast<int16_t>(a.max_x)};
                    row_flags[k] = {a.left, a.right};
                }
            }
            for (; k < slots_; ++k) {
                row_spans[k] = {FieldCollisionSpan::kEmptyMin, FieldCollisionSpan::kEmptyMax};
                row_flags[k] = {FieldCollisionRasterSpanFlags::kEmpty, FieldCollisionRasterSpanFlags::kEmpty};
            }
        }
    }

private:
    int32_t row_start_;
    int32_t rows_;
    int32_t slots_;
};

Direction direction_of(const Point &p, const Point &q) { return q.z > p.z ? kDown : q.z < p.z ? kUp : kLevel; }

// Draws the node's closed outline into one span list a row. A corner's row is visited by two
// edges: where the outline passes straight through, the second edge widens the first one's
// crossing, and where it turns back, both crossings stay. This keeps entries and exits paired in
// store.
void rasterize_node(FieldNode &node, uint8_t **cursor) {
    const int32_t rows = rows_of(node);
    const int32_t slots = slots_of(node);
    const size_t cells = static_cast<size_t>(rows) * slots;
    // One block holds all spans and then all flags, both indexed by row * slots + slot. It is
    // carved even for zero cells, so both pointers are set.
    uint8_t *storage = carve(cursor, cells * (sizeof(FieldCollisionSpan) + sizeof(FieldCollisionRasterSpanFlags)));
    node.spans = storage;
    node.span_flags = storage + cells * sizeof(FieldCollisionSpan);
    if (cells == 0) return;
    NodeRaster raster(node, rows, slots);
    const std::vector<Point> points = outline_of(node.def);
    const size_t edges = points.size();
    // The direction of the first edge that changes row, needed in advance because the closing edge
    // has to know whether it runs on into that edge. The loop leaves out the closing edge: if all
    // the others are level, it is level too.
    Direction first_sloped = kNone;
    for (size_t e = 0; e + 1 < edges; ++e) {
        if (points[e].z != points[e + 1].z) {
            first_sloped = direction_of(points[e], points[e + 1]);
            break;
        }
    }
    const bool all_level = first_sloped == kNone;
    Direction previous = kNone;
    for (size_t e = 0; e < edges; ++e) {
        const bool closing = e + 1 == edges;
        const Point &p = points[e];
        // The last point connects back to the first, so a one-point outline still yields one edge,
        // from the point to itself.
        const Point &q = points[closing ? 0 : e + 1];
        // The flag names the edge by its index, cut to kEdgeMask, and marks it open only when both
        // of its points are open.
        const uint8_t flag = static_cast<uint8_t>((e & FieldCollisionRasterSpanFlags::kEdgeMask) |
                                                  (p.open && q.open ? FieldCollisionRasterSpanFlags::kOpenBit : 0));
        const Direction dir = direction_of(p, q);
        // Edges are drawn in order of increasing x whatever their outline direction, so dx is
        // never negative and `step` carries the sign of z. `dir` still comes from p and q, because
        // merging depends on the outline's order.
        const Point &left = q.x < p.x ? q : p;
        const Point &right = q.x < p.x ? p : q;
        const int32_t dx = right.x - left.x;
        const int32_t dz = right.z - left.z;
        const int32_t adz = std::abs(dz);
        const int32_t step = dz < 0 ? -1 : 1;
        // The start row merges when this edge continues the last direction or follows a level edge
        // that opened its row. Two downward edges meeting at a corner would otherwise leave two
        // crossings there where the rows above and below have one.
        const bool merge_p = e > 0 && (previous == kLevel || previous == dir);
        // Only the closing edge can run into a corner that is already drawn, the first point's, so
        // only it checks its end row.
        const bool merge_q = closing && dir == first_sloped;
        auto merge_row = [&](int32_t z) { return (merge_p && z == p.z) || (merge_q && z == q.z); };
        if (dz == 0) {
            const uint8_t level_flag = flag | FieldCollisionRasterSpanFlags::kHorizontalEdge;
            if (closing) {
                if (all_level) {
                    // In a flat outline the closing edge adds just its left cell. The other edges'
                    // crossing already reaches at least that far both ways, so store absorbs it; a
                    // one-point outline gets its only cell here.
                    raster.add(p.z, left.x, left.x, level_flag, level_flag);
                } else {
                    raster.widen_level(p.z, left.x, left.x + dx, level_flag);
                }
            } else if (raster.empty(p.z)) {
                // `previous` becomes kLevel only when this edge opened the row. In the other case
                // it keeps the direction from before the level edge, so the next sloped edge can
                // tell passing through from turning back. For the rectangle (0,0), (10,0), (10,5),
                // (0,5), the left side goes up after the right went down, so it adds its own
                // crossing in row 5 and every row ends as 0 to 10.
                raster.add(p.z, left.x, left.x + dx, level_flag, level_flag);
                previous = kLevel;
            } else {
                raster.widen_level(p.z, left.x, left.x + dx, level_flag);
            }
            continue;
        }
        // Shallow edges cover several cells a row and go in as whole runs, so that one edge makes
        // one crossing a row. Adding cell by cell would use up the row's slots and break the
        // pairing.
        if (dx > adz) {
            // Runs of cells a row, each cell in its nearest row (a tie to the farther one).
            int32_t run_row = left.z;
            int32_t run_first = left.x;
            for (int32_t i = 0; i <= dx; ++i) {
                // Rounds adz * i / dx to the nearest row in 64-bit arithmetic. With dx 4 and adz 2
                // the rows are 0, 1, 1, 2, 2, giving runs of one, two and two cells.
                const int32_t z = left.z + step * static_cast<int32_t>((2LL * adz * i + dx) / (2LL * dx));
                // A run ends at the edge's last cell or where the next cell rounds into another
                // row.
                const bool ends = i == dx || left.z + step * static_cast<int32_t>((2LL * adz * (i + 1) + dx) / (2LL * dx)) != z;
                if (i == 0 || z != run_row) run_row = z, run_first = left.x + i;
                if (!ends) continue;
                const int32_t run_last = left.x + i;
                if (merge_row(z)) {
                    raster.widen(z, run_first, run_last, run_last + 1, flag);
                } else {
                    raster.add(z, run_first, run_last, flag, flag);
                }
            }
        } else {
            // Steep and exactly diagonal edges have one cell a row, with x rounded to the nearest.
            // adz is at least 1 here, since level edges have already left the loop body. With dx 1
            // and adz 2 the offsets are 0, 1, 1.
            for (int32_t i = 0; i <= adz; ++i) {
                const int32_t z = left.z + step * i;
                const int32_t x = left.x + static_cast<int32_t>((2LL * dx * i + adz) / (2LL * adz));
                if (merge_row(z)) {
                    raster.widen(z, x, x, x, flag);
                } else {
                    raster.add(z, x, x, flag, flag);
                }
            }
        }
        previous = dir;
    }
    raster.store(static_cast<FieldCollisionSpan *>(node.spans), static_cast<FieldCollisionRasterSpanFlags *>(node.span_flags));
}

// Tells whether the node blocks someone standing at height h. Its top is exclusive, so a node with
// height0 16 blocks level 15 but not level 16. A slope counts up to its lower end only, and a
// solid node has no top.
bool obstacle_at(const FieldNode &node, int32_t h) {
    const FieldNodeDef &def = *node.def;
    const int32_t top = (def.flags & FieldNodeFlags::kKindMask) == FieldNodeFlags::kKindSlope ? std::min(def.height0, def.height1) : def.height0;
    return def.id_min <= h && ((def.flags & FieldNodeFlags::kSolidBit) || h < top);
}

// Ranges hold whole cells, so neighbours count as touching: [1, 3] and [4, 6] merge into [1, 6].
bool touch(const Range &x, const Range &y) { return x.a <= y.b + 1 && y.a <= x.b + 1; }

// Merges until no two ranges overlap or touch; sorted by start.
void normalise(std::vector<Range> &list) {
    std::sort(list.begin(), list.end(), [](const Range &x, const Range &y) { return x.a < y.a; });
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (out > 0 && touch(list[out - 1], list[i])) {
            list[out - 1].b = std::max(list[out - 1].b, list[i].b);
        } else {
            list[out++] = list[i];
        }
    }
    list.resize(out);
}

// Both lists must be sorted and disjoint, as normalise leaves them. The range that ends first is
// dropped at each step, since nothing later can meet it: {[0, 5], [8, 12]} with {[3, 9]} gives [3,
// 5] and [8, 9].
std::vector<Range> intersect(const std::vector<Range> &x, const std::vector<Range> &y) {
    std::vector<Range> out;
    for (size_t i = 0, j = 0; i < x.size() && j < y.size();) {
        const int32_t a = std::max(x[i].a, y[j].a);
        const int32_t b = std::min(x[i].b, y[j].b);
        if (a <= b) out.push_back({a, b});
        if (x[i].b < y[j].b) ++i; else ++j;
    }
    return out;
}

// Words lie in pairs for 32 columns: `which` 0 takes tiles wholly covered, 1 tiles partly or
// wholly covered. Column 35 is bit 3 of word 2 or 3. Clamping allows ranges beyond the map, and a
// range with last below first sets nothing.
void set_bits(uint32_t *words, int32_t first, int32_t last, int32_t which, int32_t cols) {
    first = std::max(first, 0);
    last = std::min(last, cols - 1);
    for (int32_t c = first; c <= last; ++c) words[2 * (c >> 5) + which] |= 1u << (c & 31);
}

// The count field then holds the reason instead of a number of levels. The null group_work makes
// later calls of field_collision_rasterize_groups return at once.
void fail_groups(FieldScene *scene, FieldGroupFailure why) {
    scene->group_work = nullptr;
    scene->group_count = why;
}

}  // namespace

// Fills the bit rows of every level, or with `clip` only the bands and levels that node can
// affect. The clip only selects what to redraw; the contents come from all active nodes, so
// redrawing with a node that has become inactive erases it. It carves nothing and relies on spans
// and group storage already being in place.
void field_collision_rasterize_groups(uint8_t **, const FieldNode *clip) {
    FieldScene *scene = field_scene();
    if (scene->group_work == nullptr) return;
    std::vector<const FieldNode *> nodes;
    for (uint32_t i = 0; i < scene->node_count; ++i) {
        if (!scene->nodes[i].active) continue;
        if (nodes.size() == kMostGridNodes) return fail_groups(scene, FIELD_GROUPS_TOO_MANY_NODES);
        nodes.push_back(&scene->nodes[i]);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const FieldNode *x, const FieldNode *y) { return x->row_start < y->row_start; });
    const int32_t ts = scene->tile_size;
    const int32_t shift = ts == 8 ? 3 : 2;
    const int32_t cols = scene->tile_cols;
    // The bit rows leave out the border rows at top and bottom, so band 0 is tile row 2. The
    // border columns are included.
    const int32_t bands = scene->tile_rows - 2 * kBorderTiles;
    const int32_t words_a_row = (cols + 31) >> 5;
    int32_t first_band = 0;
    int32_t last_band = bands - 1;
    if (clip != nullptr) {
        // A band is 2 * ts map rows deep, since tiles are twice as deep as wide. With ts 4, a clip
        // on rows 10 to 20 redraws bands 1 and 2.
        first_band = std::max<int32_t>(clip->row_start, 0) / (2 * ts);
        last_band = std::min(last_band, clip->row_end / (2 * ts));
    }
    std::vector<Range> row_list;
    for (int32_t l = 0; l < scene->group_count; ++l) {
        const int32_t h = scene->group_ids[l];
        if (clip != nullptr && !obstacle_at(*clip, h)) continue;
        uint32_t *level = static_cast<uint32_t *>(scene->group_work) + static_cast<size_t>(l) * scene->group_stride;
        for (int32_t band = first_band; band <= last_band; ++band) {
            uint32_t *words = level + static_cast<size_t>(band) * 2 * words_a_row;
            // The band is cleared and rebuilt from all nodes because bits are only ever set; a
            // node that has gone could not be taken out singly.
            std::memset(words, 0, sizeof(uint32_t) * 2 * words_a_row);
            for (int32_t which = 0; which < 2; ++which) {
                // The two border columns on each side count as wholly covered at every level.
                set_bits(words, 0, 1, which, cols);
                set_bits(words, cols - 2, cols - 1, which, cols);
            }
            std::vector<Range> inter;
            std::vector<Range> uni;
            for (int32_t z = band * 2 * ts; z < (band + 1) * 2 * ts; ++z) {
                row_list.clear();
                for (const FieldNode *node : nodes) {
                    if (z < node->row_start || z > node->row_end || !obstacle_at(*node, h)) continue;
                    const int32_t slots = slots_of(*node);
                    const auto *spans = static_cast<const FieldCollisionSpan *>(node->spans) +
                                        static_cast<size_t>(z - node->row_start) * slots;
                    for (int32_t k = 0; k < slots; ++k) {
                        if (spans[k].max_x < spans[k].min_x) continue;
                        const Range span{spans[k].min_x, spans[k].max_x};
                        // Only the first touching range absorbs the span, which may leave ranges
                        // that now touch one another; normalise joins those before the row is
                        // used.
                        auto joined = std::find_if(row_list.begin(), row_list.end(), [&](const Range &r) { return touch(r, span); });
                        if (joined != row_list.end()) {
                            joined->a = std::min(joined->a, span.a);
                            joined->b = std::max(joined->b, span.b);
                        } else {
                            row_list.push_back(span);
                            if (row_list.size() > kMostRanges) return fail_groups(scene, FIELD_GROUPS_ROW_RANGES);
                        }
                    }
                }
                normalise(row_list);
                // The band's first row seeds the intersection; starting from the empty list would
                // keep it empty. A later row without obstacles empties it for good, so no tile of
                // that band is wholly covered.
                inter = z == band * 2 * ts ? row_list : intersect(inter, row_list);
                if (inter.size() > kMostRanges) return fail_groups(scene, FIELD_GROUPS_INTERSECTION_RANGES);
                uni.insert(uni.end(), row_list.begin(), row_list.end());
                normalise(uni);
                if (uni.size() > kMostRanges) return fail_groups(scene, FIELD_GROUPS_UNION_RANGES);
            }
            // The first line rounds inward to tiles entirely inside the range, the second outward
            // to tiles it touches. With ts 4, range 3 to 12 gives columns 3 to 4 wholly covered
            // and 2 to 5 touched, border included. Range 5 to 6 contains no whole tile: it gives 4
            // to 2, which sets nothing.
            for (const Range &r : inter) set_bits(words, ((r.a + ts - 1) >> shift) + 2, ((r.b + 1) >> shift) + 1, 0, cols);
            for (const Range &r : uni) set_bits(words, (r.a >> shift) + 2, (r.b >> shift) + 2, 1, cols);
        }
    }
}

// Finds the heights that count as floor levels, picks the tile size, carves the tile planes and
// bit rows and fills the latter. The nodes' spans must exist by then, because the last call reads
// them.
void field_collision_collect_groups(uint8_t **cursor) {
    FieldScene *scene = field_scene();
    if (scene->node_count == 0) return fail_groups(scene, FIELD_GROUPS_NO_NODES);
    struct Entry {
        int32_t height;
        uint8_t kinds;
    };
    // A fixed list: a field stop while carving leaves nothing to free.
    std::array<Entry, kLevelEntries> entries{};
    int32_t count = 0;
    bool overflow = false;
    // `mark` is added to a height already listed, while `new_mark` starts a new entry; they differ
    // only for a slope whose height1 is 0.
    auto add = [&](int32_t height, uint8_t mark, uint8_t new_mark) {
        for (int32_t e = count - 1; e >= 0; --e) {
            if (entries[e].height == height) {
                entries[e].kinds |= mark;
                return;
            }
        }
        if (count == kLevelEntries) {
            overflow = true;
            return;
        }
        entries[count++] = {height, new_mark};
    };
    bool slopes = false;
    for (uint32_t i = 0; i < scene->node_count; ++i) {
        const FieldNode &node = scene->nodes[i];
        if (!node.active || (node.def->flags & FieldNodeFlags::kSolidBit)) continue;
        const int32_t kind = node.def->flags & FieldNodeFlags::kKindMask;
        if (kind == FieldNodeFlags::kKindFlat) {
            add(node.def->height0, kMarkFloor, kMarkFloor);
        } else if (kind == FieldNodeFlags::kKindSlope) {
            slopes = true;
            add(node.def->height0, kMarkFloor, kMarkFloor);
            // Height 0 starts with both marks, so a slope with height1 there keeps that level even
            // if no floor lies at it.
            add(node.def->height1, kMarkSlopeEnd, node.def->height1 == 0 ? kMarkBoth : kMarkSlopeEnd);
        }
    }
    // With any slope present, only heights that are some slope's height1 and also a floor height
    // remain, apart from the 0 case above. A flat node at 16 and a slope from height0 0 to height1
    // 16 leave just level 16.
    if (slopes) {
        count = static_cast<int32_t>(std::remove_if(entries.begin(), entries.begin() + count,
                                                    [](const Entry &e) { return e.kinds != kMarkBoth; }) -
                                     entries.begin());
    }
    // There is at least one level from here on, even if the nodes gave none or the slopes removed
    // them all.
    if (count == 0) entries[count++] = {0, kMarkFloor};
    // A list that ran past its entries has more than ten levels whichever the slopes keep.
    if (overflow || count > kMostLevels) return fail_groups(scene, FIELD_GROUPS_TOO_MANY_LEVELS);
    const int32_t levels = count;
    std::sort(entries.begin(), entries.begin() + count, [](const Entry &x, const Entry &y) { return x.height < y.height; });
    for (int32_t l = 0; l < levels; ++l) {
        scene->group_ids[l] = static_cast<int16_t>(entries[l].height);
        scene->group_counters[l] = 0;
    }
    scene->group_count = levels;
    const int32_t w = scene->header->width;
    const int32_t d = scene->header->depth;
    // Tiles 4 wide and 8 deep are used while all levels together need at most 16384 of them,
    // borders not counted; beyond that they are 8 by 16. A 512 by 512 map has 128 * 64 = 8192 fine
    // tiles, so two levels just fit and three switch to coarse.
    const bool fine = levels * ((w + 3) >> 2) * ((d + 7) >> 3) <= kFineTileLimit;
    scene->tile_size = fine ? 4 : 8;
    const int32_t columns = fine ? (w + 3) >> 2 : (w + 7) >> 3;
    const int32_t rows = fine ? (d + 7) >> 3 : (d + 15) >> 4;
    scene->tile_cols = columns + 2 * kBorderTiles;
    scene->tile_rows = rows + 2 * kBorderTiles;
    scene->group_tile_count = scene->tile_cols * scene->tile_rows;
    // Counted in 32-bit words a level: two words for every 32 columns. columns + 35 is tile_cols +
    // 31, so this has to match words_a_row in field_collision_rasterize_groups. 128 columns and 64
    // rows give 2 * 64 * 5 = 640.
    scene->group_stride = 2 * rows * ((columns + 35) >> 5);
    const size_t tile_bytes = static_cast<size_t>(scene->group_tile_count) * levels;
    scene->group_tiles = carve(cursor, tile_bytes);
    std::memset(scene->group_tiles, 0, tile_bytes);
    const size_t work_bytes = static_cast<size_t>(scene->group_stride) * levels * 4;
    scene->group_work = carve(cursor, work_bytes);
    std::memset(scene->group_work, 0, work_bytes);
    scene->group_work_end = static_cast<uint8_t *>(scene->group_work) + work_bytes;
    field_collision_rasterize_groups(cursor, nullptr);
}

// Builds everything above the workspace's current top: first every node's spans, then the groups
// that read them. Inactive nodes get spans too, so one can become active later and be drawn
// without new storage. The top moves up on each call, so a repeat carves fresh storage unless the
// top was set back.
void field_collision_rebuild_spans() {
    FieldScene *scene = field_scene();
    auto *cursor = static_cast<uint8_t *>(field_workspace().top);
    for (uint32_t i = 0; i < scene->node_count; ++i) rasterize_node(scene->nodes[i], &cursor);
    field_collision_collect_groups(&cursor);
    field_workspace().top = cursor;
}

// Reads a point as two little-endian 16-bit values, so coordinates are never negative. On false, x
// and z are left as they were.
bool field_collision_point(uint32_t index, int32_t *x, int32_t *z) {
    // The points lie in the file as it was read: read by bytes, whatever their alignment.
    const auto *table = reinterpret_cast<const uint8_t *>(kesh_native_field_map_header.points);
    const uint8_t *end = kesh_native_arena_place(kFieldMapBufferAddress) + kFieldMapBufferBytes;
    // The table must start inside the map buffer and the point's four bytes must end within it:
    // index 3 needs 16 bytes. The 64-bit sum keeps a huge index from wrapping round to a small
    // offset.
    if (table == nullptr || table < kesh_native_arena_place(kFieldMapBufferAddress) || table > end ||
        (uint64_t{index} + 1) * 4 > static_cast<uint64_t>(end - table)) {
        return false;
    }
    *x = kesh::le::read_u16(table + 4 * uint64_t{index});
    *z = kesh::le::read_u16(table + 4 * uint64_t{index} + 2);
    return true;
}

// Gives the ends of edge number `edge`, counted like the edge index in rasterize_node, with runs
// joined end to end. With four points, edge 1 is points 1 to 2 and edge 3 is points 3 to 0. A
// negative edge is taken as 0, and one past the end as the closing edge. On false, `ends` may be
// partly written.
bool field_collision_outline_edge(const FieldNodeDef *def, int32_t edge, int32_t ends[4]) {
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t points = 0;
    bool found = false;
    for (const FieldNodeRun *run = def->runs; (run->count & FieldNodeRun::kCountMask) != 0; ++run) {
        const uint32_t n = run->count & FieldNodeRun::kCountMask;
        if (points == 0) first = run->first;
        for (uint32_t k = 0; k < n; ++k, ++points) {
            const uint32_t index = uint32_t{run->first} + k;
            // Tested before the counter, so the end point is found on the next pass even when it
            // opens the next run.
            if (found) {
                // The point after the edge's start ends it.
                return field_collision_point(index, &ends[2], &ends[3]);
            }
            if (points == static_cast<uint32_t>(std::max(edge, 0))) {
                if (!field_collision_point(index, &ends[0], &ends[1])) return false;
                found = true;
            }
            last = index;
        }
    }
    if (points == 0) return false;
    // The closing edge, from the last point back to the first.
    return field_collision_point(last, &ends[0], &ends[1]) && field_collision_point(first, &ends[2], &ends[3]);
}

// Walks the header's record list using the low 16 bits of the index. An index past the end gives
// the last record's body, so 9 in a list of three returns the third; null comes back when there is
// no list.
const int16_t *field_header_record_at(uint32_t index) {
    const FieldHeaderRec *record = field_scene()->header->records;
    if (record == nullptr) return nullptr;
    for (uint32_t i = 0; i < (index & 0xFFFF) && record->next != nullptr; ++i) record = record->next;
    return record->body;
}
