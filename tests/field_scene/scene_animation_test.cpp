// The scene's animations: the keyframe machine on its own and against a Python model, the palette colours
// a block and a blend upload, the place of a positional sound and the sound calls its keys make, tweens that
// pass zero-length keyframes, and frame blits that keep to their frames.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/actors/tile_sounds.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "src/audio/sound_calls.h"
#include "src/movie/field_movie.h"
#include "tests/field_scene/scene_fixture.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_movie_fakes.h"
#include "tests/support/field_stop.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr uint8_t kRun = FieldAnimFlags::kRunningBit;
constexpr uint8_t kPing = FieldAnimFlags::kPingPongBit;
constexpr uint8_t kLoop = 0x10;       // of kind_flags
constexpr uint8_t kRunsAtStart = 0x80;
constexpr uint8_t kNoStagger = 0x20;

// A definition with room for its further spans, outside any map.
struct DefBox {
    alignas(8) std::array<uint8_t, 40 + 4 * 128> bytes{};
    FieldAnimDef *def() { return reinterpret_cast<FieldAnimDef *>(bytes.data()); }
};

struct MachineCase {
    const char *what;
    uint8_t kind_flags;
    uint8_t last;
    uint8_t control;
    uint8_t repeat;
    uint8_t stop;
    std::vector<int> keyframes;  // after each advance
    bool running_after;
};

TEST(KeyframeMachine, WalksItsKeyframesStopsAndRepeats) {
    const std::vector<MachineCase> cases = {
        {"looping ping-pong", kLoop, 3, kRun | kPing, 0, 0, {1, 2, 3, 2, 1, 0, 1, 2, 3}, true},
        {"ping-pong without loop or repeats", 0, 3, kRun | kPing, 0, 0, {1, 2, 3, 2, 1, 0}, false},
        {"one way, two repeats: the last keyframe thrice", 0, 2, kRun, 2, 0, {1, 2, 0, 1, 2, 0, 1, 2}, false},
        {"looping one way", kLoop, 2, kRun, 0, 0, {1, 2, 0, 1, 2, 0}, true},
        {"stop keyframe", kLoop, 5, kRun | FieldAnimFlags::kStopAtKeyframeBit, 0, 3, {1, 2, 3}, false},
        {"a hold skips one advance", kLoop, 2, kRun | FieldAnimFlags::kHoldBit, 0, 0, {0, 1, 2, 0}, true},
    };
    for (const MachineCase &c : cases) {
        SCOPED_TRACE(c.what);
        DefBox box;
        FieldAnimDef *def = box.def();
        def->head = {static_cast<uint8_t>(c.last + 1), 0, 3};
        def->flags = {c.kind_flags, c.last, 0, 2};
        FieldAnim anim{};
        anim.flags.control = c.control;
        anim.repeat_count = c.repeat;
        anim.flags.stop_keyframe = c.stop;
        std::vector<int> seen;
        for (size_t i = 0; i < c.keyframes.size(); ++i) {
            field_advance_animation_keyframe(def, &anim);
            seen.push_back(anim.flags.keyframe);
            EXPECT_EQ(anim.timer, 3);
        }
        EXPECT_EQ(seen, c.keyframes);
        EXPECT_EQ((anim.flags.control & kRun) != 0, c.running_after);
    }
}

TEST(KeyframeMachine, KeyframesNameFramesAndTimersThroughTheSpans) {
    DefBox box;
    FieldAnimDef *def = box.def();
    // Keyframes 0-1 in the head (frames from 10, 5 frames each), 2-4 in a span (frames from 20, 7 each).
    def->head = {2, 10, 5};
    def->flags = {0x40 | kLoop, 4, 0, 2};
    def->spans[0] = {3, 20, 7};
    FieldAnim anim{};
    anim.flags.control = kRun;
    std::vector<std::array<int, 2>> seen;
    for (int i = 0; i < 5; ++i) {
        field_advance_animation_keyframe(def, &anim);
        seen.push_back({anim.flags.state, anim.timer});
    }
    EXPECT_EQ(seen, (std::vector<std::array<int, 2>>{{11, 5}, {20, 7}, {21, 7}, {22, 7}, {10, 5}}));
    int32_t first = -1;
    EXPECT_EQ(field_find_count_table_span(def, 3, &first), 7);
    EXPECT_EQ(first, 2);
}

