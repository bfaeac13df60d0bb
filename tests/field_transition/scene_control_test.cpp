// The running scene's control operations over scene graphs built from maps written from descriptions.
#include "game/src/overlays/field/scene/scene_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "tests/support/field_map_file.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// The scenes are built with the field's own neighbours, the colour scale and fade among them.
class SceneControl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }
    void TearDown() override { cdrom_stop(); }
    // Puts the description on the disc as resource 180, which is the file that loading map 0
    // reads, so a test gets its graph through the field's own loader instead of filling the
    // structures by hand. The scene returned belongs to the field, and the caller must not free
    // it.
    FieldScene *build(const MapDescription &map) {
        disc_.whole(180, map.file());
        field_load_map(0);
        field_select_object(0, nullptr);
        // Whatever the load itself noted is dropped here, so a diagnostic seen later comes from
        // the test's own calls.
        g_game_diagnostic_status = 0;
        return field_scene();
    }

    // The folder must stay declared before the disc: members are initialised in this order, and
    // the disc takes the folder's path. Destruction runs the other way, so the folder outlives the
    // disc.
    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
};

// The column count follows the tiles, so two tiles give a part two columns wide. It is narrowed to
// a byte, so a list must stay at 255 tiles or fewer.
MapDescription::Part part_with(std::vector<MapTile> tiles) {
    MapDescription::Part part;
    // The size is read before the vector is moved from; after the move it could no longer be
    // relied on.
    part.def.cols = static_cast<uint8_t>(tiles.size());
    part.tiles = std::move(tiles);
    return part;
}

// A sequence on animation `anim` of list 0 that starts `link` at once (255: none).
MapDescription::Seq seq_on(uint8_t anim, uint8_t link, uint8_t delay = 0) {
    MapDescription::Seq seq;
    seq.fields = {0, anim, 0, 255, link, delay, 0, 0, 0, 0};
    return seq;
}

// One object of one part owning a node, and a node of the part.
MapDescription two_owners() {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{}}));
    map.objects.push_back(object);
    // Part index 255 gives the node to the object as a whole, and index 0 in the next node gives
    // it to the object's first part. The order matters to the tests, which take nodes[0] as the
    // object's and nodes[1] as the part's.
    map.nodes.push_back({.obj_index = 0, .part_index = 255});
    map.nodes.push_back({.obj_index = 0, .part_index = 0});
    return map;
}

TEST_F(SceneControl, MovesShiftTheOwnedNodesOnTheChangedAxesOnly) {
    FieldScene *scene = build(two_owners());
    FieldNode &object_node = scene->nodes[0];
    FieldNode &part_node = scene->nodes[1];
    // A copy, not a reference: the later expectations measure the total shift from this starting
    // state.
    const FieldNode before = object_node;
    // Objects keep positions in 1/256 units while FieldPos takes whole ones, hence the division.
    // The remainder is lost, so this is the same position only for an object that stands on whole
    // units.
    const FieldPos same = {static_cast<int16_t>(scene->objects[0].x / 256), static_cast<int16_t>(scene->objects[0].y / 256),
                           static_cast<int16_t>(scene->objects[0].z / 256)};
    field_set_object_position(0, -1, &same, 0);
    EXPECT_EQ(0, std::memcmp(&before, &object_node, sizeof before)) << "the same position changes no node";

    const FieldPos up = {same.x, static_cast<int16_t>(same.y + 2), same.z};
    field_set_object_position(0, -1, &up, 0);
    // Two units up are 2 * 256 = 512, taken off both of the object node's heights, while its x
    // must not move.
    EXPECT_EQ(before.motion_height0 - 512, object_node.motion_height0);
    EXPECT_EQ(before.height1_offset - 512, object_node.height1_offset);
    EXPECT_EQ(before.motion_x, object_node.motion_x);
    // The part's height and y are both read before the move, because the expected shift is the
    // difference between the new y (2 * 256 = 512) and the old one. From a y of 0 the node's
    // height would grow by 512.
    const int32_t part_height = part_node.motion_height1;
    const FieldPos part_up = {0, 2, 0};
    const int32_t part_y = scene->objects[0].parts[0].y;
    field_set_object_position(0, 0, &part_up, 0);
    EXPECT_EQ(part_height + (512 - part_y), part_node.motion_height1) << "a part's heights go the other way";

    // The height stays at up.y so that only x and z change: 3 * 256 = 768 more on x and 256 less
    // on z.
    const FieldPos right = {static_cast<int16_t>(same.x + 3), up.y, static_cast<int16_t>(same.z - 1)};
    field_set_object_position(0, -1, &right, 0);
    EXPECT_EQ(before.motion_x + 768, object_node.motion_x);
    EXPECT_EQ(before.offset_z - 256, object_node.offset_z);

    // Written straight into the object, since the setter takes whole units only. -300 / 256 is
    // about -1.17, which gives -1; an arithmetic shift right by 8 would give -2.
    scene->objects[0].x = -300;
    FieldPos out{};
    field_get_object_position(0, -1, &out);
    EXPECT_EQ(-1, out.x) << "truncated towards zero";
}

