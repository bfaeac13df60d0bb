// Any bytes as a small map (node flags, runs, heights, slots per row, slope points, the map's size and edge
// flag) and a series of moves over it: the map either stops the field with a named reason or its spans are
// rebuilt below the field workspace, and no move writes into the scene's carve or crashes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/field_scene/stops.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/arena.h"
#include "tests/support/field_collision_world.h"

namespace {

// A cursor over the input that yields zeros once the bytes run out, so a short input still
// describes a complete map; in() then returns its lower bound.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Folds a 16-bit number into lo..hi, both included: for -40..120 there are 161 values, so 200
    // becomes 39 and gives -1. The range must not be empty, since hi = lo - 1 would divide by
    // zero.
    int32_t in(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>((byte() | byte() << 8) % (hi - lo + 1)); }
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// Static storage lets the lambda passed to field_stops use the map without a capture.
kesh::test::MapDescription s_map;

kesh::test::MapDescription map_from(Input &in) {
    kesh::test::MapDescription map;
    map.width = static_cast<uint16_t>(in.in(0, 400));
    map.depth = static_cast<uint16_t>(in.in(0, 400));
    map.background = {in.byte(), 0, 0, 0};
    const int points = in.in(1, 48);
    for (int p = 0; p < points; ++p) {
        map.points.push_back({static_cast<int16_t>(in.in(0, 300)), static_cast<int16_t>(in.in(0, 300))});
    }
    const int nodes = in.in(0, 12);
    for (int n = 0; n < nodes; ++n) {
        kesh::test::MapNodeDefRecord node;
        node.flags = (in.byte() & 0xDF) | in.in(1, 8) << 16;
        // These numbers reach 60 although at most 48 points are made, so unlike the runs' second
        // number they are not held to the point list.
        node.vertices = {static_cast<uint16_t>(in.in(0, 60)), static_cast<uint16_t>(in.in(0, 60)), static_cast<uint16_t>(in.in(0, 60))};
        node.height0 = static_cast<int16_t>(in.in(-40, 120));
        node.height1 = static_cast<int16_t>(in.in(-40, 120));
        node.id_min = static_cast<int16_t>(in.in(-20, 80));
        const int runs = in.in(1, 3);
        for (int r = 0; r < runs; ++r) {
            // An odd byte sets bit 15 beside the count, so 3 becomes 0x8003.
            const auto count = static_cast<uint16_t>(in.in(1, 8) | (in.byte() & 1 ? 0x8000 : 0));
            node.runs.push_back({count, static_cast<uint16_t>(in.in(0, points - 1))});
        }
        map.nodes.push_back(node);
    }
    return map;
}

// The scene's carve, from the graph's start to the workspace's top.
std::vector<uint8_t> carve_bytes() {
    // Returns a copy, so that the bytes before and after the moves can be compared; a world must
    // have been selected first.
    const auto *start = reinterpret_cast<const uint8_t *>(field_scene());
    const auto *top = static_cast<const uint8_t *>(field_workspace().top);
    return {start, top};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    s_map = map_from(in);
    // A map refused with a stop is an accepted outcome and ends the run, since there is then no
    // world to move in.
    if (fuzz::field_stops([] { kesh::test::select_collision_world(s_map); })) return 0;
    if (static_cast<const uint8_t *>(field_workspace().top) > kesh_native_arena_place(kFieldWorkspaceAddress)) std::abort();
    FieldScene *scene = field_scene();
    // The nodes move a little, as the scene's moving objects move them.
    for (uint32_t n = 0; n < scene->node_count; ++n) {
        FieldNode &node = scene->nodes[n];
        node.motion_x = in.in(-512, 512);
        node.motion_z = in.in(-512, 512);
        node.motion_height0 = in.in(-512, 512);
        node.offset_x = in.in(-4096, 4096);
        node.offset_z = in.in(-4096, 4096);
        node.height0_offset = in.in(-4096, 4096);
        node.height1_offset = in.in(-4096, 4096);
    }
    // The count is tested first because without nodes the range would be 0..-1, which in() cannot
    // take.
    if (scene->node_count > 0 && in.byte() & 1) scene->sweep_node = &scene->nodes[in.in(0, static_cast<int32_t>(scene->node_count) - 1)];
    // Taken after the node and sweep changes, which write to the scene themselves; an earlier copy
    // would blame them on the moves.
    const std::vector<uint8_t> before = carve_bytes();
    FieldCollisionMover m = {};
    for (int move = 0; move < 16 && !in.empty(); ++move) {
        // The first pass must place the mover. Later ones may keep it as the previous move left
        // it, so that moves chain.
        if (move == 0 || in.byte() & 1) {
            // Whole units times 256 plus a fraction byte: 10 and 128 give 2688. Starts from -50 to
            // 350 can lie outside the map.
            m.x = in.in(-50, 350) * 256 + in.byte();
            m.z = in.in(-50, 350) * 256 + in.byte();
            m.height = -in.in(-20, 120) * 256;
            m.footprint_width = static_cast<uint16_t>(in.in(0, 30));
            m.height_bias = static_cast<int16_t>(in.in(0, 60));
            m.mode = static_cast<uint32_t>(in.in(0, 30)) | (in.byte() & 3u) << 16;
            m.flags = in.byte();
            // The three values below zero select the special pointers, so a map without nodes
            // still has a valid range, -3..-1.
            const int32_t node = in.in(-3, static_cast<int32_t>(scene->node_count) - 1);
            m.collision_node = node == -3   ? nullptr
                               : node == -2 ? reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kNoNode})
                               : node == -1 ? reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kSearchNode})
                                            : &scene->nodes[node];
        }
        m.move_x = in.in(-64 * 256, 64 * 256);
        m.move_z = in.in(-64 * 256, 64 * 256);
        m.move_height = in.in(-16 * 256, 16 * 256);
        const int32_t result = field_collision_resolve_move(&m);
        if (result < 0 || result > 0xFF) std::abort();
    }
    // Compared once after all moves, so a difference shows that some move wrote here, not which
    // one.
    if (carve_bytes() != before) std::abort();
    return 0;
}
