// The overlay places and item kinds: the editions by catalogue number, the tables by index and name with each
// edition's offset, the field sizes and values, and the kinds and spare numbers at their edges.
#include "src/data/overlay_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins the fixed tables that say where data lies in the overlay files, and the lookups over them.
// Offsets are held per edition and indexed by the value the serial lookup gives, so a serial must
// match exactly and anything else gives -1. Tables are reached by index or by name, and both ways
// lead to the same record. Item kinds and spare numbers are ranges, tested on both sides of their
// borders.
TEST(OverlayTables, EditionsAreTheExactCatalogueNumbers) {
    EXPECT_EQ(KESH_GAME_US, kesh_game_from_serial("SLUS-04417"));
    EXPECT_EQ(KESH_GAME_JP, kesh_game_from_serial("SLPS-03382"));
    for (const char *other : {"slps-03382", "SLPS-03382 ", "SLPS", ""}) {
        EXPECT_EQ(-1, kesh_game_from_serial(other)) << other;
    }
    EXPECT_EQ(-1, kesh_game_from_serial(nullptr));
}

TEST(OverlayTables, TablesByIndexAndNameCarryEachEditionsOffset) {
    ASSERT_EQ(3u, kesh_overlay_table_count());
    // The count is the first index past the end, and it gives null.
    EXPECT_EQ(nullptr, kesh_overlay_table_at(3));
    const KeshOverlayTable *levels = kesh_overlay_table_at(0);
    ASSERT_NE(nullptr, levels);
    EXPECT_STREQ("monster_levels", levels->name);
    EXPECT_EQ(0xA0E78u, levels->offset[KESH_GAME_US]);
    EXPECT_EQ(0xA0820u, levels->offset[KESH_GAME_JP]);
    EXPECT_EQ(64u, levels->count);
    const KeshOverlayTable *essences = kesh_overlay_table_find("land_essences");
    // Compares addresses: the lookup by name must give the table's own record, not a copy.
    ASSERT_EQ(kesh_overlay_table_at(2), essences);
    EXPECT_STREQ("BIN/WMAP.BIN", essences->path);
    EXPECT_EQ(12u, essences->entry_size);
    ASSERT_EQ(2u, essences->field_count);
    EXPECT_STREQ("flags", essences->fields[1].name);
    EXPECT_EQ(KESH_OVERLAY_U32, essences->fields[1].type);
    // The flags are the last field: they start at 8 and take four bytes, which ends them at 12,
    // the entry size.
    EXPECT_EQ(8u, essences->fields[1].offset);
    EXPECT_EQ(8u, essences->fields[0].count);
    EXPECT_EQ(kesh_overlay_table_at(1), kesh_overlay_table_find("drop_slots"));
    EXPECT_EQ(nullptr, kesh_overlay_table_find("Drop_slots"));
    EXPECT_EQ(nullptr, kesh_overlay_table_find(nullptr));
    // Every table's entries stay inside its entry size.
    for (uint32_t i = 0; i < kesh_overlay_table_count(); ++i) {
        const KeshOverlayTable *t = kesh_overlay_table_at(i);
        for (uint32_t f = 0; f < t->field_count; ++f) {
            // A field ends at its offset plus the size of all its elements; it may touch the end
            // of the entry but not pass it.
            EXPECT_LE(t->fields[f].offset + t->fields[f].count * kesh_overlay_field_size(t->fields[f].type), t->entry_size)
                << t->name << " " << t->fields[f].name;
        }
    }
}

TEST(OverlayTables, PlacesOfTheTextTables) {
    EXPECT_EQ(0xA0BD0u, kesh_item_names_place()->offset[KESH_GAME_JP]);
    EXPECT_EQ(256u, kesh_item_names_place()->count);
    const KeshLandsPlace *lands = kesh_lands_place();
    EXPECT_STREQ("BIN/MENU.BIN", lands->path);
    EXPECT_EQ(0x11EBCu, lands->offset[KESH_GAME_US]);
    EXPECT_EQ(34u, lands->table_count);
    EXPECT_EQ(5u, lands->artifact_names);
    EXPECT_EQ(4u, lands->artifact_help);
    EXPECT_EQ(64u, lands->count);
    const KeshTextChartPlace *chart = kesh_text_chart_place();
    EXPECT_STREQ("BIN/CLOAD.BIN", chart->path);
    // Each of these three places is an array by edition. The numbers checked here come from both
    // editions, so they do not describe one and the same file.
    EXPECT_EQ(0x6618u, chart->chart[KESH_GAME_JP]);
    EXPECT_EQ(0x66E0u, chart->double_byte[KESH_GAME_US]);
    EXPECT_EQ(0x765Cu, chart->end[KESH_GAME_JP]);
}

TEST(OverlayTables, FieldSizesAndValues) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(0x04030201u, kesh_overlay_value(bytes, KESH_OVERLAY_U32));
    EXPECT_EQ(0x0201u, kesh_overlay_value(bytes, KESH_OVERLAY_U16));
    EXPECT_EQ(0x01u, kesh_overlay_value(bytes, KESH_OVERLAY_U8));
    // A type that is none of the known ones counts as a single byte, both for the value and for
    // the size.
    EXPECT_EQ(0x01u, kesh_overlay_value(bytes, 7));
    EXPECT_EQ(1u, kesh_overlay_field_size(-1));
}

TEST(OverlayTables, ItemKindsAndSpareNumbersAtTheirEdges) {
    struct Kind {
        uint32_t id;
        const char *kind;
    };
    // Pairs such as 63 and 64 or 143 and 144 catch a border that is off by one. Not every kind
    // appears here: "stone" is checked only through the list of kinds.
    for (const Kind &k : {Kind{0, "material"}, Kind{63, "material"}, Kind{64, "coin"}, Kind{132, "produce"},
                          Kind{133, "meat"}, Kind{143, "meat"}, Kind{144, "secondary"}, Kind{255, "secondary"}}) {
        EXPECT_STREQ(k.kind, kesh_item_kind(k.id)) << k.id;
    }
    EXPECT_EQ(nullptr, kesh_item_kind(256));
    ASSERT_EQ(7u, kesh_item_kind_count());
    EXPECT_STREQ("stone", kesh_item_kind_at(2)->kind);
    EXPECT_EQ(nullptr, kesh_item_kind_at(7));
    struct Spare {
        uint32_t id;
        int spare;
    };
    // The borders show 10 to 14, 175, and 254 onwards as spare. Spare and kind are separate
    // answers: 255 is spare and still "secondary", and a number past the last item, such as 300,
    // is spare as well.
    for (const Spare &s : {Spare{9, 0}, Spare{10, 1}, Spare{14, 1}, Spare{15, 0}, Spare{175, 1}, Spare{176, 0},
                           Spare{253, 0}, Spare{254, 1}, Spare{255, 1}, Spare{300, 1}}) {
        EXPECT_EQ(s.spare, kesh_item_spare(s.id)) << "item " << s.id;
    }
    // For lands the spare ranges are 6 to 29 and 34 onwards, with no upper end: 64 and 1000 lie
    // past the 64 lands and count as spare.
    for (const Spare &s : {Spare{5, 0}, Spare{6, 1}, Spare{29, 1}, Spare{30, 0}, Spare{33, 0}, Spare{34, 1},
                           Spare{63, 1}, Spare{64, 1}, Spare{1000, 1}}) {
        EXPECT_EQ(s.spare, kesh_land_spare(s.id)) << "land " << s.id;
    }
}

}  // namespace
