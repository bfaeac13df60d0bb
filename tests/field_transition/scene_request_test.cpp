// The scene change's request and the resource entries whose plain fields lie over other field globals.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/scene/scene_files.h"

namespace {

uint8_t *plain_fields(int entry) { return &g_field_resource_entries[entry].multi_image; }

TEST(SceneRequest, ALaterRequestReplacesAnEarlierOne) {
    g_field_scene_request_pending = 0;
    field_set_scene_parameters(0x8005, 1, 2, 3, 4, 5);
    field_set_scene_parameters(7, 6, -5, -2, -9, -1);
    EXPECT_EQ(1, g_field_scene_request_pending);
    EXPECT_EQ(7, g_field_pending_scene_id);
    EXPECT_EQ(6, g_field_pending_object_id);
    EXPECT_EQ(-5, g_field_pending_spawn_id);
    EXPECT_EQ(-2, g_field_pending_music_id);
    EXPECT_EQ(-9, g_field_pending_sound_bank_id);
    EXPECT_EQ(-1, g_field_pending_secondary_music_id);
    g_field_scene_request_pending = 0;
}

TEST(SceneRequest, AliasedEntriesTakeAndGiveBackTheBytesTheyLieOver) {
    // Entry 9's fields are bytes 4 to 15 of the group bounds; entry 12's end in the first effect record.
    for (size_t i = 0; i < sizeof g_field_group_bounds; ++i) reinterpret_cast<uint8_t *>(g_field_group_bounds)[i] = uint8_t(i);
    g_field_group_bounds_count = 0x44434241;
    std::memcpy(static_cast<void *>(g_field_effect_records), "\xE0\xE1\xE2\xE3", 4);
    kesh_native_field_resource_overlap_pull();
    EXPECT_EQ(4, plain_fields(9)[0]);
    EXPECT_EQ(15, plain_fields(9)[11]);
    EXPECT_EQ(0x41, plain_fields(12)[0]);  // byte 68: the count
    EXPECT_EQ(0xE3, plain_fields(12)[11]);  // byte 79: the effect record's fourth byte

    struct Case {
        int32_t entry_end;
        int written;  // entries 9 .. 9 + written - 1
    } const cases[] = {{11, 2}, {20, 4}, {9, 0}, {-3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry_end);
        kesh_native_field_resource_overlap_pull();
        for (int entry = 9; entry < 13; ++entry) std::memset(plain_fields(entry), 0xA0 + entry, 12);
        kesh_native_field_resource_overlap_push(c.entry_end);
        // Byte 8 of the group bounds is entry 9's fifth byte, byte 28 entry 10's, and so on.
        const uint8_t *bounds = reinterpret_cast<const uint8_t *>(g_field_group_bounds);
        EXPECT_EQ(c.written > 0 ? 0xA9 : 8, bounds[8]);
        EXPECT_EQ(c.written > 1 ? 0xAA : 28, bounds[28]);
        EXPECT_EQ(c.written > 2 ? 0xAB : 48, bounds[48]);
        const uint8_t *record = reinterpret_cast<const uint8_t *>(g_field_effect_records);
        EXPECT_EQ(c.written > 3 ? 0xAC : 0xE3, record[3]);
        std::memcpy(static_cast<void *>(g_field_effect_records), "\xE0\xE1\xE2\xE3", 4);
        for (size_t i = 0; i < sizeof g_field_group_bounds; ++i) reinterpret_cast<uint8_t *>(g_field_group_bounds)[i] = uint8_t(i);
        g_field_group_bounds_count = 0x44434241;
    }
}

}  // namespace
