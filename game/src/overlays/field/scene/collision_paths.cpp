// The path search: a breadth-first wave over one level's tile plane from the start to the goal line, the
// walk back along falling wave marks, and the straightened route.
#include "game/src/overlays/field/scene/collision_paths.h"

#include <cstring>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_graph.h"

namespace {

// Columns and rows the plane holds before map coordinate 0, so map tile 0 sits at plane column 2,
// row 2. corner_of_tile and tile_of must apply the same offset, or they stop undoing each other.
constexpr int32_t kBorderTiles = 2;
// Room an entry needs in a queue: it adds at most eight.
constexpr int32_t kQueueLimit = kFieldPathQueueEntries - 8;
// Leaves one route slot free behind the last vertex, because the start's corner is appended after
// the vertices before straightening.
constexpr int32_t kMostVertices = kFieldPathQueueEntries - 1;
constexpr uint32_t kAllDirections = 0xFF;

// Shared by all calls, so only one search can run at a time. It holds the wave queues first and,
// after a second clearing, the route.
FieldCollisionPathWork s_work;

// One bit a step, bit (step - 1).
constexpr uint32_t bit_of(FieldCollisionPathStep step) { return 1u << (step - 1); }
constexpr uint32_t kUL = bit_of(FIELD_COLLISION_PATH_STEP_UL), kUP = bit_of(FIELD_COLLISION_PATH_STEP_UP),
                   kUR = bit_of(FIELD_COLLISION_PATH_STEP_UR), kLEFT = bit_of(FIELD_COLLISION_PATH_STEP_LEFT),
                   kRIGHT = bit_of(FIELD_COLLISION_PATH_STEP_RIGHT), kDL = bit_of(FIELD_COLLISION_PATH_STEP_DL),
                   kDOWN = bit_of(FIELD_COLLISION_PATH_STEP_DOWN), kDR = bit_of(FIELD_COLLISION_PATH_STEP_DR);

struct Step {
    FieldCollisionPathStep step;
    int32_t dc, dr;
    // The masks leave out turning back: after UL only UL, UP and LEFT remain (0x0B), after UP
    // everything except the three downward steps (0x1F). They are plain hex, so renumbering the
    // steps breaks them.
    uint32_t next_directions;  // what an entry reached by this step expands
    // For diagonals: the two orthogonal steps, the vertical first.
    FieldCollisionPathStep vertical, horizontal;
    // Added to a diagonal's directions when the orthogonal was not entered from the same tile.
    uint32_t unless_horizontal, unless_vertical;
};

// In the wave's expansion order.
constexpr Step kSteps[8] = {
    {FIELD_COLLISION_PATH_STEP_UP, 0, -1, 0x1F, FIELD_COLLISION_PATH_STEP_NONE, FIELD_COLLISION_PATH_STEP_NONE, 0, 0},
    {FIELD_COLLISION_PATH_STEP_DOWN, 0, 1, 0xF8, FIELD_COLLISION_PATH_STEP_NONE, FIELD_COLLISION_PATH_STEP_NONE, 0, 0},
    {FIELD_COLLISION_PATH_STEP_LEFT, -1, 0, 0x6B, FIELD_COLLISION_PATH_STEP_NONE, FIELD_COLLISION_PATH_STEP_NONE, 0, 0},
    {FIELD_COLLISION_PATH_STEP_RIGHT, 1, 0, 0xD6, FIELD_COLLISION_PATH_STEP_NONE, FIELD_COLLISION_PATH_STEP_NONE, 0, 0},
    {FIELD_COLLISION_PATH_STEP_UL, -1, -1, 0x0B, FIELD_COLLISION_PATH_STEP_UP, FIELD_COLLISION_PATH_STEP_LEFT, kDL, kUR},
    {FIELD_COLLISION_PATH_STEP_UR, 1, -1, 0x16, FIELD_COLLISION_PATH_STEP_UP, FIELD_COLLISION_PATH_STEP_RIGHT, kDR, kUL},
    {FIELD_COLLISION_PATH_STEP_DL, -1, 1, 0x68, FIELD_COLLISION_PATH_STEP_DOWN, FIELD_COLLISION_PATH_STEP_LEFT, kUL, kDR},
    {FIELD_COLLISION_PATH_STEP_DR, 1, 1, 0xD0, FIELD_COLLISION_PATH_STEP_DOWN, FIELD_COLLISION_PATH_STEP_RIGHT, kDL, kUR},
};
// Holds only if the eight steps are numbered 1 to 8 with no gap or repeat, which bit_of relies on.
static_assert((kUP | kDOWN | kLEFT | kRIGHT | kUL | kUR | kDL | kDR) == kAllDirections);

// The walk back's order: the orthogonal steps, then the diagonals with the orthogonals that must both have
// improved on each other before a diagonal may replace a candidate.
struct WalkStep {
    FieldCollisionPathStep step;
    int32_t dc, dr;
    // These are -1 for the orthogonal steps, where walk_back does not look them up. UL names
    // entries 0 and 2, LEFT and UP, so reordering the table means renumbering these too.
    int first, second;  // indices into this table
};
constexpr WalkStep kWalk[8] = {
    {FIELD_COLLISION_PATH_STEP_LEFT, -1, 0, -1, -1}, {FIELD_COLLISION_PATH_STEP_RIGHT, 1, 0, -1, -1},
    {FIELD_COLLISION_PATH_STEP_UP, 0, -1, -1, -1},   {FIELD_COLLISION_PATH_STEP_DOWN, 0, 1, -1, -1},
    {FIELD_COLLISION_PATH_STEP_UL, -1, -1, 0, 2},    {FIELD_COLLISION_PATH_STEP_UR, 1, -1, 1, 2},
    {FIELD_COLLISION_PATH_STEP_DL, -1, 1, 0, 3},     {FIELD_COLLISION_PATH_STEP_DR, 1, 1, 1, 3},
};

struct Point {
    int32_t x, z;
};

struct Search {
    const FieldScene *scene;
    uint8_t *plane;  // the start's level, where the wave runs
    int32_t cols, rows, shift, width, depth, mode;

