// Scene files: the check right after the read with a table of broken files, the preserved sections, the
// actor resources with their image slots, the layout's actors, and a scene of a two-scene, one-map disc
// loaded step by step in the order of a scene change.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/field_scene/scene_fixture.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/field_stop.h"
#include "tests/support/tim.h"

// Builds small scene files in memory, damages them one way at a time and expects the field to stop
// with the exact reason, then loads undamaged ones from a synthetic disc and compares the globals
// they fill. scene_zero supplies the base scene that the tests alter. The checker gets its file
// directly through two statics, while the load tests go through the disc: read, preserve, actor
// resources, actors. Those steps share the scene file buffer and the resource entries, so their
// order matters. The last test also compares the full list of disc and video memory events.
extern int32_t g_field_loaded_actor_count;

namespace kesh::test {
namespace {

// The width counts 16-bit video memory words, not pixels: image(16, 32, 1) is expected to go up as
// a 16x32 block, with its 16 colours as a 16x1 row.
Bytes image(uint16_t width, uint16_t height, uint16_t seed) { return tim_bytes(indexed_tim(8, width, height, 16, seed)); }

// A scene with three actor descriptions (one image, two images, none), a layout of two active records
// around an inactive one, strings, scripts, records, a portrait and group bounds.
SceneFile scene_zero() {
    // Strings, scripts and records have lengths that aren't multiples of 4 (3, 5, 9 and 6 bytes),
    // so the padding between the kept sections shows in the offsets checked further down. Changing
    // one length moves those offsets and the sum in the buffer overflow case.
    SceneFile f;
    // The position packs x into the low half, z from bit 16 and the height at bit 30: it loads as
    // x 5 × 256, z 7 × 256 and y 256.
    f.layout.push_back({.position = 5 | 7u << 16 | 1u << 30, .source = 0, .enabled_events = 3});
    // Control 0 marks the record inactive, so it gets no object slot, and its source 7 may name a
    // description that the scene doesn't have.
    f.layout.push_back({.control = 0, .source = 7});
    // These two control bits load as an active but hidden actor, which lands in object slot 4
    // because the inactive record before it is skipped.
    f.layout.push_back({.control = 0x80000000 | 0x40000000, .source = 1});
    f.event_scripts = Bytes{1, 2, 3, 4, 5};
    f.strings = Bytes{'h', 'i', 0};
    f.actor_scripts = Bytes(9, 0xAC);
    f.records = Bytes{4, 0, 0, 0, 0x2A, 0};
    f.map_word = 0;
    SceneActorDescription one{.flags = 0x80, .palette = 11, .bound_animation_flags = 5};
    one.images[0] = 0;
    one.actions = {{1, 2, 3, 4}};
    one.geometry = Bytes(6, 0);
    SceneActorDescription two{.palette = 12};
    two.images[0] = 1;
    two.images[1] = 2;
    two.geometry = Bytes(8, 0);
    // A description without images still gets a resource entry; it takes over the image slot and
    // the attribute of the entry before it.
    SceneActorDescription none;
    f.actors = {one, two, none};
    f.images = {image(16, 32, 1), image(16, 16, 2), image(8, 8, 3)};
    f.portraits = {Bytes(1184, 0x77)};
    f.group_bounds = {10, 20, 30};
    return f;
}

// The body that runs the check is a lambda without captures, so the file under test travels
// through these statics. They only borrow the bytes: the buffer has to live until check returns.
const uint8_t *s_file = nullptr;
size_t s_size = 0;

FieldStop check(const Bytes &file) {
    s_file = file.data();
    s_size = file.size();
    return run_until_field_stop([] { field_check_scene_file(s_file, s_size); });
}

// Compared with the complete error output, so a different reason or an additional message fails
// the case too.
std::string stop_line(const std::string &reason) { return "[kesh-native] FIELD stopped: the scene file's " + reason + "\n"; }

TEST(SceneFileCheck, EveryBrokenSectionStopsTheFieldNamingIt) {
    struct Case {
        const char *reason;
        std::function<Bytes()> file;
    };
    // Starts from a fresh scene_zero at each call, so no change leaks into another case. The file
    // is written again with matching offsets and breaks a limit by its content, whereas patch_u32
    // spoils one word of a finished file.
    auto with = [](std::function<void(SceneFile &)> change) {
        SceneFile f = scene_zero();
        change(f);
        return f.bytes();
    };
    const SceneFile base = scene_zero();
    // Several cases exceed their limit by the smallest step: 39 bytes for a table of ten words, 17
    // bounds for 16, 11 actors for ten slots, 51 actions for 50, and source 10, which would be
    // entry 13. The 17,261 string bytes are raised to 17,264; with the other sections' 1,212 that
    // makes 18,476, four more than the buffer holds, while 17,260 would fill it exactly.
    const Case cases[] = {
        {"section table is cut short", [] { return Bytes(39, 0); }},
        {"section table points past the file's end", [&] { Bytes b = base.bytes(); return patch_u32(b, 36, uint32_t(b.size() + 1)); }},
        {"section table has its script, string and record sections out of order",
         [&] { return patch_u32(base.bytes(), 8, base.offset(3) + 4); }},
        {"portraits run past the file's end", [&] { return patch_u32(base.bytes(), base.offset(8), 0x00100000); }},
        {"strings, scripts, records and portraits don't fit the 18,472-byte scene data buffer",
         [&] { return with([](SceneFile &f) { f.strings.assign(17261, 1); /* 17,264 with the others' 1,212 bytes */ }); }},
        {"group bounds hold more than 16 words", [&] { return with([](SceneFile &f) { f.group_bounds.assign(17, 1); }); }},
        {"group bounds run past the file's end", [&] { Bytes b = base.bytes(); return patch_u32(b, base.offset(9), 16); }},
        {"actor layout runs past the file's end", [&] { return patch_u32(base.bytes(), base.offset(0), 0x01000000); }},
        {"actor layout has more active actors than object slots 3 to 12",
         [&] { return with([](SceneFile &f) { f.layout.assign(11, SceneLayoutRecord{}); }); }},
        {"actor layout names an actor resource past entry 12",
         [&] { return with([](SceneFile &f) { f.layout[0].source = 10; }); }},
        {"actor descriptions are more than resource entries 3 to 12",
         [&] { return with([](SceneFile &f) { f.actors.assign(11, SceneActorDescription{}); }); }},
        {"actor descriptions point past the file's end",
         [&] { return patch_u32(base.bytes(), base.offset(5) + 8, 0x7FFFFFF0); }},
        {"actor descriptions have more actions than a 50-slot row",
         [&] { return with([](SceneFile &f) { f.actors[0].actions.assign(51, SceneActionSlot{}); }); }},
        {"actor geometry runs past the file's end", [&] { return patch_u32(base.bytes(), base.offset(6) + 4, 2); }},
        {"actor images point past the file's end", [&] { return patch_u32(base.bytes(), base.offset(7) + 4, 0x7FFFFFF0); }},
        {"actor images hold a broken image", [&] { return with([](SceneFile &f) { f.images[2].resize(20); }); }},
        {"actor images don't fit their image slots in video memory", [&] {
             return with([](SceneFile &f) {
                 // All six references name image 0, yet each takes a slot. From 2 the counter goes
                 // to 8, which moves to 12, then to 18, 24 and 30.
                 SceneActorDescription six;
                 six.images = {0, 0, 0, 0, 0, 0};
                 f.actors.assign(4, six);  // the counter reaches slot 30
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        const Bytes file = c.file();
        const FieldStop stop = check(file);
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(stop.error_output, stop_line(c.reason));
    }
    // The unchanged scene has to pass, or a stop above could come from scene_zero itself and not
    // from the change. The temporary bytes live to the end of the full expression, so the borrowed
    // pointer holds during the check.
    EXPECT_FALSE(check(base.bytes()).stopped);
}

class SceneFiles : public SceneFixture {
protected:
    // The base SetUp resets the field, so it runs first; the cursor is then set to the start of
    // the buffer that the resource loads fill.
    void SetUp() override {
        SceneFixture::SetUp();
        g_field_resource_cursor = g_field_resource_buffer;
    }
    static FieldStop step(void (*body)()) { return run_until_field_stop(body); }
};

TEST_F(SceneFiles, DescriptionsTakeImageSlotsPastSixToNine) {
    struct Case {
        const char *name;
        std::vector<int> image_counts;
        std::vector<int> slots;
        std::vector<int> multi;
    };
    // The counter starts at 2 and grows by the number of images. A sum in 6-9 is raised by 4: 8
    // becomes 12 and 6 becomes 10. The multi flag doesn't simply mean more than one image: two
    // images that land on 5 expect 1, but six images that jump the range expect 0.
    const Case cases[] = {
        {"no descriptions", {}, {}, {}},
        // 2 + 6 = 8 lands in 6-9: 12; then 1 more: 13; none keeps 13.
        {"six images", {6, 1, 0}, {12, 13, 13}, {0, 0, 0}},
        // 2 + 1 = 3; 3 + 2 = 5 after a single: several; none at 5 stays; 5 + 1 = 6 moves to 10.
        {"mixed", {1, 2, 0, 1}, {3, 5, 5, 10}, {0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SceneFile f = scene_zero();
        f.layout.clear();
        f.actors.clear();
        for (int count : c.image_counts) {
            SceneActorDescription d;
            // Each reference names image 2, so the number of slots follows the references and not
            // the number of different images.
            for (int i = 0; i < count; ++i) d.images[i] = 2;
            f.actors.push_back(d);
        }
        disc_.whole(1548, f.bytes());
        // SetUp runs once for the whole test, not once for each case, so the cursor goes back by
        // hand.
        g_field_resource_cursor = g_field_resource_buffer;
        ASSERT_FALSE(step([] {
            field_read_scene_file(0);
            field_load_actor_resources(field_scene_file_buffer());
        }).stopped);
        const FieldResourceEntry &chest = g_field_resource_entries[8];
        // Entry 8 would belong to the sixth description (3 + 5). With fewer, it keeps the chest,
        // whose slot 7 lies in the range that the counter jumps over.
        if (c.image_counts.size() < 6) {
            EXPECT_EQ(chest.slot_index, 7);
            EXPECT_EQ(chest.flags, FieldResourceEntry::kLoadedBit);
            EXPECT_EQ(chest.end - chest.start, 60);
        }
        for (size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(g_field_resource_entries[3 + i].slot_index, c.slots[i]) << i;
            EXPECT_EQ(g_field_resource_entries[3 + i].multi_image, c.multi[i]) << i;
        }
    }
}

TEST_F(SceneFiles, SceneZeroLoadsStepByStepAsAChangeLoadsIt) {
    const SceneFile zero = scene_zero();
    SceneFile one = scene_zero();
    one.strings = Bytes{'o', 'n', 'e', 0};
    disc_.whole(1548, zero.bytes());
    disc_.whole(1549, one.bytes());
    MapDescription map;
    map.image.assign(256 + 4, 0x0421);
    map.texture = Bytes(8192 + 512, 0x11);
    disc_.whole(180, map.file());
    // Bit 31 isn't part of the hit points: slot 3 holds 0x80000067 and its current value is
    // expected to be plain 103. The number differs from slot to slot, so a value taken from the
    // wrong slot shows.
    for (int i = 0; i < 13; ++i) g_field_object_states[i].maximum_hp = 0x80000000u | (100u + i);

    // The actors come after the resources because their keys are the image slots of the resource
    // entries. A failing ASSERT_GT returns from this lambda only, which skips the remaining steps
    // here.
    ASSERT_FALSE(step([] {
        const size_t size = field_read_scene_file(0);
        ASSERT_GT(size, 0u);
        field_preserve_scene_sections(field_scene_file_buffer());
        field_load_actor_resources(field_scene_file_buffer());
        field_load_scene_actors(
            reinterpret_cast<const FieldSceneLayout *>(field_scene_file_buffer() + kesh::le::read_u32(field_scene_file_buffer())));
    }).stopped);
    // The sections outlive the file: strings first, each at a multiple of 4.
    const uint8_t *kept = g_field_scene_data_buffer;
    // Each start is the previous end raised to a multiple of 4: 0 + 3 gives 4, 4 + 5 = 9 gives 12,
    // 12 + 9 = 21 gives 24, and 24 + 6 = 30 gives 32 for the portraits.
    EXPECT_EQ(g_field_scene_strings, kept);
    EXPECT_EQ(Bytes(kept, kept + 3), zero.strings);
    EXPECT_EQ(g_field_event_scripts, kept + 4);
    EXPECT_EQ(Bytes(kept + 4, kept + 9), zero.event_scripts);
    EXPECT_EQ(g_field_actor_scripts, kept + 12);
    EXPECT_EQ(Bytes(kept + 12, kept + 21), zero.actor_scripts);
    EXPECT_EQ(g_field_scene_record_table, kept + 24);
    EXPECT_EQ(Bytes(kept + 24, kept + 30), zero.records);
    EXPECT_EQ(g_field_scene_portrait_count, 1u);
    EXPECT_EQ(g_field_scene_portraits, kept + 32);
    EXPECT_EQ(static_cast<const uint8_t *>(g_field_scene_portraits)[1183], 0x77);
    EXPECT_EQ(g_field_scene_data_size, 32u + 1184);
    // The bounds are kept apart from the buffer: its size of 1,216 leaves no room for their three
    // words.
    EXPECT_EQ(g_field_group_bounds_count, 3u);
    EXPECT_EQ(g_field_group_bounds[2], 30u);

    // Resource entries from 3: slots 3, then 5 for two images (4 for the second), then the previous one's.
    const FieldResourceEntry *entries = g_field_resource_entries;
    EXPECT_EQ(entries[3].slot_index, 3);
    EXPECT_EQ(entries[3].attribute, 11);
    EXPECT_EQ(entries[3].flags, FieldResourceEntry::kHasActionsBit | FieldResourceEntry::kLoadedBit);
    EXPECT_EQ(entries[3].bound_animation_flags, 5);
    EXPECT_EQ(entries[3].end - entries[3].start, 8);  // 6 bytes raised to whole words
    EXPECT_EQ(entries[4].slot_index, 5);
    EXPECT_EQ(entries[4].multi_image, 1);
    EXPECT_EQ(entries[5].slot_index, 5);
    EXPECT_EQ(entries[5].attribute, 12);
    EXPECT_EQ(field_resource_action_row(3).slots[0].animation, 3);

    // Active records take object slots 3 on; the inactive one takes none.
    EXPECT_EQ(g_field_loaded_actor_count, 5);
    EXPECT_EQ(g_field_object_states[3].key, 3);
    // The key is the image slot of entry 4, which is 5 because of its two images, and not the
    // entry's number.
    EXPECT_EQ(g_field_object_states[4].key, 5);
    EXPECT_EQ(g_field_actors[3].x, 5 * 256);
    EXPECT_EQ(g_field_actors[3].z, 7 * 256);
    EXPECT_EQ(g_field_actors[3].y, 256);
    EXPECT_EQ(g_field_actors[3].presence, 0);
    EXPECT_EQ(g_field_actors[4].presence, FieldActor::kHidden);
    EXPECT_EQ(g_field_object_states[3].current_hp.word, 103u);
    EXPECT_EQ(g_field_object_states[3].hp_display.word & FieldValueWord::kValueMask, 103u);
    EXPECT_EQ(g_field_object_states[3].enabled_events, 3);

    // Static, so that the lambda without captures can reach it.
    static std::vector<FieldRenderHalf> halves;
    halves.assign(2, FieldRenderHalf{});
    ASSERT_FALSE(step([] {
        field_load_map(0);
        field_init_ctx(halves.data(), 0);
    }).stopped);
    // The list covers both steps since SetUp, so a missing, additional or swapped event fails. The
    // map's 260 colours go up as rows of 256 and 4. Its 8,704 texture bytes make one block of 16
    // columns (16 × 256 × 2 = 8,192 bytes) and one column of 512.
    const std::vector<std::string> expected = {
        "read 1548",
        "upload 0,503 16x1", "upload 640,0 16x32",
        "upload 0,504 16x1", "upload 512,0 16x16", "upload 576,0 8x8",
        "copy 0,504 256x1",
        "read 180",
        "upload 320,256 16x256", "upload 336,256 1x256",
        "upload 0,472 256x1", "upload 0,473 4x1",
    };
    EXPECT_EQ(s_scene_events, expected);
}

}  // namespace
}  // namespace kesh::test