TEST(KeyframeMachine, AgreesWithItsModelOverRandomDefinitions) {
    std::mt19937 gen(1234);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(gen() % n); };
    TempDir dir;
    const std::filesystem::path cases = dir.path() / "cases.txt";
    std::ofstream out(cases);
    for (int n = 0; n < 300; ++n) {
        DefBox box;
        FieldAnimDef *def = box.def();
        const auto last = static_cast<uint8_t>(pick(7));
        const uint8_t kinds[] = {0, 2, 5, 6};
        const auto kind_flags = static_cast<uint8_t>(kinds[pick(4)] | (pick(2) ? kLoop : 0) | (pick(2) ? 0x40 : 0));
        const auto group = static_cast<uint8_t>(pick(2));
        // Durations of 0 to 3, now and then 0; counts of 0 to 2, spans until the last keyframe is covered.
        def->head = {static_cast<uint8_t>(pick(3)), static_cast<uint8_t>(pick(40)), static_cast<uint16_t>(pick(4))};
        def->flags = {kind_flags, last, 0, group};
        std::string spans;
        uint32_t covered = def->head.span_count, count = 0;
        while (covered <= last) {
            def->spans[count] = {static_cast<uint8_t>(pick(3)), static_cast<uint8_t>(pick(40)), static_cast<uint16_t>(pick(4))};
            covered += def->spans[count].count;
            spans += std::to_string(def->spans[count].count) + ":" + std::to_string(def->spans[count].range_start) + ":" +
                     std::to_string(def->spans[count].duration) + ",";
            ++count;
        }
        FieldAnim anim{};
        anim.flags.control = static_cast<uint8_t>(kRun | (pick(256) & 0x0F));
        anim.repeat_count = static_cast<uint8_t>(pick(3));
        anim.flags.stop_keyframe = static_cast<uint8_t>(pick(last + 1u));
        anim.timer = 1;
        out << int{kind_flags} << " " << int{group} << " " << int{last} << " " << int{def->head.span_count} << " "
            << int{def->head.start_frame} << " " << def->head.duration << " " << (spans.empty() ? "," : spans) << " "
            << int{anim.flags.control} << " " << int{anim.repeat_count} << " " << int{anim.flags.stop_keyframe} << " |";
        for (int frame = 0; frame < 500; ++frame) {
            if (anim.flags.control & kRun) {
                --anim.timer;
                if (anim.timer == 0) field_advance_animation_keyframe(def, &anim);
            }
            out << " " << int{anim.flags.keyframe} << "," << int{anim.flags.state} << "," << anim.timer << ","
                << int{anim.flags.control};
        }
        out << "\n";
    }
    out.close();
    const ProgramResult r =
        run_program(KESH_PYTHON3, {(source_dir() / "tests/field_scene/keyframe_model.py").string(), cases.string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.out << r.err;
}

TEST(TileSounds, PanAndVolumeFollowTheScreenPlace) {
    EXPECT_EQ(field_tile_sound_pan(400), 204);
    EXPECT_EQ(field_tile_sound_pan(-300), 0);
    EXPECT_EQ(field_tile_sound_pan(-33), 63);
    EXPECT_EQ(field_tile_sound_pan(-32), 64);
    EXPECT_EQ(field_tile_sound_pan(352), 191);
    EXPECT_EQ(field_tile_sound_pan(600), 254);
    EXPECT_EQ(field_tile_sound_pan(608), 255);
    // From the far left to the far right the pan never turns back and stays in its byte.
    int previous = 0;
    for (int x = -400; x <= 700; ++x) {
        const int pan = field_tile_sound_pan(x);
        ASSERT_GE(pan, previous) << x;
        ASSERT_LE(pan, 255) << x;
        previous = pan;
    }
    EXPECT_EQ(field_tile_sound_volume(100, 100), 100);
    EXPECT_EQ(field_tile_sound_volume(100, -32), 100);
    EXPECT_EQ(field_tile_sound_volume(100, -72), 90);
    EXPECT_EQ(field_tile_sound_volume(100, 296), 90);
    EXPECT_EQ(field_tile_sound_volume(10, 2000), 0);
}

// --- Over built scenes.

std::vector<std::array<uint32_t, 3>> s_sound_calls;  // code, a, b

class SceneAnimation : public SceneFixture {
protected:
    FieldScene *build(const MapDescription &map) {
        disc_.whole(180, map.file());
        const FieldStop stop = run_until_field_stop([] {
            field_load_map(0);
            field_select_object(0, nullptr);
        });
        EXPECT_FALSE(stop.stopped) << stop.error_output;
        field_vram_upload_list() = nullptr;
        return field_scene();
    }
    // One frame of the animations; the uploads it queued, oldest first.
    static std::vector<FieldImageReq> frame() {
        field_update_scene_animations();
        std::vector<FieldImageReq> queued;
        for (FieldImageReq *r = field_vram_upload_list(); r != nullptr; r = r->next) queued.insert(queued.begin(), *r);
        field_vram_upload_list() = nullptr;
        return queued;
    }
};

MapDescription::Object one_part_object(int16_t x = 0, uint8_t cols = 1) {
    MapDescription::Object object;
    MapDescription::Part part;
    part.def.cols = cols;
    part.def.rows = 1;
    part.def.position = {x, 0, 0};
    part.tiles.assign(cols, MapTile{0x80, 0, 0, 1});
    object.parts.push_back(part);
    return object;
}

// A 16-colour palette animation of slot 1, `length` rows, over a map of four slots of its own and two
// frames of 16 × `length` colours after them.
MapDescription palette_map(uint8_t kind, uint8_t length, uint16_t duration, uint8_t last) {
    MapDescription map;
    for (uint16_t i = 0; i < 64 + 2 * 16 * length; ++i) map.image.push_back(static_cast<uint16_t>(i * 0x0421 % 0x7FFF));
    map.pixel_count = 64;
    MapDescription::Anim anim;
    anim.def = {.span_count = static_cast<uint8_t>(last + 1), .duration = duration,
                .kind_flags = static_cast<uint8_t>(kind | kRunsAtStart | kNoStagger | kLoop), .last_frame = last,
                .kind_data = {0, 0, 1, 0}, .grid = length};
    map.anims[1] = {anim};
    return map;
}

TEST_F(SceneAnimation, AClutBlockUploadsTheSlotsRowsThenEachFramesBlock) {
    const MapDescription map = palette_map(FIELD_PALETTE_ANIM_CLUT_BLOCK, 2, 2, 2);
    FieldScene *scene = build(map);
    const uint16_t *image = scene->header->image;
    std::vector<std::pair<int, std::vector<uint16_t>>> uploads;  // frame, colours
    for (int f = 1; f <= 12; ++f) {
        for (const FieldImageReq &r : frame()) {
            EXPECT_EQ(r.rect.x, 16);
            EXPECT_EQ(r.rect.y, 472);
            EXPECT_EQ(r.rect.w, 32);
            EXPECT_EQ(r.rect.h, 1);
            const auto *c = static_cast<const uint16_t *>(r.data);
            uploads.emplace_back(f, std::vector<uint16_t>(c, c + 32));
        }
    }
    // Every second frame a keyframe: its upload the next frame. Frame 1 and 2 after the slot's own rows.
    auto block = [&](int at) { return std::vector<uint16_t>(image + at, image + at + 32); };
    const std::vector<std::pair<int, std::vector<uint16_t>>> want = {
        {3, block(64)}, {5, block(96)}, {7, block(16)}, {9, block(64)}, {11, block(96)}};
    EXPECT_EQ(uploads, want);
}

uint16_t mixed(uint16_t a, uint16_t b, int remaining, int duration) {
    if (a == b) return a;
    uint16_t out = (a | b) & 0x8000;
    for (int shift : {0, 5, 10}) {
        out |= static_cast<uint16_t>(((remaining * (a >> shift & 31) + (duration - remaining) * (b >> shift & 31)) / duration)
                                     << shift);
    }
    return out;
}

TEST_F(SceneAnimation, ABlendMixesTheFrameWithTheNextByTheTimeLeft) {
    MapDescription map = palette_map(FIELD_PALETTE_ANIM_BLEND, 1, 4, 1);
    map.image[70] |= 0x8000;  // a semi-transparent colour of frame 1
    FieldScene *scene = build(map);
    const uint16_t *image = scene->header->image;
    FieldAnim *anim = scene->strips;
    const uint16_t *half0 = anim->scratch_colours(), *half1 = half0 + 16;
    int seen = 0;
    for (int f = 1; f <= 12; ++f) {
        const bool pending = anim->flags.control & FieldAnimFlags::kUploadBit;
        const int state = anim->flags.state, remaining = anim->timer;
        const std::vector<FieldImageReq> queued = frame();
        ASSERT_EQ(queued.size(), pending ? 1u : 0u) << f;
        if (!pending) continue;
        ++seen;
        const FieldImageReq &r = queued[0];
        EXPECT_EQ(r.rect.x, 16);
        EXPECT_EQ(r.rect.w, 16);
        EXPECT_EQ(r.rect.h, 1);
        // The halves alternate; the blend never writes past its two halves.
        EXPECT_EQ(r.data, seen % 2 == 1 ? half1 : half0);
        const uint16_t *a = state == 0 ? image + 16 : image + 64;
        const uint16_t *b = state == 0 ? image + 64 : image + 16;
        const auto *got = static_cast<const uint16_t *>(r.data);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(got[i], mixed(a[i], b[i], remaining, 4)) << "frame " << f << " colour " << i;
    }
    EXPECT_GE(seen, 10);
}

TEST_F(SceneAnimation, AClutRowInStateZeroPutsBackTheSlotsOwnColours) {
    MapDescription map = palette_map(FIELD_PALETTE_ANIM_CLUT_ROW, 4, 1, 1);
    map.anims[1][0].def.kind_data = {0, 0, 1, 6};  // slot 1 from colour 6: the row takes colour 6 & 14
    FieldScene *scene = build(map);
    const uint16_t *image = scene->header->image;
    std::vector<const void *> data;
    for (int f = 0; f < 4; ++f) {
        for (const FieldImageReq &r : frame()) {
            EXPECT_EQ(r.rect.x, 16 + 6);
            EXPECT_EQ(r.rect.w, 4);
            data.push_back(r.data);
        }
    }
    EXPECT_EQ(data, (std::vector<const void *>{image + 64, image + 16 + 6, image + 64}));
}

TEST_F(SceneAnimation, APaletteCycleOfAFullRowWritesBothHalvesInsideItsRecord) {
    MapDescription map;
    map.image.assign(512, 0);
    for (uint16_t i = 0; i < 512; ++i) map.image[i] = i;
    map.pixel_count = 512;
    MapDescription::Anim anim;
    // 256 colours in 256 keyframes of one colour each: each half a full row.
    anim.def = {.span_count = 0x7F, .duration = 1, .kind_flags = FIELD_PALETTE_ANIM_CYCLE | kRunsAtStart | kNoStagger | kLoop,
                .last_frame = 255, .kind_data = {1, 0, 1, 0}, .grid = 1};
    anim.def.spans = {{0x7F, 0, 1, 0}, {2, 0, 1, 0}};
    map.anims[1] = {anim};
    FieldScene *scene = build(map);
    FieldAnim *cycle = scene->strips;
    const uint16_t *room = cycle->scratch_colours();
    std::vector<const void *> halves;
    for (int f = 0; f < 5; ++f) {
        const int state = cycle->flags.state;  // the colours are prepared before the frame's advance
        for (const FieldImageReq &r : frame()) {
            EXPECT_EQ(r.rect.y, 473);
            EXPECT_EQ(r.rect.w, 256);
            const auto *c = static_cast<const uint16_t *>(r.data);
            // Rotated by the state: colour w of the slot first.
            EXPECT_EQ(c[0], 256 + state);
            EXPECT_EQ(c[255], 256 + (state + 255) % 256);
            halves.push_back(r.data);
        }
    }
    ASSERT_GE(halves.size(), 2u);
    EXPECT_EQ(halves[0], room + 256);
    EXPECT_EQ(halves[1], room);
}

TEST_F(SceneAnimation, APositionalSoundKeyFollowsItsCelAndStopsWithItsAnimation) {
    MapDescription map;
    map.objects.push_back(one_part_object(392));
    MapDescription::Anim sound;
    // Two keyframes of 3 frames; a positional once-only key (volume 100, sound 42) then the same key again.
    sound.def = {.span_count = 2, .duration = 3, .kind_flags = FIELD_TILE_ANIM_SOUND | kRunsAtStart | kNoStagger | kLoop,
                 .last_frame = 1};
    sound.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    const uint16_t control = 0x8000 | 1, volume_once = 0x8000 | 100 << 8;
    sound.keys = {{control, volume_once, 42, 0}, {control, volume_once, 42, 0}};
    map.anims[0] = {sound};
    build(map);
    s_sound_calls.clear();
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
        if (boundary == KESH_BOUNDARY_SOUND) s_sound_calls.push_back({what, a, b});
    });
    for (int f = 0; f < 3; ++f) frame();
    // x = 392 + 8 for the cel's one column: pan 204; depth 224 - 8 keeps the volume.
    const std::vector<std::array<uint32_t, 3>> follow = {{KESH_SOUND_FADE_EFFECT_VOLUME, 42, 100},
                                                         {KESH_SOUND_FADE_EFFECT_PAN, 42, 204}};
    EXPECT_EQ(s_sound_calls, follow);
    s_sound_calls.clear();
    field_control_animation(FIELD_LIST_TILE_ANIMS, 0, -1, FIELD_ANIM_OP_STOP);
    EXPECT_EQ(s_sound_calls, (std::vector<std::array<uint32_t, 3>>{{KESH_SOUND_STOP_EFFECT, 42, 0}}));
}