    bool inside(int32_t col, int32_t row) const { return col >= 0 && row >= 0 && col < cols && row < rows; }
    uint8_t value(int32_t col, int32_t row) const {
        // Outside the plane reads as blocked, so neighbours of an edge tile can be probed without
        // a separate bounds check.
        return inside(col, row) ? plane[static_cast<size_t>(row) * cols + col] : FIELD_TILE_BLOCKED;
    }
    Point corner_of_tile(uint32_t tile) const {
        return {(static_cast<int32_t>(tile % cols) - kBorderTiles) << shift,
                (static_cast<int32_t>(tile / cols) - kBorderTiles) << (shift + 1)};
    }
    // Tiles are twice as deep as they are wide, hence the extra shift for z. With shift 3 and 40
    // columns, point (29, 13) gives column 3 + 2 and row 0 + 2, tile 85. corner_of_tile turns 85
    // into (24, 0), so the offset inside the tile is lost.
    uint32_t tile_of(Point p) const {
        return static_cast<uint32_t>(((p.z >> (shift + 1)) + kBorderTiles) * cols + (p.x >> shift) + kBorderTiles);
    }
    // `from_tile` indexes the plane `on` and must be the tile holding `from`. The footprint is the
    // start's even for lines drawn from the goal, and callers read any nonzero result as a line
    // that got through.
    int32_t trace(uint8_t *on, uint32_t from_tile, Point from, Point to, uint8_t stamp, int32_t trace_mode,
                  uint8_t *stop = nullptr) const {
        FieldCollisionTraceRequest r{};
        r.plane = on;
        r.cols = cols;
        r.rows = rows;
        r.tile_base = on + from_tile;
        r.goal_tile = stop;
        r.start_x = from.x;
        r.start_z = from.z;
        r.end_x = to.x;
        r.end_z = to.z;
        r.footprint_width = width;
        r.footprint_depth = depth;
        r.tile_size = scene->tile_size;
        r.col_shift = shift;
        r.mode = trace_mode;
        r.stamp = stamp;
        return field_collision_trace_line(&r);
    }
    // Tests on the start's plane, also when the line begins at the goal's corner.
    bool clear(Point from, Point to) const { return trace(plane, tile_of(from), from, to, 0, mode) != 0; }
};

// Picks the last level whose id does not exceed the height, which needs group_ids in ascending
// order. With ids 0, 10 and 20, height 15 stops at 20 and returns level 1. Heights below the first
// id give level 0, heights above the last id give the last level.
int32_t level_of(const FieldScene &scene, int32_t y) {
    const int32_t height = y / 256;
    for (int32_t l = 0; l < scene.group_count; ++l) {
        if (scene.group_ids[l] > height) return l > 0 ? l - 1 : 0;
        if (scene.group_ids[l] == height) return l;
    }
    return scene.group_count > 0 ? scene.group_count - 1 : 0;
}

// Both values count because an entry's orthogonal step may just have turned a touching tile into a
// queued one before its diagonals look at that tile.
bool touching(uint8_t v) { return v == FIELD_TILE_TOUCHING || v == FIELD_TILE_TOUCH_QUEUED; }
bool open(uint8_t v) { return v < FIELD_TILE_TOUCH_QUEUED && v != FIELD_TILE_TOUCHING; }

struct Queue {
    FieldCollisionPathWord *entries;
    int32_t count;
};

enum class Wave { Met, NotMet, Overflow };

// Runs the waves from the start tile until one meets the goal line; *met is the goal line's tile it met.
Wave run_waves(const Search &s, uint32_t start_tile, uint32_t *met) {
    // The four queues form a ring indexed by wave number. Wave k reads queue k - 1, puts ordinary
    // steps in queue k for the next wave, and puts steps onto touching tiles in queue k + 2, all
    // modulo 4.
    Queue q[4];
    for (int i = 0; i < 4; ++i) q[i] = {s_work.queues[i], 0};
    q[0].entries[0].raw = start_tile | static_cast<uint64_t>(kAllDirections) << FieldCollisionPathWord::kDirectionsShift;
    q[0].count = 1;
    bool found = false;
    for (int32_t k = 1;; ++k) {
        // All four must be empty, since entries from touching tiles can still be waiting when the
        // current queue has run dry.
        if (q[0].count == 0 && q[1].count == 0 && q[2].count == 0 && q[3].count == 0) return Wave::NotMet;
        // Marks fall by one a wave, so a tile reached earlier holds a higher mark, and climbing
        // the marks leads back to the start.
        const uint8_t m = static_cast<uint8_t>(FIELD_TILE_START - k);
        Queue &cur = q[(k - 1) & 3];
        Queue &next = q[k & 3];
        Queue &waiting = q[(k + 2) & 3];
        waiting.count = 0;
        // Reading from the end takes ordinary entries first. They were appended behind any waiting
        // ones, so once a waiting entry turns up, those before it are waiting as well.
        for (int32_t i = cur.count - 1; i >= 0; --i) {
            // Checked before each entry rather than each push: one entry adds at most eight words
            // over both queues, so the pushes below need no check.
            if (next.count > kQueueLimit || waiting.count > kQueueLimit) return Wave::Overflow;
            const FieldCollisionPathWord entry = cur.entries[i];
            if (entry.waiting()) {
                // This entry and the ones before it wait for a later wave, in their stored order.
                if (waiting.count + i + 1 > kFieldPathQueueEntries) return Wave::Overflow;
                // Clearing the bit makes this the only extra delay. A touching tile queued in wave
                // 1 goes to queue 3, is moved by wave 4 to queue 2, and expands in wave 7, where
                // an ordinary tile would expand in wave 2. Routes along touching tiles therefore
                // cost more.
                for (int32_t j = 0; j <= i; ++j) {
                    waiting.entries[waiting.count++].raw = cur.entries[j].raw & ~FieldCollisionPathWord::kWaitingBit;
                }
                break;
            }
            const uint32_t tile = static_cast<uint32_t>(entry.tile());
            const int32_t col = static_cast<int32_t>(tile % s.cols);
            const int32_t row = static_cast<int32_t>(tile / s.cols);
            const uint32_t dirs = entry.directions();
            const bool via = entry.via_touching();
            // Records the steps this entry has queued so far. The diagonals consult it, which is
            // why kSteps must list the orthogonal steps first.
            uint32_t entered = 0;
            bool acted = false;
            for (const Step &st : kSteps) {
                const uint32_t bit = bit_of(st.step);
                if (!(dirs & bit)) continue;
                const int32_t nc = col + st.dc, nr = row + st.dr;
                if (!s.inside(nc, nr)) continue;
                const uint8_t v = s.value(nc, nr);
                if (st.vertical != FIELD_COLLISION_PATH_STEP_NONE) {
                    const uint8_t a = s.value(col, nr);
                    const uint8_t b = s.value(nc, row);
                    // A diagonal needs both tiles beside it in the same state, both open or both
                    // touching, so the wave does not cut across the corner of a blocked tile.
                    if (!((touching(a) && touching(b)) || (open(a) && open(b))) || a > FIELD_TILE_TOUCH_QUEUED) continue;
                }
                const uint32_t ntile = static_cast<uint32_t>(nr * s.cols + nc);
                if (v == FIELD_TILE_GOAL) {
                    *met = ntile;
                    // The wave still runs to its end, so if it meets several goal tiles, the last
                    // one is reported in `met`.
                    found = true;
                    acted = true;
                    continue;
                }
                // A value of m or more includes tiles marked by this wave or an earlier one, so a
                // tile keeps its first and highest mark.
                if (v >= m || (via && v >= FIELD_TILE_LAST_WAVE)) continue;
                uint32_t next_dirs = st.next_directions;
                if (st.vertical != FIELD_COLLISION_PATH_STEP_NONE) {
                    // For a UL step, if LEFT was not entered from this tile, no sibling entry
                    // covers the ground below the new tile, so DL is added to its directions. If
                    // UP was not entered, UR is added.
                    if (!(entered & bit_of(st.horizontal))) next_dirs |= st.unless_horizontal;
                    if (!(entered & bit_of(st.vertical))) next_dirs |= st.unless_vertical;
                }
                FieldCollisionPathWord word{ntile | static_cast<uint64_t>(next_dirs) << FieldCollisionPathWord::kDirectionsShift};
                uint8_t &slot = s.plane[ntile];
                if (v == FIELD_TILE_TOUCHING) {
                    slot = FIELD_TILE_TOUCH_QUEUED;
                    word.raw |= FieldCollisionPathWord::kViaTouchingBit | FieldCollisionPathWord::kWaitingBit;
                    waiting.entries[waiting.count++] = word;
                } else {
                    slot = m;
                    next.entries[next.count++] = word;
                }
                entered |= bit;
                acted = true;
            }
            // A touching tile gets its mark only when it expands and leads somewhere. The value is
            // one above what its neighbours just received: expanding in wave 7, it gets START - 6
            // beside their START - 7, so walk_back can climb through it.
            if (via && acted) s.plane[tile] = static_cast<uint8_t>(m + 1);
        }
        cur.count = 0;
        if (found) break;
        // The marks are used up here. A lower one would fall outside the range walk_back accepts,
        // so the search gives up even with entries still queued.
        if (m <= FIELD_TILE_LAST_WAVE) return Wave::NotMet;
    }
    // Tiles still queued behind a touching tile are left out of the walk back.
    for (const Queue &queue : q) {
        for (int32_t i = 0; i < queue.count; ++i) {
            if (queue.entries[i].via_touching()) s.plane[queue.entries[i].tile()] = FIELD_TILE_TOUCH_QUEUED;
        }
    }
    return Wave::Met;
}

// Walks from `from` to the start along rising marks, adding the tile before every change of direction.
int32_t walk_back(const Search &s, uint32_t from, int32_t *vertex_count) {
    uint32_t tile = from;
    // Zero lets the first step go to any wave mark, whatever the tile walked from holds itself.
    uint8_t c = 0;
    FieldCollisionPathStep previous = FIELD_COLLISION_PATH_STEP_NONE;
    for (;;) {
        const int32_t col = static_cast<int32_t>(tile % s.cols);
        const int32_t row = static_cast<int32_t>(tile / s.cols);
        int best = -1;
        uint8_t best_value = c;
        bool improved[4] = {};
        for (int i = 0; i < 8; ++i) {
            const WalkStep &w = kWalk[i];
            const uint8_t v = s.value(col + w.dc, row + w.dr);
            // Only strictly higher marks qualify, so the walk cannot loop and ends at the start or
            // at a tile with no higher neighbour.
            if (v < FIELD_TILE_LAST_WAVE || v > FIELD_TILE_START || v <= best_value) continue;
            // With no orthogonal candidate, a diagonal is taken freely. Otherwise both of its
            // orthogonals must have improved in turn: for UL, LEFT beats the current mark and UP
            // beats LEFT.
            if (i >= 4 && best >= 0 && !(improved[w.first] && improved[w.second])) continue;
            best = i;
            best_value = v;
            if (i < 4) improved[i] = true;
        }
        if (best < 0) return FIELD_PATH_NO_WAY_BACK;
        // The first tile is always recorded, because `previous` starts as no step. The start tile
        // is not, and the caller appends the start's corner itself.
        if (kWalk[best].step != previous) {
            if (*vertex_count >= kMostVertices) return FIELD_PATH_OVERFLOW;
            s_work.route.tiles[(*vertex_count)++] = tile;
            previous = kWalk[best].step;
        }
        tile = static_cast<uint32_t>((row + kWalk[best].dr) * s.cols + col + kWalk[best].dc);
        c = best_value;
        if (c == FIELD_TILE_START) break;
    }
    return 0;
}

Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.z + b.z) / 2}; }
// The division truncates, so the result never lies past the true quarter: from 0 to 103 gives 25.
Point quarter(Point from, Point to) { return {from.x + (to.x - from.x) / 4, from.z + (to.z - from.z) / 4}; }

