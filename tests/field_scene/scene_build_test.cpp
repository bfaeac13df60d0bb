// The scene build over maps written from descriptions: node extents and owners, marker bands, object
// colours, tile sharing, presence bitmaps with their common page and colour, tile records, animation
// lists and sequence starts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "src/core/little_endian.h"
#include "src/field/map_decoder.h"
#include "tests/field_scene/scene_fixture.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_stop.h"

namespace kesh::test {
namespace {

int32_t s_object = 0;

class SceneBuild : public SceneFixture {
protected:
    // Loads the map as map 0 and builds map object `object`.
    FieldScene *build(const MapDescription &map, int32_t object = 0) { return build(map.file(), object); }
    FieldScene *build(const Bytes &file, int32_t object = 0) {
        disc_.whole(180, file);
        s_object = object;
        const FieldStop stop = run_until_field_stop([] {
            field_load_map(0);
            field_select_object(s_object, nullptr);
        });
        EXPECT_FALSE(stop.stopped) << stop.error_output;
        return field_scene();
    }
};

MapDescription::Part part_with(std::vector<MapTile> tiles, uint8_t flags = 1, uint8_t cols = 0) {
    MapDescription::Part part;
    part.def.flags = flags;
    part.def.cols = cols ? cols : static_cast<uint8_t>(tiles.size());
    part.def.rows = 1;
    part.tiles = std::move(tiles);
    return part;
}

TEST_F(SceneBuild, NodesTakeTheExtentOfTheirRunsAndOwnersFromVersion18On) {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{}}));
    object.parts[0].def.layout = 0x20;  // a pivot mode: the node owned by this part sweeps
    map.objects.push_back(object);
    map.points = {{5, 9}, {-2, 4}, {7, 1}, {30, 30}};
    map.nodes.push_back({.obj_index = 0, .part_index = 255, .runs = {{2, 0}, {0x8001, 2}}});
    map.nodes.push_back({.obj_index = 0, .part_index = 0});
    map.nodes.push_back({.obj_index = 255});
    struct Case {
        uint16_t version;
        bool owned;
    };
    for (const Case c : {Case{17, false}, Case{18, true}}) {
        SCOPED_TRACE(c.version);
        map.format_version = c.version;
        const FieldScene *scene = build(map);
        ASSERT_EQ(scene->node_count, 3u);
        const FieldNode &first = scene->nodes[0];
        EXPECT_EQ(first.x_min, -2);
        EXPECT_EQ(first.x_max, 7);
        EXPECT_EQ(first.row_start, 1);
        EXPECT_EQ(first.row_end, 9);
        EXPECT_EQ(first.active, 1);
        EXPECT_EQ(first.obj, c.owned ? &scene->objects[0] : nullptr);
        EXPECT_EQ(scene->nodes[1].part, c.owned ? &scene->objects[0].parts[0] : nullptr);
        EXPECT_EQ(scene->nodes[2].obj, nullptr);
        EXPECT_EQ(scene->objects[0].flags.node_count, c.owned ? 1 : 0);
        EXPECT_EQ(scene->sweep_node, c.owned ? &scene->nodes[1] : nullptr);
        // An empty node keeps the empty extent.
        EXPECT_EQ(scene->nodes[2].x_min, 0x7FFF);
    }
}

TEST_F(SceneBuild, AGraphCarvedFromAnUnalignedTextureStartIsFoundWhereItWasBuilt) {
    MapDescription map;
    map.objects.push_back({});
    map.points = {{5, 9}, {-2, 4}, {7, 1}};
    map.nodes.push_back({.obj_index = 0, .part_index = 255, .runs = {{3, 0}}});
    for (const uint32_t shift : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(shift);
        // The header's texture address (bytes 20..23) moved by a few bytes: the graph's start with it. The file
        // grows by as many, so the texture still ends inside it.
        Bytes file = map.file();
        const uint32_t texture = kesh::le::read_u32(file.data() + 20) + shift;
        kesh::le::write_u32(file.data() + 20, texture);
        file.resize(file.size() + shift);
        const FieldScene *scene = build(file);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(scene) % alignof(FieldScene), 0u);
        ASSERT_EQ(scene->node_count, 1u);
        EXPECT_EQ(scene->nodes[0].row_start, 1);
        EXPECT_EQ(scene->nodes[0].row_end, 9);
    }
}

