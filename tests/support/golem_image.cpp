// The synthetic golem editor's image, shapes and saved games.
#include "tests/support/golem_image.h"

#include <cstring>
#include <stdexcept>

#include "game/src/overlays/field/records/saved_game.h"
#include "generated/units/golem_globals.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/support/overlay_image.h"

namespace kesh::test {
namespace {

// Each section has an offset for this many block ids, so its texts start at byte 128.
constexpr size_t kBlockIds = 64;
constexpr size_t kArchiveHead = sizeof(GolemTextArchive);

// Writes `width` bits of `value` from bit `first` of `bytes`, refusing a value that does not fit.
void pack(Bytes &bytes, GolemPanelRecord::Field field, uint32_t value) {
    // The width test comes first because shifting a 32-bit value by 32 is undefined, and a field
    // that wide can hold any value anyway.
    if (field.width < 32 && value >> field.width != 0) {
        throw std::out_of_range("golem panel: a field's value does not fit its bits");
    }
    for (uint32_t i = 0; i < field.width; ++i) {
        const uint32_t bit = field.first + i;
        if (value >> i & 1) {
            // Bits are only ever set, never cleared, so the record must start as zeros. Bit
            // numbers count from the lowest bit of byte 0: bit 13 is bit 5 of byte 1.
            bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | 1u << (bit % 8));
        }
    }
}

// A section of the archive: 64 offsets from its own start, then the texts, each ended by 0.
Bytes section(const std::vector<std::string> &texts) {
    Bytes out(2 * kBlockIds, 0);
    for (size_t id = 0; id < kBlockIds; ++id) {
        // An id without a text gets an empty one, so its offset still leads to a terminator; texts
        // past the 64th are left out. With the default names, id 0 is at 128 and id 1 at 131,
        // after "N0" and its zero.
        const std::string &t = id < texts.size() ? texts[id] : std::string();
        kesh::le::write_u16(out.data() + 2 * id, static_cast<uint16_t>(out.size()));
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    }
    return out;
}

// Looks the row up by name and throws if the bytes exceed it, so a fixture with too many records
// cannot spill into the next row. Shorter data leaves the rest of the row as it was.
void put(UnitImage &image, const char *row, const Bytes &bytes) {
    const KeshUnitGlobal &g = unit_row(kesh_unit_golem, row);
    if (bytes.size() > g.size) {
        throw std::out_of_range(std::string("golem image: ") + row + " overflows its row");
    }
    image.bytes(g.address, bytes.data(), bytes.size());
}

// The cells of a row of `cells`, horizontal or vertical.
GolemShapeRotation row_of(int32_t cells, bool vertical) {
    GolemShapeRotation r{};
    for (int32_t p = 0; p < cells; ++p) {
        // Part p steps along one axis only and has glyph 1 + p. Parts from `cells` on keep their
        // zeros.
        r.parts[p] = {static_cast<int8_t>(vertical ? 0 : p), static_cast<int8_t>(vertical ? p : 0),
                      static_cast<int16_t>(1 + p)};
    }
    return r;
}

}  // namespace

Bytes golem_panel_record(const GolemPanelFields &f) {
    Bytes out(sizeof(GolemPanelRecord), 0);
    pack(out, GolemPanelRecord::kBlendMode, f.blend_mode);
    pack(out, GolemPanelRecord::kSemiTransparent, f.semi_transparent ? 1 : 0);
    pack(out, GolemPanelRecord::kBehavior, f.behavior);
    pack(out, GolemPanelRecord::kFlashFrames, f.flash_frames);
    pack(out, GolemPanelRecord::kTextureU, f.texture_u);
    pack(out, GolemPanelRecord::kTextureV, f.texture_v);
    pack(out, GolemPanelRecord::kClutX, f.clut_x);
    pack(out, GolemPanelRecord::kCellWidth, f.cell_width);
    pack(out, GolemPanelRecord::kCellHeight, f.cell_height);
    // The rectangle is stored as four whole 16-bit values at bytes 10 to 17, outside the bit
    // packing, so any uint16_t fits.
    kesh::le::write_u16(out.data() + 10, f.x);
    kesh::le::write_u16(out.data() + 12, f.y);
    kesh::le::write_u16(out.data() + 14, f.width);
    kesh::le::write_u16(out.data() + 16, f.height);
    return out;
}