// Eases the route's first bend near the goal: the first kept point moves towards the goal as far as both
// its legs stay clear.
Point smooth_first_bend(const Search &s, Point g, Point p1, Point p2) {
    // First the bend slides from p1 towards p2, trying half, then three quarters, or a quarter if
    // half fails. Then it is pulled towards the goal in the same way. With g (0, 0), p1 (64, 0)
    // and p2 (64, 64) and all lines clear, it goes to (64, 48), then (32, 24), then (16, 12).
    Point bend;
    bool quarter_failed = false;
    const Point m = mid(p1, p2);
    if (s.clear(g, m) && s.clear(p2, m)) {
        const Point m2 = mid(p2, m);
        bend = s.clear(g, m2) && s.clear(p2, m2) ? m2 : m;
    } else {
        const Point q = quarter(p1, p2);
        if (s.clear(g, q) && s.clear(p2, q)) {
            bend = q;
        } else {
            bend = p1;
            quarter_failed = true;
        }
    }
    const Point n = mid(g, bend);
    if (s.clear(p2, n) && s.clear(g, n)) {
        const Point ng = mid(n, g);
        return s.clear(p2, ng) && s.clear(g, ng) ? ng : n;
    }
    const Point r = quarter(bend, g);
    if (s.clear(p2, r) && s.clear(g, r)) return r;
    return quarter_failed ? p1 : bend;
}

}  // namespace