TEST_F(SceneControl, IndicesPastTheirListsDoNothingAndAreNoted) {
    // The graph has one object with one part, two nodes, and no animations or sequences. That
    // makes object 1, part 1 and node 2 the first indices past their lists, and even animation 0
    // is out of range.
    FieldScene *scene = build(two_owners());
    const FieldPos somewhere = {5, 5, 5};
    struct Case {
        const char *name;
        void (*call)();
        int32_t list;
    } const cases[] = {
        {"object", [] { EXPECT_EQ(nullptr, field_get_object(1)); }, FIELD_SCENE_LIST_OBJECTS},
        {"part", [] { EXPECT_EQ(nullptr, field_get_object_part(0, 1)); }, FIELD_SCENE_LIST_PARTS},
        {"negative object", [] { field_set_object_visible(-4, -1, 0); }, FIELD_SCENE_LIST_OBJECTS},
        {"animation", [] { EXPECT_EQ(FIELD_ANIM_STOPPED, field_get_animation_state(0, 0)); }, FIELD_SCENE_LIST_ANIMATIONS},
        {"sequence", [] { field_control_sequence(3, 0); }, FIELD_SCENE_LIST_SEQUENCES},
        {"node", [] { field_set_node_enabled(2, 0); }, FIELD_SCENE_LIST_NODES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the status left by the case before would satisfy the check
        // even if this call noted nothing.
        g_game_diagnostic_status = 0;
        c.call();
        EXPECT_EQ(0x8001, g_game_diagnostic_status);
        EXPECT_EQ(FIELD_DIAG_SCENE_INDEX, g_game_diagnostic_code);
        EXPECT_EQ(c.list, g_game_diagnostic_arg0);
    }
    // The object is valid and only its part is not. The call must not fall back to moving the
    // object itself, which would put its x at 5 * 256 = 1280.
    field_set_object_position(0, 7, &somewhere, 1);
    EXPECT_NE(5 * 256, scene->objects[0].x);
}

TEST_F(SceneControl, ChainsStartEachSequenceOnceAndStopByChain) {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{}}));
    map.objects.push_back(object);
    MapDescription::Anim anim;
    anim.def = {.span_count = 3, .duration = 4, .last_frame = 2, .frame_count = 0};
    anim.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    map.anims[0] = {anim, anim, anim};
    // 0 → 1 → 0 links in a circle without a delay; 2 links to 0 after a delay.
    map.seqs = {seq_on(0, 1), seq_on(1, 0), seq_on(2, 0, 5)};
    FieldScene *scene = build(map);
    // Starting 0 starts 1 through its link, and 1 links back to 0, so the walk has to end at a
    // sequence already started. Both carry chain 0, the index of the sequence the start was asked
    // for.
    field_control_sequence(0, 0);
    EXPECT_EQ(1, scene->seqs[0].state);
    EXPECT_EQ(1, scene->seqs[1].state);
    EXPECT_EQ(0, scene->seqs[1].chain);
    // The link from 2 waits for its delay of 5, so this start marks sequence 2 alone with chain 2
    // and leaves 0 and 1 in chain 0.
    field_control_sequence(2, 0);
    EXPECT_EQ(2, scene->seqs[2].chain);
    EXPECT_EQ(0, field_is_sequence_chain_idle(2));
    EXPECT_EQ(FIELD_ANIM_RUNNING, field_get_animation_state(FIELD_LIST_SEQUENCES, 0));

    // The stop clears the running mark by chain number, so only sequence 2 loses it. The
    // animations are a separate matter: all three report stopped afterwards, those of sequences 0
    // and 1 included.
    field_control_sequence(2, 1);
    EXPECT_EQ(1, field_is_sequence_chain_idle(2));
    EXPECT_EQ(0, field_is_sequence_chain_idle(0)) << "chain 0's sequences stay marked running";
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(FIELD_ANIM_STOPPED, field_get_animation_state(0, i)) << i;
}