GolemImage::GolemImage() {
    for (uint32_t i = 0; i < kGolemPanels; ++i) {
        GolemPanelFields p;
        p.x = static_cast<uint16_t>(2 * i);
        p.y = static_cast<uint16_t>(i);
        p.width = 16;
        p.height = 16;
        p.texture_u = i;
        p.texture_v = 100;
        // Palettes repeat after 64 panels: panel 70 has palette 6.
        p.clut_x = i % 64;
        panels.push_back(p);
    }
    // These overrides index panels the loop has already pushed, so they have to come after it.
    panels[GOLEM_PANEL_SCROLL_DOWN].behavior = GOLEM_PANEL_IF_SCROLL_DOWN;
    panels[GOLEM_PANEL_SCROLL_UP].behavior = GOLEM_PANEL_IF_SCROLL_UP;
    panels[GOLEM_PANEL_ROTATE].behavior = GOLEM_PANEL_FLASH_WHITE;
    panels[4].behavior = GOLEM_PANEL_GRID_4X4;
    panels[5].behavior = GOLEM_PANEL_GRID_5X5;
    panels[6].behavior = GOLEM_PANEL_GRID_6X6;
    for (uint32_t k = 0; k < kGolemGlyphMetrics; ++k) {
        metrics.push_back({static_cast<uint8_t>(k), 0, static_cast<uint8_t>(2 * k), 0,
                           static_cast<uint16_t>(8 + k % 8), static_cast<uint16_t>(9 + k % 8)});
    }
    for (size_t id = 0; id < kBlockIds; ++id) {
        names.push_back("N" + std::to_string(id));
        descriptions.push_back("D" + std::to_string(id));
    }
    ui = indexed_tim(4, 16, 8, 256, 7);
}

Bytes GolemImage::text_archive() const {
    const Bytes name_section = section(names);
    const Bytes description_section = section(descriptions);
    Bytes out(kArchiveHead, 0);
    kesh::le::write_u32(out.data(), 2);
    kesh::le::write_u32(out.data() + 4, static_cast<uint32_t>(kArchiveHead));
    // The second offset depends on how long the names are. The default names take 128 bytes of
    // offsets and 246 of text, so the descriptions start 374 bytes after the names.
    kesh::le::write_u32(out.data() + 8, static_cast<uint32_t>(kArchiveHead + name_section.size()));
    out.insert(out.end(), name_section.begin(), name_section.end());
    out.insert(out.end(), description_section.begin(), description_section.end());
    return out;
}

UnitImage GolemImage::image() const {
    UnitImage image = overlay_image(kesh_unit_golem, kGolemOverlayIdWord);
    Bytes records;
    for (const GolemPanelFields &p : panels) {
        const Bytes r = golem_panel_record(p);
        records.insert(records.end(), r.begin(), r.end());
    }
    put(image, "g_golem_panel_records", records);
    Bytes metric_bytes(metrics.size() * sizeof(GolemGlyphMetric));
    // The structs are copied as they lie in memory, so GolemGlyphMetric must have the overlay's
    // own layout.
    std::memcpy(metric_bytes.data(), metrics.data(), metric_bytes.size());
    put(image, "g_golem_glyph_metrics", metric_bytes);
    put(image, "g_golem_text_archive", text_archive());
    put(image, "g_golem_ui_image", tim_bytes(ui));
    return image;
}