TEST_F(SceneAnimation, ATweenPassesZeroLengthKeyframesAndMovesItsPart) {
    MapDescription map;
    map.objects.push_back(one_part_object());
    MapDescription::Anim tween;
    // Keyframe 0 lasts 4 frames, keyframe 1 none at all, keyframe 2 four again.
    tween.def = {.span_count = 1, .duration = 4, .kind_flags = FIELD_TILE_ANIM_TWEEN_PART | kRunsAtStart | kNoStagger | kLoop,
                 .last_frame = 2};
    tween.def.spans = {{1, 0, 0, 0}, {1, 0, 4, 0}};
    tween.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    tween.keys = {{8, 0, 0, 0x8000}, {100, 0, 0, 0x8000}, {4, 0, 0, 0x8000}};
    map.anims[0] = {tween};
    FieldScene *scene = build(map);
    FieldPart &part = scene->objects[0].parts[0];
    std::vector<int> keyframes, xs;
    for (int f = 0; f < 8; ++f) {
        frame();
        keyframes.push_back(scene->anims->flags.keyframe);
        xs.push_back(part.x);
    }
    // Keyframe 0 moves 8 × 256 over its four frames, keyframe 1 its whole 100 × 256 at once, then keyframe 2
    // 4 × 256 over four frames.
    EXPECT_EQ(keyframes, (std::vector<int>{0, 0, 0, 2, 2, 2, 2, 0}));
    EXPECT_EQ(xs, (std::vector<int>{512, 1024, 1536, 2048 + 25600, 27904, 28160, 28416, 28672}));
}