TEST_F(SceneControl, SeekAndRestartMoveTheKeyframe) {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{}}));
    map.objects.push_back(object);
    MapDescription::Anim anim;
    anim.def = {.span_count = 4, .start_frame = 1, .duration = 4, .kind_flags = 0x10, .last_frame = 3};
    anim.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    map.anims[0] = {anim};
    FieldScene *scene = build(map);
    FieldAnim &a = *scene->anims;
    const FieldAnim before = a;
    // The whole record is compared, so a seek to the present keyframe may not even touch the stop
    // keyframe or the control bits.
    field_control_animation(0, 0, a.flags.keyframe, FIELD_ANIM_OP_SEEK);
    EXPECT_EQ(0, std::memcmp(&before, &a, sizeof a)) << "seeking the current keyframe changes nothing";
    field_control_animation(0, 0, 3, FIELD_ANIM_OP_SEEK);
    EXPECT_EQ(FIELD_ANIM_STOPPING, field_get_animation_state(0, 0));
    EXPECT_EQ(3, a.flags.stop_keyframe);
    EXPECT_EQ(0, a.flags.control & FieldAnimFlags::kHoldBit) << "forwards to a keyframe ahead";
    field_control_animation(0, 0, 0, FIELD_ANIM_OP_SEEK);
    EXPECT_NE(0, a.flags.control & FieldAnimFlags::kHoldBit) << "backwards to one behind";
    // Moved by hand to the last frame, so that the restart has to bring the keyframe back to
    // start_frame, 1. The operations that need no target keyframe are given -1.
    a.flags.keyframe = 3;
    field_control_animation(0, 0, -1, FIELD_ANIM_OP_RESTART);
    EXPECT_EQ(1, a.flags.keyframe);
    EXPECT_EQ(FIELD_ANIM_RUNNING, field_get_animation_state(0, 0));
    field_control_animation(0, 0, -1, FIELD_ANIM_OP_FINISH_LOOP);
    EXPECT_EQ(3, a.flags.stop_keyframe) << "a forward loop finishes at its last frame";
    field_control_animation(0, 0, -1, FIELD_ANIM_OP_STOP);
    EXPECT_EQ(FIELD_ANIM_STOPPED, field_get_animation_state(0, 0));
}