void load_golem_unit(const GolemImage &image) {
    // Static, so that the bytes handed to kesh_unit_load outlive this call. The next load assigns
    // over them, which ends the life of the earlier image.
    static UnitImage loaded(kesh_unit_golem.vram, kesh_unit_golem.image_size);
    loaded = image.image();
    kesh_unit_load(&kesh_unit_golem, loaded.data(), loaded.data());
    // The overlay check reads the id word where the field streamed the overlay.
    const uint32_t id = kGolemOverlayIdWord;
    std::memcpy(kesh_native_arena_place(kesh_unit_golem.vram), &id, sizeof id);
}

GolemShapeTable golem_shape_table() {
    GolemShapeTable table{};
    for (int32_t s = 0; s < GolemShapeTable::kShapes; ++s) {
        GolemShape &shape = table.shapes[s];
        // Counts cycle through 1 to 4: shape 5 has 2 cells, shape 7 has 4.
        shape.count = static_cast<uint8_t>(s % 4 + 1);
        shape.grid_width = 1;
        shape.grid_height = 1;
        for (int32_t r = 0; r < 4; ++r) {
            shape.rotations[r] = row_of(shape.count, r % 2 == 1);
        }
    }
    return table;
}

void golem_saved_game(int32_t blocks, int32_t joined) {
    // Binding comes before the record is fetched, as the writes below go through that record.
    field_bind_saved_game_context();
    SavedGameLayout &s = kesh_saved_game_record();
    for (uint32_t g = 0; g < SavedGameLayout::kGolems; ++g) {
        // Each golem is reset before its class and grid bound are set, so nothing from an earlier
        // test remains in it.
        s.golem_records[g] = GolemRecord{};
        s.golem_records[g].logic_layout.set_logic_class(g + 1);
        s.golem_records[g].logic_layout.set_grid_bound(4 + g);
        s.golem_order[g] = static_cast<uint8_t>(g);
    }
    s.joined_golem = static_cast<int8_t>(joined);
    s.logic_block_count = static_cast<uint8_t>(blocks);
    // The loop covers the whole list, not just `blocks` entries, so that slots past the count
    // become zero and blocks placed by an earlier test disappear. `blocks` should not exceed
    // kGolemMostLogicBlocks, since the count above is stored as given.
    for (int32_t i = 0; i < kGolemMostLogicBlocks; ++i) {
        LogicBlock b{0};
        if (i < blocks) {
            // Golems are numbered 0 to 2, and 3 means that no golem holds the block.
            b.set_logic_type(3);
            // Ids stay within 1 to 60: block 59 has id 60 and block 60 has id 1 again.
            b.set_id(static_cast<uint32_t>(i % 60 + 1));
            b.set_level(static_cast<uint32_t>(i % 3));
            b.set_shape(static_cast<uint32_t>(i % 11));
        }
        s.logic_blocks[i] = b;
    }
    for (GolemGridCell &cell : s.golem_grid) {
        cell = {GolemGridCell::kNone, GolemGridCell::kNone, GolemGridCell::kNone, GolemGridCell::kNone};
    }
    g_golem_shape_table = golem_shape_table();
    std::memset(g_golem_logic_block_class, 0, sizeof g_golem_logic_block_class);
    // The bound admits only whole 4-byte entries, so the last write ends inside the table.
    for (size_t id = 0; id * 4 + 4 <= sizeof g_golem_logic_block_icons; ++id) {
        kesh::le::write_u32(g_golem_logic_block_icons + 4 * id, static_cast<uint32_t>(2 + id % 8));
    }
}

// Call this after golem_saved_game, which rewrites every block and would undo the placing. The
// block keeps its id, level and shape; `golem` replaces the 3 that marked it as free. The index is
// not checked, so it must lie within the list.
void golem_place_saved_block(int32_t index, uint32_t golem, uint32_t rotation, int32_t x, int32_t y) {
    SavedGameLayout &s = kesh_saved_game_record();
    LogicBlock &b = s.logic_blocks[index];
    b.set_logic_type(golem);
    b.set_placed(true);
    b.set_rotation(rotation);
    b.set_grid_x(x);
    b.set_grid_y(y);
}

}  // namespace kesh::test