TEST_F(SceneBuild, MarkersGetTheirCornersBoxAndBands) {
    MapDescription map;
    map.markers.push_back({.x0 = 10, .y0 = 20, .x1 = 40, .y1 = 20, .offset_x = 0, .offset_y = 10});
    map.markers.push_back({.x0 = 10, .y0 = 10, .x1 = 10, .y1 = 50, .offset_x = 20, .offset_y = 10});
    const FieldScene *scene = build(map);
    ASSERT_EQ(scene->marker_count, 2u);
    const FieldMarker &a = scene->markers[0];
    EXPECT_EQ(std::vector<int32_t>({a.x2, a.y2, a.x3, a.y3}), std::vector<int32_t>({10, 30, 40, 30}));
    EXPECT_EQ(std::vector<int32_t>({a.x_min, a.x_max, a.y_min, a.y_max}), std::vector<int32_t>({10, 40, 20, 30}));
    EXPECT_EQ(std::vector<int32_t>({a.side_lo, a.side_hi}), std::vector<int32_t>({10, 40}));  // ox 0: x0 and x1
    // Edge 30, 0: y2 - x2 × 0 / 30 = 30, y0 = 20.
    EXPECT_EQ(std::vector<int32_t>({a.edge_lo, a.edge_hi}), std::vector<int32_t>({20, 30}));
    const FieldMarker &b = scene->markers[1];
    // Side: 10 - 10 × 10 / 20 = 5, 50 - 10 × 10 / 20 = 45; the edge is vertical: x2 = 30 and x0 = 10.
    EXPECT_EQ(std::vector<int32_t>({b.side_lo, b.side_hi}), std::vector<int32_t>({5, 45}));
    EXPECT_EQ(std::vector<int32_t>({b.edge_lo, b.edge_hi}), std::vector<int32_t>({10, 30}));
}

TEST_F(SceneBuild, ObjectColoursMoveAndTheirDrift) {
    MapDescription map;
    MapDescription::Object full;
    full.def.scale = {100, 50, 0};
    full.def.position = {3, -1, 2};
    full.def.motion = {0, 0, 16, 0};
    MapDescription::Object drifting;
    drifting.def.flags = 0;
    drifting.def.motion = {0, 0, 16, 8};
    map.objects = {full, drifting};
    const FieldScene *scene = build(map);
    const FieldObj &a = scene->objects[0];
    EXPECT_EQ(std::vector<int32_t>({a.red, a.green, a.blue}), std::vector<int32_t>({256, 128, 0}));
    EXPECT_EQ(std::vector<int32_t>({a.x, a.y, a.z}), std::vector<int32_t>({768, -256, 512}));
    EXPECT_EQ(a.flags.low_flags, 1);
    EXPECT_EQ(a.flags.drift_speed, 0);  // speed 16 at angle 0 stands still
    EXPECT_EQ(scene->objects[1].flags.drift_speed, 16);
    EXPECT_EQ(scene->objects[1].flags.low_flags, 0);
}

TEST_F(SceneBuild, PartsShareTheRecordsOfIdenticalTilesOfTheSameTintSource) {
    MapDescription map;
    const std::vector<MapTile> tiles = {{0x80, 0, 0x12, 3}, {0x00, 0, 0, 0}, {0x80, 0, 0x34, 3}};
    MapDescription::Object first;
    first.def.shared_source = 0;
    first.parts = {part_with(tiles), part_with({}, 1 | 0x80)};
    first.parts[1].tiles_of = std::make_pair(size_t{0}, size_t{0});
    first.parts[1].def.cols = 3;
    MapDescription::Object second = first;  // another definition, same palette source and colour
    second.parts = {part_with({}), part_with({})};
    second.parts[0].tiles_of = std::make_pair(size_t{0}, size_t{0});
    second.parts[0].def.cols = 3;
    second.parts[1].tiles_of = std::make_pair(size_t{0}, size_t{0});
    second.parts[1].def.cols = 3;
    second.parts[1].def.flags = 1 | 0x80;
    MapDescription::Object dimmer = second;
    dimmer.def.scale = {50, 100, 100};
    map.objects = {first, second, dimmer};
    const FieldScene *scene = build(map);
    const FieldPart &source = scene->objects[0].parts[0];
    EXPECT_EQ(source.shared, nullptr);
    EXPECT_EQ(source.instance_count, 2u);
    EXPECT_EQ(source.bits[0], 0b101u);
    EXPECT_EQ(scene->objects[0].parts[1].shared, nullptr);  // flags bit 7: never shares
    EXPECT_EQ(scene->objects[1].parts[0].shared, &source);
    EXPECT_EQ(scene->objects[1].parts[0].records, source.records);
    EXPECT_EQ(scene->objects[1].parts[1].shared, nullptr);
    EXPECT_EQ(scene->objects[2].parts[0].shared, nullptr);  // another colour
    EXPECT_NE(scene->objects[2].parts[0].records, source.records);
}