TEST_F(SceneControl, ColourScaleAndSceneFade) {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{0x80, 0, 0, 1}, {0x80, 0, 0, 0}}));
    map.objects.push_back(object);
    map.objects.push_back(object);
    map.image = {};
    FieldScene *scene = build(map);
    ASSERT_EQ(2u, scene->object_count);
    // A palette of two colours for the first object, inside the map buffer (its texture's last bytes).
    uint8_t *palette = field_map_buffer() + kFieldMapBufferBytes - 12;
    const uint8_t colours[12] = {2, 0, 0, 0, 10, 20, 30, 0, 200, 100, 50, 0};
    std::memcpy(palette, colours, sizeof colours);
    const_cast<FieldObjDef *>(scene->objects[0].def)->shared_source = palette;
    FieldPart &part = scene->objects[0].parts[0];
    ASSERT_NE(nullptr, part.records);
    // Halving first shows that scaling starts from the palette each time: 200 becomes 100 and then
    // 200 again. Scaling the record's own colour by 256 / 256 would leave it at 100.
    field_set_color_scale(0, 128, 128, 128);
    field_set_color_scale(0, 256, 256, 256);
    // Each present tile's record takes its colour index's colour, here at 100 %.
    ASSERT_EQ(0u, part.code_word) << "two colours: each record has its own";
    // A record's colour begins at its fifth byte. The first tile has colour index 1 and so shows
    // 200, 100; the second has index 0 and shows 10.
    const uint8_t *record = part.records + 4;
    EXPECT_EQ(200, record[0]);
    EXPECT_EQ(100, record[1]);
    EXPECT_EQ(10, record[part.record_bytes() + 0]);

    FieldWorkspace &ws = field_workspace();
    ws.fade_mode = 0;
    // Object 0 is the scene's cover: shown only while the scene is faded out.
    scene->objects[0].flags.low_flags &= static_cast<uint8_t>(~FieldObjFlags::kEnabledBit);
    scene->objects[1].flags.low_flags |= FieldObjFlags::kEnabledBit;
    field_begin_scene_fade_out();
    // Fading out takes 32 updates, and mode 2 then holds the scene hidden with only the cover
    // enabled.
    for (int i = 0; i < 32; ++i) field_update_scene_fade();
    EXPECT_EQ(2, ws.fade_mode);
    EXPECT_EQ(1, field_is_scene_fading()) << "faded out is still fading";
    EXPECT_EQ(0, scene->objects[1].flags.low_flags & FieldObjFlags::kEnabledBit);
    EXPECT_NE(0, scene->objects[0].flags.low_flags & FieldObjFlags::kEnabledBit);
    field_begin_scene_fade_in();
    EXPECT_NE(0, scene->objects[1].flags.low_flags & FieldObjFlags::kEnabledBit) << "back as it was";
    // The way back also takes 32 updates. The scene still counts as fading after 31, and the
    // single update below ends it with the scale at its full 256.
    for (int i = 0; i < 31; ++i) field_update_scene_fade();
    EXPECT_EQ(1, field_is_scene_fading());
    field_update_scene_fade();
    EXPECT_EQ(0, field_is_scene_fading());
    EXPECT_EQ(256, scene->objects[1].red_scale);
}

TEST_F(SceneControl, AColourScaleOfEveryObjectRecoloursTheFramesOfItsBlits) {
    MapDescription map;
    MapDescription::Object object;
    object.parts.push_back(part_with({{0x80, 0, 0, 1}, {0x80, 0, 0, 0}}));
    map.objects.push_back(object);
    MapDescription::Anim blit;
    // Two frames of two tiles by one make the four entries of the frame list below. Their colour
    // indices are 0, 1, 1 and 1, which is the order the colours are checked in.
    blit.def = {.span_count = 2, .duration = 1, .kind_flags = FIELD_TILE_ANIM_BLIT | 0x20 /* no stagger */, .last_frame = 1,
                .frame_count = 2, .kind_data = {0, 0, 2, 1}};
    blit.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    blit.frames = {{0x80, 0, 0, 0}, {0x80, 0, 0, 1}, {0x80, 0, 0, 1}, {0x80, 0, 0, 1}};
    map.anims[0] = {blit};
    FieldScene *scene = build(map);
    // Two colours for the object, in the map buffer's last bytes.
    uint8_t *palette = kesh_native_arena_place(kFieldMapBufferAddress) + kFieldMapBufferBytes - 12;
    const uint8_t colours[12] = {2, 0, 0, 0, 10, 20, 30, 0, 200, 100, 50, 0};
    std::memcpy(palette, colours, sizeof colours);
    const_cast<FieldObjDef *>(scene->objects[0].def)->shared_source = palette;
    // Object -1 stands for every object. The scale must reach the animation's stored frames as
    // well as the part's records, or a later blit would bring back unscaled colours.
    field_set_color_scale(-1, 128, 128, 128);
    const FieldPart &part = scene->objects[0].parts[0];
    const uint8_t *frames = scene->anims->frame_data;
    // Frame records are laid out like the part's: the same size in bytes, with the colour from the
    // fifth byte on.
    auto colour = [&](int record) {
        const uint8_t *c = frames + size_t{part.record_bytes()} * record + 4;
        return std::array<int, 3>{c[0], c[1], c[2]};
    };
    // Half of each palette colour, as 128 / 256: 10, 20, 30 gives 5, 10, 15 and 200, 100, 50 gives
    // 100, 50, 25.
    const std::array<int, 3> dark0 = {5, 10, 15}, dark1 = {100, 50, 25};
    EXPECT_EQ(colour(0), dark0);
    EXPECT_EQ(colour(1), dark1);
    EXPECT_EQ(colour(2), dark1);
    EXPECT_EQ(colour(3), dark1);
}

}  // namespace
}  // namespace kesh::test
