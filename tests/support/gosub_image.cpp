// The synthetic workshop's image, tables and saved games.
#include "tests/support/gosub_image.h"

#include <cstring>
#include <stdexcept>

#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "generated/units/gosub_globals.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/support/golem_image.h"
#include "tests/support/overlay_image.h"

namespace kesh::test {
namespace {

constexpr int32_t kSections = 12;
constexpr int32_t kEntriesPerSection = 96;
// This section differs from the others in both length and naming: it has 57 texts, "M0" to "M56",
// where the rest have 96 such as "S2E10".
constexpr int32_t kMessagesSection = 7;
constexpr int32_t kMessages = 57;
constexpr size_t kPortraitTable = 4 * kGosubPortraits;
// The distance from one portrait to the next, 1184 bytes.
constexpr size_t kPortraitBytes = 32 + 1152;

// A section: its offsets table, then the texts, each ended by 0.
Bytes section(int32_t s) {
    const int32_t entries = s == kMessagesSection ? kMessages : kEntriesPerSection;
    // The offsets are reserved first, so out.size() is the position of the next text. The first
    // text starts at 192, or at 114 in the messages section.
    Bytes out(2 * static_cast<size_t>(entries), 0);
    for (int32_t e = 0; e < entries; ++e) {
        const std::string t =
            s == kMessagesSection ? "M" + std::to_string(e) : "S" + std::to_string(s) + "E" + std::to_string(e);
        kesh::le::write_u16(out.data() + 2 * e, static_cast<uint16_t>(out.size()));
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    }
    return out;
}

void put(UnitImage &image, const char *row, const Bytes &bytes) {
    const KeshUnitGlobal &g = unit_row(kesh_unit_gosub, row);
    // The size is checked before anything is written, so a row that overflows leaves the image
    // unchanged.
    if (bytes.size() > g.size) {
        throw std::out_of_range(std::string("gosub image: ") + row + " overflows its row");
    }
    image.bytes(g.address, bytes.data(), bytes.size());
}

Bytes table_bytes(const GosubCategoryTable &t) {
    Bytes out(sizeof t);
    std::memcpy(out.data(), &t, sizeof t);
    return out;
}

// Fetches the record anew on every call. gosub_clear_saved_game binds its context, so call that
// before the gosub_add functions.
SavedGameLayout &saved() { return kesh_saved_game_record(); }

// A recipe rule that accepts whatever it is given.
int32_t matches(const int32_t *) { return 1; }

}  // namespace

GosubImage::GosubImage() {
    for (uint32_t k = 0; k < kGolemGlyphMetrics; ++k) {
        metrics.push_back({static_cast<uint8_t>(k), 0, static_cast<uint8_t>(2 * k), 0,
                           static_cast<uint16_t>(8 + k % 8), static_cast<uint16_t>(9 + k % 8)});
    }
    ui = indexed_tim(4, 16, 8, 256, 7);
    for (int32_t p = 0; p < kGosubPortraits; ++p) {
        // Portraits 64 apart share one offset, which limits how much of the archive is used:
        // portraits 1 and 65 both point 4 + 1184 bytes past the offsets table.
        portrait_offsets.push_back(static_cast<int32_t>(kPortraitTable + 4 + kPortraitBytes * static_cast<size_t>(p % 64)));
    }
}

Bytes GosubImage::text_archive() const {
    Bytes out(4 + 4 * kSections, 0);
    kesh::le::write_u32(out.data(), kSections);
    for (int32_t s = 0; s < kSections; ++s) {
        // The offset is taken before the section is appended, so it is the section's start.
        // Section 0 starts at 52, after the count and 12 offsets, and takes 758 bytes, so section
        // 1 starts at 810.
        kesh::le::write_u32(out.data() + 4 + 4 * s, static_cast<uint32_t>(out.size()));
        const Bytes b = section(s);
        out.insert(out.end(), b.begin(), b.end());
    }
    if (out.size() > kGosubTextArchiveBytes) {
        throw std::out_of_range("gosub image: the text archive overflows its row");
    }
    return out;
}

Bytes GosubImage::portrait_archive() const {
    // The archive has its full size from the start and only the offsets are filled in, so the
    // pictures they lead to are all zeros.
    Bytes out(kGosubPortraitArchiveBytes, 0);
    for (size_t p = 0; p < portrait_offsets.size(); ++p) {
        kesh::le::write_u32(out.data() + 4 * p, static_cast<uint32_t>(portrait_offsets[p]));
    }
    return out;
}

UnitImage GosubImage::image() const {
    UnitImage image = overlay_image(kesh_unit_gosub, kGosubOverlayIdWord);
    Bytes metric_bytes(metrics.size() * sizeof(GolemGlyphMetric));
    std::memcpy(metric_bytes.data(), metrics.data(), metric_bytes.size());
    put(image, "g_gosub_glyph_metrics", metric_bytes);
    put(image, "g_gosub_text_archive", text_archive());
    put(image, "g_gosub_portrait_archive", portrait_archive());
    put(image, "g_gosub_image_archive", tim_bytes(ui));
    put(image, "g_gosub_equipment_type_counts", table_bytes(counts));
    put(image, "g_gosub_equipment_type_firsts", table_bytes(firsts));
    Bytes font(kGosubFontTextureBytes, 0x11);
    put(image, "g_gosub_font_texture", font);
    return image;
}

void load_gosub_unit(const GosubImage &image) {
    // Static for the same reason as in load_golem_unit: the loaded bytes must remain after the
    // return, until another load replaces them.
    static UnitImage loaded(kesh_unit_gosub.vram, kesh_unit_gosub.image_size);
    loaded = image.image();
    kesh_unit_load(&kesh_unit_gosub, loaded.data(), loaded.data());
    const uint32_t id = kGosubOverlayIdWord;
    // The id word also goes to the arena at the unit's base address, a place separate from the
    // image loaded above.
    std::memcpy(kesh_native_arena_place(kesh_unit_gosub.vram), &id, sizeof id);
    for (size_t kind = 0; kind < kGosubItemKinds; ++kind) {
        g_gosub_item_colors[kind] = static_cast<uint8_t>(kind % 8);
    }
    // The field's UI strings: "U<k>" for every entry.
    Bytes table(2 * 24, 0);
    for (int32_t k = 0; k < 24; ++k) {
        // Offsets count from the table's start: "U0" is at 48 and "U1" at 51.
        kesh::le::write_u16(table.data() + 2 * k, static_cast<uint16_t>(table.size()));
        const std::string t = "U" + std::to_string(k);
        table.insert(table.end(), t.begin(), t.end());
        table.push_back(0);
    }
    // Clearing the whole table first removes strings left by an earlier load, and the copy is
    // capped at the table's size.
    std::memset(g_field_ui_text_table, 0, kFieldUiTextTableBytes);
    std::memcpy(g_field_ui_text_table, table.data(), std::min(table.size(), kFieldUiTextTableBytes));
    g_golem_shape_table = golem_shape_table();
    for (size_t id = 0; id * 4 + 4 <= sizeof g_golem_logic_block_icons; ++id) {
        kesh::le::write_u32(g_golem_logic_block_icons + 4 * id, static_cast<uint32_t>(2 + id % 8));
    }
}

// Run this first, as the gosub_add functions only add to what is there. Zero is a real golem
// number, so after the memset the joined golem and the order list are set to 3, which
// gosub_add_golem takes as a free place.
void gosub_clear_saved_game() {
    field_bind_saved_game_context();
    std::memset(&saved(), 0, sizeof(SavedGameLayout));
    saved().joined_golem = 3;
    saved().joined_pet = 5;
    for (uint8_t &g : saved().golem_order) {
        g = 3;
    }
}

void gosub_add_item(int32_t slot, uint32_t category, uint32_t type, uint32_t material, uint16_t power) {
    FieldItemRecord &r = saved().items[slot];
    r = {};
    const std::string name = "I" + std::to_string(slot);
    // The copy includes the terminator, so the name field must hold "I", the slot's digits and a
    // zero.
    std::memcpy(r.name, name.c_str(), name.size() + 1);
    r.info.set_category(category);
    r.info.set_item_type(type);
    r.info.set_material(material);
    r.derived.values[0] = power;
}

void gosub_add_logic_blocks(int32_t count) {
    // Slots past `count` are not touched, so blocks from an earlier, longer list stay unless the
    // saved game was cleared.
    saved().logic_block_count = static_cast<uint8_t>(count);
    for (int32_t i = 0; i < count && i < kGolemMostLogicBlocks; ++i) {
        LogicBlock b{0};
        b.set_logic_type(3);
        // Ids do not wrap here as they do in golem_saved_game: block 60 has id 61, not 1.
        b.set_id(static_cast<uint32_t>(i + 1));
        b.set_level(static_cast<uint32_t>(i % 3));
        b.set_shape(static_cast<uint32_t>(i % 11));
        saved().logic_blocks[i] = b;
    }
}

void gosub_add_pet(int32_t slot, const char *name, uint8_t species, bool egg, bool grazing, uint16_t hatch_counter) {
    PetRecord &p = saved().pets[slot];
    p = {};
    // The record was just zeroed and the copy stops one byte short, so a name that is too long is
    // cut and still ends in a zero.
    std::strncpy(reinterpret_cast<char *>(p.name), name, sizeof p.name - 1);
    p.species = species;
    p.egg_species = species;
    p.hatch_counter = hatch_counter;
    // The two flags are independent, so an egg can be grazing as well.
    p.status.word = (egg ? PetStatusFlags::kEggBit : 0u) | (grazing ? PetStatusFlags::kGrazingBit : 0u);
    p.hp = 100;
    p.power = 20;
}

void gosub_add_golem(uint32_t record, const char *name, uint32_t logic_class) {
    GolemRecord &g = saved().golem_records[record];
    g = {};
    std::strncpy(reinterpret_cast<char *>(g.name), name, sizeof g.name - 1);
    g.logic_layout.set_logic_class(logic_class);
    // The golem takes the first free place, so the order follows the calls: adding record 2 and
    // then 0 gives an order starting 2, 0. With no free place the record is still written but the
    // order stays as it is. Adding the same record twice lists it twice.
    for (uint8_t &slot : saved().golem_order) {
        if (slot >= 3) {
            slot = static_cast<uint8_t>(record);
            break;
        }
    }
}

// Replaces the whole rule table, leaving at most one rule that matches. Position 0 is never given
// a rule, so passing 0, or a position outside the table, makes every entry null.
void gosub_recipe_matches_at(int32_t position) {
    for (int32_t p = 0; p < kGolemRecipeRules; ++p) {
        g_golem_logic_block_recipe_table[p] = p == position && position != 0 ? matches : nullptr;
    }
}

}  // namespace kesh::test