TEST_F(SceneAnimation, FrameBlitsCopyTheirFramesAndSkipFramesTheyDoNotHave) {
    MapDescription map;
    map.objects.push_back(one_part_object(0, 2));
    MapDescription::Anim blit;
    // Kind 0 over the 2 × 1 grid: two frames of different colours, three keyframes: the third has no frame.
    blit.def = {.span_count = 3, .duration = 1, .kind_flags = FIELD_TILE_ANIM_BLIT | kRunsAtStart | kNoStagger | kLoop,
                .last_frame = 2, .frame_count = 2, .kind_data = {0, 0, 2, 1}};
    blit.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    blit.frames = {{0x80, 0, 0, 1}, {0x80, 0, 0, 1}, {0x80, 0, 0x11, 2}, {0x80, 0, 0x22, 2}};
    map.anims[0] = {blit};
    FieldScene *scene = build(map);
    FieldPart &part = scene->objects[0].parts[0];
    const size_t bytes = size_t{part.record_bytes()} * 2;
    const std::vector<uint8_t> frame0(part.records, part.records + bytes);
    frame();  // keyframe 1
    const std::vector<uint8_t> frame1(part.records, part.records + bytes);
    EXPECT_NE(frame1, frame0);
    EXPECT_EQ(0, std::memcmp(part.records, scene->anims->frame_data + bytes, bytes));
    frame();  // keyframe 2: no such frame, the records stay
    EXPECT_EQ(std::vector<uint8_t>(part.records, part.records + bytes), frame1);
    frame();  // keyframe 0
    EXPECT_EQ(std::vector<uint8_t>(part.records, part.records + bytes), frame0);
}