TEST_F(SceneBuild, BitmapsCommonPagesAndColoursAndTileRecords) {
    MapDescription map;
    MapDescription::Object object;
    // Kind 0 (sprites) sharing page 3, mode 1 and colour 5: records hold u, v and the CLUT word only.
    object.parts.push_back(part_with({{0x80 | 0x12, 0x13, 0x25, 5}, {0x80 | 0x03, 0x13, 0x4A, 5}}, 1 | 0x10));
    // Kind 2 (quads) with two colours and pages: 12-byte records.
    object.parts.push_back(part_with({{0x80 | 0x01, 0x02, 0x31, 1}, {0x80 | 0x02, 0x44, 0x00, 2}}, 1 | (2 << 1)));
    // All tiles missing.
    object.parts.push_back(part_with({{0x01, 0, 0, 0}, {0x02, 0, 0, 0}}));
    map.objects.push_back(object);
    const FieldScene *scene = build(map);
    const FieldPart &sprites = scene->objects[0].parts[0];
    EXPECT_EQ(sprites.kind, 0);
    EXPECT_EQ(sprites.record_bytes(), 4u);
    // Page 3 < 10: 0x10 | 8, mode 1 × 32, 8-bit × 128, as a draw-mode command.
    EXPECT_EQ(sprites.tpage_word, 0xE1000400u | ((0x18 + 32 + 128) & 0x9FF));
    const uint8_t *r = sprites.records;
    // u = 5 × 16, v = 0x20; 8-bit CLUT: 0x7600 + 0x12 × 64.
    EXPECT_EQ(std::vector<int>({r[0], r[1], r[2] | r[3] << 8}), std::vector<int>({80, 0x20, 0x7600 + 0x12 * 64}));
    const FieldPart &quads = scene->objects[0].parts[1];
    EXPECT_EQ(quads.tpage_word, 0u);
    EXPECT_EQ(quads.code_word, 0u);
    EXPECT_EQ(quads.record_bytes(), 12u);
    const uint8_t *q = quads.records + 12;
    // 4-bit CLUT: 0x7600 + 2; u 0, v 0; the tail: u + 15, v, page 4 mode 0 → 0x10 | 9.
    EXPECT_EQ(std::vector<int>({q[0], q[1], q[2] | q[3] << 8}), std::vector<int>({0, 0, 0x7602}));
    EXPECT_EQ(std::vector<int>({q[8], q[9], q[10] | q[11] << 8}), std::vector<int>({15, 0, 0x19}));
    EXPECT_EQ(q[7] & 0x02, 0x02);  // semi-transparent colour code
    const FieldPart &missing = scene->objects[0].parts[2];
    EXPECT_EQ(missing.instance_count, 0u);
    EXPECT_EQ(missing.bits[0], 0u);
}

TEST_F(SceneBuild, SequencesStartForTheObjectsOfTheirMask) {
    MapDescription map;
    map.rooms = 3;
    // Neither links to another sequence (link byte 255).
    const std::array<uint8_t, 10> unlinked = {0, 0, 0, 255, 255, 0, 0, 0, 0, 0};
    map.seqs = {{.fields = unlinked, .start_mask = 0x05}, {.fields = unlinked, .start_mask = 0x02}};
    for (int object = 0; object < 3; ++object) {
        SCOPED_TRACE(object);
        const FieldScene *scene = build(map, object);
        ASSERT_EQ(scene->seq_count, 2u);
        EXPECT_EQ(scene->seqs[0].state, object == 1 ? 0 : 1);
        EXPECT_EQ(scene->seqs[1].state, object == 1 ? 1 : 0);
        EXPECT_EQ(scene->seqs[1].chain, object == 1 ? 1 : 0);
    }
}

TEST_F(SceneBuild, AnimationsTakeTheirCelsTimersAndFrameRecords) {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{0x80, 0, 0, 1}, {0x00, 0, 0, 1}}));
    map.objects.push_back(object);
    MapDescription::Anim frames;
    // Kind 0, running, no stagger; two frames of the 2 × 1 rectangle; the second tile appears in frame 1.
    frames.def = {.span_count = 2, .duration = 7, .kind_flags = 0x80 | 0x20, .last_frame = 1, .frame_count = 2,
                  .kind_data = {0, 0, 2, 1}};
    frames.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    frames.frames = {{0x80, 0, 0, 1}, {0x00, 0, 0, 1}, {0x80, 0, 0, 1}, {0x80, 0, 0, 1}};
    MapDescription::Anim staggered = frames;
    staggered.def.kind_flags = 0x80;
    MapDescription::Anim effect = frames;
    map.anims[0] = {frames, staggered, staggered};
    map.anims[3] = {effect};
    const FieldScene *scene = build(map);
    const FieldPart &part = scene->objects[0].parts[0];
    EXPECT_EQ(part.bits[0], 0b11u);  // widened by the frames
    const FieldAnim *anim = scene->anims;
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->cels, &part);
    EXPECT_EQ(anim->timer, 7);
    EXPECT_EQ(anim->frame_tile_count, 2u);
    EXPECT_EQ(anim->flags.control & FieldAnimFlags::kRunningBit, FieldAnimFlags::kRunningBit);
    // Staggered timers: capped by a counter that starts at 1 and grows.
    EXPECT_EQ(anim->next->timer, 1);
    EXPECT_EQ(anim->next->next->timer, 2);
    EXPECT_EQ(scene->effects->timer, 1);
    EXPECT_EQ(scene->effects->cels, &part);
}

}  // namespace
}  // namespace kesh::test
