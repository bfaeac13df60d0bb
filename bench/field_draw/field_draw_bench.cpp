// One frame of a three-layer room: a 20 x 14 sprite-grid sky, a wrapping slow layer of 32 x 14 tiles drawn
// with its copies, and a rotated quad layer of 40 x 30, about 2,000 tiles in all; and the same room with 64
// running animations of every kind but the movie tile, advanced each frame before it is drawn. The target is
// under 0.5 ms of CPU a frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <vector>

#include "src/core/arena.h"
#include "src/field/map_records.h"

#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "psrt/gpu.h"
#include "tests/support/scene_rooms.h"

namespace {

// The room's layers: the sky, the wrapping slow layer and the rotated quads.
void build_room(kesh::test::SceneRoom &room) {
    // The three parts come to 20 * 14 + 32 * 14 + 40 * 30 = 1,928 tiles before the wrapping
    // layer's copies. Each part follows the layer it belongs to, so the calls must keep this
    // order.
    room.layer(0x1 | 0x2);
    room.part(0, 20, 14, 0, 0, 2000, 0xE100041A);
    room.layer(0x1 | 0x4, 8, 16);
    // The word depends on the tile index: 0xE1000418, 0xE1000419, 0xE100041A, then 0xE1000418
    // again for t = 3, so neighbouring tiles differ.
    room.part(0, 32, 14, 0, 0, 1000, 0, [](uint32_t t) { return 0xE1000418u + t % 3; });
    room.layer(0x1);
    FieldPart &quads = room.part(2, 40, 30, -160, 0, 10);
    quads.rotation_angle = 100;
    quads.clut_br = 400;
}

void draw_frames(benchmark::State &state) {
    // Both buffers are allocated once, outside the timed loop, so an iteration measures only the
    // clearing and the drawing.
    std::vector<OT_TYPE> table(kFieldOrderingTableEntries);
    std::vector<uint8_t> packets(1 << 20);
    size_t tiles = 0;
    for (auto _ : state) {
        // Every iteration writes its packets from the start of the same buffer, so links left from
        // the last frame would point into packets being overwritten. The table must be cleared
        // first.
        ClearOTagR(table.data(), kFieldOrderingTableEntries);
        uint8_t *end = field_draw_scene_objects(packets.data(), packets.data() + packets.size(),
                                                &table[kFieldSceneFirstEntry], 0);
        // This is the packet bytes of one frame, end minus start. It is overwritten on each pass,
        // so the counter reports the last frame and not a sum.
        tiles = static_cast<size_t>(end - packets.data());
        benchmark::DoNotOptimize(end);
    }
    state.counters["packet_bytes"] = static_cast<double>(tiles);
}

void BM_DrawRoom(benchmark::State &state) {
    kesh::test::SceneRoom room(426);
    build_room(room);
    // The draw call takes no room argument, so the room must be installed after it is built and
    // stay in scope until the loop ends.
    room.install(-40 * 256);
    draw_frames(state);
}
BENCHMARK(BM_DrawRoom)->Unit(benchmark::kMicrosecond);

// Animations over the room's parts, their definitions, keys and frames in the map buffer.
class RoomAnimations {
public:
    explicit RoomAnimations(kesh::test::SceneRoom &room) : room_(room) {
        // The image is filled completely before its address is taken, because a growing vector may
        // move. Values wrap at 16 bits: i = 1772 gives 65564, stored as 28.
        for (uint16_t i = 0; i < 4096; ++i) image_.push_back(static_cast<uint16_t>(i * 37));
        room.map.image = image_.data();
        room.map.image_size = static_cast<uint16_t>(image_.size());
        room.map.pixel_count = 512;
        room.scene.header = &room.map;
        // `list` is the head that the animation is linked into, and `group` selects the definition
        // layout that add() fills. The type is local to the constructor, which is why add() is a
        // template.
        struct Kind {
            FieldAnim **list;
            uint8_t group, kind;
        };
        const Kind kinds[] = {{&room.scene.anims, 0, FIELD_TILE_ANIM_BLIT},       {&room.scene.anims, 0, FIELD_TILE_ANIM_CEL_RECORDS},
                              {&room.scene.anims, 0, FIELD_TILE_ANIM_CEL_CYCLE},  {&room.scene.anims, 0, FIELD_TILE_ANIM_UPLOAD},
                              {&room.scene.anims, 0, FIELD_TILE_ANIM_TWEEN_PART}, {&room.scene.anims, 0, FIELD_TILE_ANIM_TWEEN_OBJECT},
                              {&room.scene.anims, 0, FIELD_TILE_ANIM_SOUND},      {&room.scene.strips, 1, FIELD_PALETTE_ANIM_CEL_CLUT},
                              {&room.scene.strips, 1, FIELD_PALETTE_ANIM_CEL_LIST_CLUT}, {&room.scene.strips, 1, FIELD_PALETTE_ANIM_CYCLE},
                              {&room.scene.strips, 1, FIELD_PALETTE_ANIM_CLUT_ROW}, {&room.scene.strips, 1, FIELD_PALETTE_ANIM_CLUT_BLOCK},
                              {&room.scene.strips, 1, FIELD_PALETTE_ANIM_BLEND},  {&room.scene.sprites, 2, FIELD_TINT_ANIM_CEL},
                              {&room.scene.sprites, 2, FIELD_TINT_ANIM_CEL_LIST}, {&room.scene.effects, 3, FIELD_TILE_ANIM_BLIT}};
        uint8_t *data = kesh_native_arena_place(kFieldMapBufferAddress);
        std::memset(data, 0, 8 * 64);  // tween and sound keys: still, visible, quiet
        for (int i = 0; i < 8; ++i) {
            data[8 * i + 6] = 0x80;
            data[8 * i + 7] = 0x80;
        }
        // The table has 16 entries, so 64 animations make four of each. An entry's index and n
        // have the same parity, so an entry is always placed on the same one of the first two
        // objects.
        for (int n = 0; n < 64; ++n) add(kinds[n % std::size(kinds)], n, data);
    }

private:
    template <typename K>
    void add(const K &k, int n, uint8_t *keys) {
        FieldObj &obj = room_.scene.objects[n % 2];
        FieldPart &cel = obj.parts[0];
        auto &def_bytes = defs_.emplace_back(40 + 4 * 8, 0);
        auto *def = reinterpret_cast<FieldAnimDef *>(def_bytes.data());
        // The last value varies between animations of one entry: entry 0 is used for n = 0, 16, 32
        // and 48, which gives 1, 2, 3 and 1.
        def->head = {4, 0, static_cast<uint16_t>(1 + n % 3)};
        def->flags = {static_cast<uint8_t>(k.kind | 0x10), 3, 4, k.group};
        // Group 1 fills the palette layout and takes its data from the cel's definition, group 2
        // fills the tint layout and leaves `data` zero, and groups 0 and 3 fill the tile layout
        // and share the keys.
        if (k.group == 1) {
            def->palette = {static_cast<uint8_t>(n % 2), 0, static_cast<uint8_t>(n % 8), 0, 2, 0, 0};
            def->data = cel.def;
        } else if (k.group == 2) {
            def->tint = {0, 255, {}};
        } else {
            def->tile = {0, 0, static_cast<uint8_t>(cel.def->cols), 1};
            def->data = keys;
        }
        auto &anim_bytes = anims_.emplace_back(sizeof(FieldAnim) + 4096, 0);
        auto *anim = reinterpret_cast<FieldAnim *>(anim_bytes.data());
        anim->def = def;
        anim->flags.control = FieldAnimFlags::kRunningBit;
        anim->timer = 1;
        // `cels` carries no type of its own: these three pairs get the whole object and the others
        // a single part. The kinds are compared as plain numbers, so they must stay in step with
        // the enumerators used in the table.
        const bool whole = (k.group == 2 && k.kind == 1) || (k.group == 1 && k.kind == 1) || (k.group == 0 && k.kind == 6);
        anim->cels = whole ? static_cast<void *>(&obj) : static_cast<void *>(&cel);
        anim->owner = &obj;
        if (k.group == 3 || (k.group == 0 && k.kind <= 1)) {
            // Four frames of the first row of the cel's records.
            const size_t bytes = size_t{cel.record_bytes()} * cel.def->cols;
            auto &frames = frames_.emplace_back(4 * bytes);
            // The four frames are identical copies of the tiles already in place, so stepping
            // through them costs the copying without changing what is drawn.
            for (int f = 0; f < 4; ++f) std::memcpy(frames.data() + f * bytes, cel.records, bytes);
            anim->frame_data = frames.data();
            anim->frame_tile_count = cel.def->cols;
        }
        // Linking at the head means that a list runs from the newest animation to the oldest.
        anim->next = *k.list;
        *k.list = anim;
    }

    kesh::test::SceneRoom &room_;
    std::vector<uint16_t> image_;
    // The animations keep raw pointers into these buffers. Adding at the end of a deque leaves its
    // existing elements where they are, so pointers taken earlier stay valid.
    std::deque<std::vector<uint8_t>> defs_, anims_, frames_;
};

void BM_DrawRoomWithAnimations(benchmark::State &state) {
    kesh::test::SceneRoom room(426);
    build_room(room);
    room.install(-40 * 256);
    // This must outlive the loop, since the room's lists point into its storage.
    RoomAnimations animations(room);
    std::vector<OT_TYPE> table(kFieldOrderingTableEntries);
    std::vector<uint8_t> packets(1 << 20);
    for (auto _ : state) {
        field_update_scene_animations();
        // The upload list is emptied after each update, so nothing linked there carries over into
        // the next iteration.
        field_vram_upload_list() = nullptr;
        ClearOTagR(table.data(), kFieldOrderingTableEntries);
        uint8_t *end = field_draw_scene_objects(packets.data(), packets.data() + packets.size(),
                                                &table[kFieldSceneFirstEntry], 0);
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(BM_DrawRoomWithAnimations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