TEST_F(SceneAnimation, SwingingPartsTiltTheirNodesAroundTheirEdge) {
    MapDescription map;
    map.width = 320;
    MapDescription::Object object = one_part_object();
    object.parts[0].def.layout = 3 << 4;  // swings around x 0
    object.parts[0].def.sweep_period = 64;
    MapDescription::Part still = object.parts[0];
    still.def.sweep_period = 0;  // no period: it does not swing
    object.parts.push_back(still);
    map.objects.push_back(object);
    map.points = {{0, 0}, {160, 0}};
    MapNodeDefRecord node;
    node.obj_index = 0;
    node.part_index = 0;
    node.vertices = {0, 1, 0};  // c, b, a
    node.height0 = 0;
    node.height1 = 1;
    node.runs = {{1, 0}};
    MapNodeDefRecord still_node = node;
    still_node.part_index = 1;
    map.nodes = {node, still_node};
    FieldScene *scene = build(map);
    for (int f = 0; f < 20; ++f) frame();
    const FieldNode &swung = scene->nodes[0];
    // Vertex c lies on the pivot: no height there. Vertex b, 160 away, never below height 0.
    EXPECT_EQ(swung.height0_offset, 0);
    EXPECT_GE(swung.height1_offset + 256 * 1, 0);
    EXPECT_NE(scene->objects[0].parts[0].rotation_angle, 0);
    EXPECT_EQ(scene->objects[0].parts[1].rotation_angle, 0);
    EXPECT_EQ(scene->nodes[1].height1_offset, 0);
}