int32_t field_collision_find_path(const FieldCollisionQuery *start, const FieldCollisionQuery *goal, FieldPathPoint *route,
                                  int32_t mode) {
    std::memset(&s_work, 0, sizeof(s_work));
    const FieldScene *scene = field_scene();
    if (scene->group_work == nullptr) {
        // No levels at all means nothing to search, so the goal itself is the route. Levels
        // without work memory are a fault.
        if (scene->group_count != 0) return FIELD_PATH_NO_GRID;
        route[0] = {goal->x, goal->z};
        return 1;
    }
    Search s{};
    s.scene = scene;
    s.cols = scene->tile_cols;
    s.rows = scene->tile_rows;
    s.shift = scene->tile_size == 8 ? 3 : 2;
    s.width = start->width;
    s.depth = start->depth;
    s.mode = mode;
    if (s.width == 0 || s.depth == 0) return FIELD_PATH_OUTSIDE;
    // Queries are in 1/256 of a map unit, and the corner is the centre less half the start's
    // footprint. With x 25600 and width 10 this gives 100 - 5 = 95.
    auto corner = [&](const FieldCollisionQuery *q) { return Point{q->x / 256 - (s.width >> 1), q->z / 256 - (s.depth >> 1)}; };
    const Point start_corner = corner(start);
    const Point goal_corner = corner(goal);
    for (const Point &p : {start_corner, goal_corner}) {
        // Keeps both corners at least one tile inside the plane's edge. Map column -1 is plane
        // column 1 and passes, while -2 would be column 0 and is refused.
        if ((p.x >> s.shift) < -1 || (p.z >> (s.shift + 1)) < -1) return FIELD_PATH_OUTSIDE;
        if ((p.x >> s.shift) + kBorderTiles >= s.cols - 1 || (p.z >> (s.shift + 1)) + kBorderTiles >= s.rows - 1) {
            return FIELD_PATH_OUTSIDE;
        }
    }
    auto plane_of = [&](int32_t level) {
        return static_cast<uint8_t *>(scene->group_tiles) + static_cast<size_t>(level) * scene->group_tile_count;
    };
    // The search writes its marks straight into the scene's tiles and does not put the old values
    // back on any return.
    s.plane = plane_of(level_of(*scene, start->y));
    uint8_t *goal_plane = plane_of(level_of(*scene, goal->y));
    const uint32_t start_tile = s.tile_of(start_corner);
    const uint32_t goal_tile = s.tile_of(goal_corner);
    auto single = [&] {
        route[0] = {goal->x, goal->z};
        return 1;
    };
    // The goal is marked before the start so that both landing on one tile of the same level shows
    // up in the next test. Marking the start first would hide it.
    goal_plane[goal_tile] = FIELD_TILE_GOAL;
    if (s.plane[start_tile] == FIELD_TILE_GOAL) return single();
    s.plane[start_tile] = FIELD_TILE_START;
    // A clear line from goal to start makes the goal the whole route. Otherwise the goal marks
    // along this line give the waves a wider target than one tile.
    if (s.trace(goal_plane, goal_tile, goal_corner, start_corner, FIELD_TILE_GOAL, mode) != 0) return single();

    uint32_t met = 0;
    const Wave wave = run_waves(s, start_tile, &met);
    if (wave == Wave::Overflow) return FIELD_PATH_OVERFLOW;
    if (wave == Wave::NotMet) return FIELD_PATH_NOT_MET;

    // The queues are done with: their memory holds the route from here on.
    std::memset(&s_work, 0, sizeof(s_work));
    int32_t vertices = 0;
    uint32_t walk_from = goal_tile;
    // The wave met the goal line somewhere other than at the goal's own tile, so that stretch
    // still has to be joined to the goal.
    const bool met_away = !(s.plane == goal_plane && met == goal_tile);
    if (met_away) {
        const Point met_corner = s.corner_of_tile(met);
        bool joined = s.trace(goal_plane, goal_tile, goal_corner, met_corner, FIELD_TILE_LAST_WAVE, mode) != 0;
        if (!joined) {
            // If the direct line to the met tile fails, this follows the original goal line again,
            // told to stop at the met tile.
            joined = s.trace(goal_plane, goal_tile, goal_corner, start_corner, FIELD_TILE_LAST_WAVE,
                             FieldCollisionTraceRequest::kModeStopAtGoal, s.plane + met) != 0;
        }
        if (joined) {
            // Putting the goal first keeps vertex 0 the goal tile in both cases. Unjoined, the
            // walk starts at the goal tile and records it itself.
            s_work.route.tiles[vertices++] = goal_tile;
            walk_from = met;
        }
    }
    goal_plane[goal_tile] = FIELD_TILE_GOAL;
    if (const int32_t fault = walk_back(s, walk_from, &vertices); fault != 0) return fault;

    // The goal's own corner, the bends' corners, then the start's.
    int32_t points = 0;
    for (int32_t v = 0; v < vertices; ++v) {
        // The goal's exact corner replaces its tile's corner, which can be off by almost a tile.
        const Point p = v == 0 ? goal_corner : s.corner_of_tile(s_work.route.tiles[v]);
        s_work.route.x[points] = p.x;
        s_work.route.z[points++] = p.z;
    }
    s_work.route.x[points] = start_corner.x;
    s_work.route.z[points++] = start_corner.z;

    // Straightening: from each kept point, the farthest later point a clear line reaches.
    Point kept[kFieldPathQueueEntries];
    int32_t kept_count = 0;
    kept[kept_count++] = goal_corner;
    const int32_t last = points - 1;
    for (int32_t i = 0; i < last;) {
        const Point from{s_work.route.x[i], s_work.route.z[i]};
        // The next point is taken even if no line tests clear, so every round moves on and the
        // loop ends.
        int32_t reach = i + 1;
        for (int32_t j = last; j > i; --j) {
            if (s.clear(from, {s_work.route.x[j], s_work.route.z[j]})) {
                reach = j;
                break;
            }
        }
        // The start's corner is reached but not kept, so the route leaves out the point where the
        // mover already stands.
        if (reach == last) break;
        kept[kept_count++] = {s_work.route.x[reach], s_work.route.z[reach]};
        i = reach;
    }
    if (met_away && kept_count >= 3) kept[1] = smooth_first_bend(s, kept[0], kept[1], kept[2]);

    // `kept` runs from the goal to the start, so it is copied out backwards: {goal, A, B} becomes
    // B, A, goal. If there are too many points, those nearest the start are kept and the goal end
    // is cut off.
    const int32_t count = kept_count < FIELD_PATH_MOST_POINTS ? kept_count : FIELD_PATH_MOST_POINTS;
    for (int32_t i = 0; i < count; ++i) {
        const Point &p = kept[kept_count - 1 - i];
        route[i] = {(p.x + (s.width >> 1)) * 256, (p.z + (s.depth >> 1)) * 256};
    }
    return count;
}