// A movie tile over a cel and the cel after it; movie `m`, the tile rectangle one tile wide and high.
MapDescription movie_map(uint8_t m, uint8_t last) {
    MapDescription map;
    MapDescription::Object object = one_part_object();
    MapDescription::Part second = object.parts[0];
    second.def.flags = 0;  // hidden
    object.parts.push_back(second);
    map.objects.push_back(object);
    MapDescription::Anim movie;
    movie.def = {.span_count = 1, .start_frame = m, .duration = 1,
                 .kind_flags = FIELD_TILE_ANIM_MOVIE | kRunsAtStart | kNoStagger, .last_frame = last,
                 .kind_data = {2, 3, 1, 1}};
    movie.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    map.anims[0] = {movie};
    return map;
}

Bytes still_picture(uint16_t w, uint16_t h) {
    Bytes still = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
    still.resize(4 + size_t{w} * h * 2, 0x5A);
    return still;
}

int s_movie_ends = 0;

TEST_F(SceneAnimation, AMovieTilePlaysBetweenItsCelsThenShowsItsStill) {
    // The end the actors' resources give: counted here, once the still is shown.
    s_movie_ends = 0;
    field_set_movie_tile_end([] { ++s_movie_ends; });
    disc_.whole(5799, still_picture(4, 16));
    const int resets = field_movie_decoder_resets();
    FieldScene *scene = build(movie_map(0, 4));
    EXPECT_EQ(field_movie_decoder_resets(), resets + 1) << "the scene build prepares the movie decoder";
    FieldAnim *tile = scene->anims;
    FieldPart *cels = scene->objects[0].parts;
    std::vector<std::array<int, 4>> seen;  // state, first cel shown, second cel shown, ends so far
    std::vector<FieldImageReq> uploads;
    for (int f = 0; f < 6; ++f) {
        for (const FieldImageReq &r : frame()) uploads.push_back(r);
        seen.push_back({tile->flags.state, cels[0].visible, cels[1].visible, s_movie_ends});
    }
    field_set_movie_tile_end(nullptr);
    // Seek, start, two frames that swap the cels, the still read, the still shown in the shown cel's place
    // and the actors' resources given the disc buffer back, once.
    EXPECT_EQ(seen, (std::vector<std::array<int, 4>>{
                        {1, 1, 0, 0}, {2, 1, 0, 0}, {2, 0, 1, 0}, {3, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}}));
    const MovieState &movie = field_movie_state();
    EXPECT_EQ(movie.resource_index, 5798u);
    EXPECT_EQ(movie.total_frames, 2u);  // the last frame less 2 for the small movies
    EXPECT_EQ(movie.rects[0].x, 4 * 2 + 320);
    EXPECT_EQ(movie.rects[0].y, 16 * 3 + 256);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rect.x, movie.rects[0].x);
    EXPECT_EQ(uploads[0].rect.w, 4);
    EXPECT_EQ(uploads[0].rect.h, 16);
    EXPECT_EQ(tile->flags.control & kRun, 0);
}

TEST_F(SceneAnimation, AMovieNumberPastTheDiscsMoviesShowsItsStillAlone) {
    disc_.whole(5813, still_picture(8, 2));
    FieldScene *scene = build(movie_map(7, 4));
    field_movie_state() = {};
    std::vector<FieldImageReq> uploads;
    for (int f = 0; f < 3; ++f) {
        for (const FieldImageReq &r : frame()) uploads.push_back(r);
    }
    EXPECT_EQ(field_movie_state().resource_index, 0u) << "no movie started";
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rect.x, 320);
    EXPECT_EQ(uploads[0].rect.y, 256);
    EXPECT_EQ(uploads[0].rect.w, 8);
    EXPECT_EQ(uploads[0].rect.h, 2);
    EXPECT_EQ(scene->objects[0].parts[0].visible, 0);
    EXPECT_EQ(scene->anims->flags.control & kRun, 0);
}

}  // namespace
}  // namespace kesh::test
