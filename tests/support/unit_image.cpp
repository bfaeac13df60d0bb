/*
 * Builds console images byte by byte and shapes whole ones from a unit's description. The write
 * methods of UnitImage go through at(), which throws on a range outside the image, while range()
 * reads zeros there. planted_unit_image starts from overlay_image, then walks the rows in table
 * order and overwrites the converted ones by their sizes, strides and the plan. The three
 * functions at the end only supply plans. Addresses and numbers are drawn from the seed through
 * mix(), so an added or reordered draw changes the later ones for the same seed.
 */
#include "tests/support/unit_image.h"

#include "tests/support/overlay_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kesh::test {

namespace {

constexpr uint32_t kTagEnd = 0xFFFFFF;

// The SplitMix64 step, which keeps no state: neighbouring inputs such as seed + i and seed + i + 1
// give unrelated values, so callers only have to count upwards.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Compares the characters, not the pointers, so `name` must be a terminated string and not null.
bool listed(const std::vector<std::string_view> &names, const char *name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The three shapes exclude one another: a stride of 4 marks the word table, and without a stride a
// row either grows from 4 bytes to 8 or keeps its size.
bool is_single_pointer(const KeshUnitGlobal &g) { return !g.plain && g.ps1_stride == 0 && g.size == 4 && g.host_size == 8; }
bool is_word_table(const KeshUnitGlobal &g) { return !g.plain && g.ps1_stride == 4 && g.host_stride == 8; }
bool is_memberwise(const KeshUnitGlobal &g) { return !g.plain && g.ps1_stride == 0 && g.size == g.host_size; }

// A console address that translates to a native one and back: the first row that holds it (in table
// order, as the loader searches) is a copied row, or it is an element start of a converted row, or no row
// holds it and it lies in the image.
bool translatable(const KeshUnit &unit, uint32_t address) {
    // The first row that holds the address decides, even when a later row overlaps it and would
    // answer differently.
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        // The first comparison keeps the unsigned subtraction from wrapping for addresses below
        // the row.
        if (address >= g.address && address - g.address < g.size) {
            const uint32_t offset = address - g.address;
            // With a stride of 12, offset 24 is accepted and offset 20 is not; without a stride
            // only offset 0 of a converted row is. The test for 0 also guards the remainder.
            return g.plain || offset == 0 || (g.ps1_stride != 0 && offset % g.ps1_stride == 0);
        }
    }
    return address >= unit.vram && address - unit.vram < unit.image_size;
}

// The list starts with 0 and so is never empty, which lets callers take a remainder by its size.
// Rows and the image must not have size 0, since both sizes are divisors here.
std::vector<uint32_t> pointer_targets(const KeshUnit &unit, uint64_t seed) {
    std::vector<uint32_t> targets = {0};
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        // The remainder is taken before the mask, so a remainder of 13 becomes offset 12: a word
        // boundary counted from the row's start. A 4-byte row yields its start twice.
        const uint32_t candidates[2] = {g.address, g.address + static_cast<uint32_t>(mix(seed + i) % g.size & ~3u)};
        for (uint32_t a : candidates) {
            // Even a row's own start can be refused, when an earlier row covers it in the middle
            // of an element.
            if (translatable(unit, a)) {
                targets.push_back(a);
            }
        }
    }
    // Image bytes of no row (code, between the rows).
    for (uint32_t k = 1; k < 64; ++k) {
        // An address that lands inside a row is kept as well, provided it translates.
        const uint32_t a = unit.vram + static_cast<uint32_t>(mix(seed * 31 + k) % unit.image_size & ~3u);
        if (translatable(unit, a)) {
            targets.push_back(a);
        }
    }
    return targets;
}

// Functions without native code are left out. Entry 0 is there from the start, so a unit with no
// native function still gives a usable list, and its code words all become 0.
std::vector<uint32_t> code_targets(const KeshUnit &code_unit) {
    std::vector<uint32_t> targets = {0};
    for (size_t i = 0; i < code_unit.function_count; ++i) {
        if (code_unit.functions[i].code != nullptr) {
            targets.push_back(code_unit.functions[i].address);
        }
    }
    return targets;
}

}  // namespace

UnitImage::UnitImage(uint32_t vram, uint32_t size) : vram_(vram), data_(size, 0) {}

uint8_t *UnitImage::at(uint32_t address, size_t size) {
    // The order matters: each test makes the next subtraction free of wrapping, and address + size
    // is never formed. In a 0x100-byte image at 0x80140000, 4 bytes at 0x801400FC fit, while at
    // 0x801400FE only 2 are left and it throws.
    if (address < vram_ || address - vram_ > data_.size() || data_.size() - (address - vram_) < size) {
        throw std::out_of_range("unit image: " + std::to_string(size) + " bytes at " + std::to_string(address) +
                                " lie outside the image");
    }
    return data_.data() + (address - vram_);
}

UnitImage &UnitImage::u8(uint32_t address, uint8_t v) { return bytes(address, &v, 1); }

UnitImage &UnitImage::u16(uint32_t address, uint16_t v) {
    // Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return bytes(address, b, sizeof b);
}

UnitImage &UnitImage::u32(uint32_t address, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    return bytes(address, b, sizeof b);
}

UnitImage &UnitImage::bytes(uint32_t address, const void *data, size_t size) {
    // Checked before anything is copied, so a failing write leaves the image as it was. A write of
    // no bytes must still name an address in the image or its end.
    uint8_t *to = at(address, size);
    // An empty vector's data may be null, which memcpy takes for no size either.
    if (size != 0) {
        std::memcpy(to, data, size);
    }
    return *this;
}

UnitImage &UnitImage::fill(uint32_t address, size_t count, uint8_t value) {
    std::memset(at(address, count), value, count);
    return *this;
}

UnitImage &UnitImage::noise(uint32_t address, size_t count, uint64_t seed) {
    const Bytes b = random_bytes(count, seed);
    return bytes(address, b.data(), b.size());
}

UnitImage &UnitImage::tag(uint32_t address, uint8_t words, uint32_t next) {
    // The mask drops the top byte of the console address: 9 words and next 0x80141230 give
    // 0x09141230.
    return u32(address, static_cast<uint32_t>(words) << 24 | (next & 0xFFFFFF));
}

Bytes UnitImage::range(uint32_t address, size_t size) const {
    Bytes out(size, 0);
    for (size_t i = 0; i < size; ++i) {
        // Widened to 64 bits so that a range running past 0xFFFFFFFF does not wrap round to low
        // addresses. Bytes below the load address stay zero too.
        const uint64_t a = uint64_t{address} + i;
        if (a >= vram_ && a - vram_ < data_.size()) {
            out[i] = data_[a - vram_];
        }
    }
    return out;
}

// Returns a reference into the unit's own table, so it is valid only as long as that table. With
// duplicate names the first row wins.
const KeshUnitGlobal &unit_row(const KeshUnit &unit, std::string_view name) {
    for (size_t i = 0; i < unit.global_count; ++i) {
        if (name == unit.globals[i].name) {
            return unit.globals[i];
        }
    }
    throw std::out_of_range("unit " + std::string(unit.name) + " has no row " + std::string(name));
}

// Finds a function whether or not it has native code, unlike code_targets.
uint32_t function_address(const KeshUnit &unit, std::string_view name) {
    for (size_t i = 0; i < unit.function_count; ++i) {
        if (name == unit.functions[i].name) {
            return unit.functions[i].address;
        }
    }
    throw std::out_of_range("unit " + std::string(unit.name) + " has no function " + std::string(name));
}

// The order of the branches is part of the rules: zero rows come first, then single pointers, and
// family tables are tested before plain number tables. Plan names that match no row of the unit
// have no effect, so one plan can serve several units.
UnitImage planted_unit_image(const KeshUnit &unit, uint64_t seed, const PlantPlan &plan, const KeshUnit &code_unit) {
    UnitImage image = overlay_image(unit, 0, seed);
    const std::vector<uint32_t> pointers = pointer_targets(unit, seed);
    const std::vector<uint32_t> codes = code_targets(code_unit);
    // One counter feeds both lambdas and the direct draws below, and it is raised before each use
    // so that no two draws share an input.
    uint64_t pick = seed;
    auto pointer = [&] { return pointers[mix(++pick) % pointers.size()]; };
    auto code = [&] { return codes[mix(++pick) % codes.size()]; };

    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        // Tested before the copied rows are skipped, so a plan can zero those as well.
        if (listed(plan.zero_rows, g.name)) {
            image.fill(g.address, g.size, 0);
            continue;
        }
        // These rows keep the content overlay_image gave them.
        if (g.plain || g.decode == nullptr) {
            continue;
        }
        const uint32_t words = g.size / 4;
        if (is_single_pointer(g)) {
            image.u32(g.address, pointer());
        } else if (is_word_table(g) && listed(plan.pointer_tables, g.name)) {
            for (uint32_t k = 0; k < words; ++k) {
                image.u32(g.address + 4 * k, pointer());
            }
        } else if (const auto family = std::find_if(plan.family_tables.begin(), plan.family_tables.end(),
                                                    [&](const auto &f) { return f.first == g.name; });
                   family != plan.family_tables.end()) {
            // A family table whose entries up to 255 are numbers holds numbers and functions in turn.
            const bool numbers = listed(plan.number_tables, g.name);
            for (uint32_t k = 0; k < words; ++k) {
                // The name is drawn for number entries too. In a table that is also listed for
                // numbers, entries 0, 2, 4 get 0 to 255 and entries 1, 3, 5 a function of the
                // family; otherwise each entry gets a function. The family must not be empty, and
                // a name `code_unit` does not have throws.
                const std::string_view name = family->second[mix(++pick) % family->second.size()];
                image.u32(g.address + 4 * k,
                          numbers && k % 2 == 0 ? static_cast<uint32_t>(mix(++pick) % 256) : function_address(code_unit, name));
            }
        } else if (is_word_table(g) && listed(plan.number_tables, g.name)) {
            for (uint32_t k = 0; k < words; ++k) {
                // Even entries are numbers from 0 to 255, odd ones are functions or 0.
                image.u32(g.address + 4 * k, k % 2 == 0 ? static_cast<uint32_t>(mix(++pick) % 256) : code());
            }
        } else if (is_word_table(g)) {
            // What is left counts as a code table, so a word table of data addresses has to be
            // listed in the plan's pointer_tables or it receives code addresses.
            for (uint32_t k = 0; k < words; ++k) {
                image.u32(g.address + 4 * k, code());
            }
        } else if (is_memberwise(g)) {
            // The row index in the seed gives each row its own bytes. A row of this shape never
            // reaches the record branch, so a plan's record for it would be ignored.
            image.noise(g.address, g.size, seed * 1000003 + i);
        } else {
            // A row without a stride is treated as one element as long as the row.
            const uint32_t element = g.ps1_stride != 0 ? g.ps1_stride : g.size;
            const uint32_t count = g.size / element;
            // Noise goes in first and the planted words over it; the other way round it would wipe
            // them out.
            image.noise(g.address, g.size, seed * 1000003 + i);
            const auto record = std::find_if(plan.records.begin(), plan.records.end(),
                                             [&](const PlantedRecord &r) { return std::string_view(r.row) == g.name; });
            for (uint32_t e = 0; e < count; ++e) {
                const uint32_t at = g.address + e * element;
                // A row the plan does not describe gets only its header words replaced: an element
                // of 40 bytes has length 40 / 4 - 1 = 9, the header itself not counted. A row of
                // one element holds just the end marker.
                if (record == plan.records.end()) {
                    // A primitive: the header links to the next element, and the last one ends the chain.
                    image.tag(at, static_cast<uint8_t>(element / 4 - 1), e + 1 < count ? at + element : kTagEnd);
                    continue;
                }
                // The offsets are the same in each element, but every word is a fresh draw.
                for (uint32_t offset : record->pointers) {
                    image.u32(at + offset, pointer());
                }
                for (uint32_t offset : record->codes) {
                    image.u32(at + offset, code());
                }
                // Without this the noise would stay in these words.
                for (uint32_t offset : record->nulls) {
                    image.u32(at + offset, 0);
                }
            }
        }
    }
    return image;
}

UnitImage field_unit_image(const KeshUnit &field, uint64_t seed) {
    std::vector<uint32_t> runtime_pcs;
    for (uint32_t record = 0; record < 18; ++record) {     // 16 actor records, then the 2 event records
        for (uint32_t frame = 0; frame < 8; ++frame) {
            // Record 1, frame 2 is at 1120 + 148 + 24 = 1292, and the last one, record 17, frame
            // 7, at 3720.
            runtime_pcs.push_back(1120 + 148 * record + 12 * frame);
        }
    }
    for (uint32_t frame = 0; frame < 8; ++frame) {         // the scene's main script
        runtime_pcs.push_back(3744 + 12 * frame);
    }
    runtime_pcs.push_back(3840);                            // the trigger table
    std::vector<uint32_t> battle = {4, 8, 24, 28, 32, 36};
    for (uint32_t record = 0; record < 11; ++record) {
        // Two words in each of 11 records: 56 and 60 in the first, 1096 and 1100 in the last.
        battle.push_back(40 + 104 * record + 16);
        battle.push_back(40 + 104 * record + 20);
    }
    std::vector<uint32_t> texture_parts;
    for (uint32_t part = 0; part < 9; ++part) {
        // The second word of each 8-byte part: 4, 12 and so on up to 68.
        texture_parts.push_back(8 * part + 4);
    }
    // The braces fill PlantPlan by position: records, pointer tables, number tables, zero rows,
    // family tables. The lone empty pair holds the place of the zero rows. Inside a record the
    // lists are pointers, codes and nulls, so offset 16 of the menu elements is planted as 0.
    const PlantPlan plan = {
        {
            {"g_field_actor_slots", {0, 4, 8, 12, 16, 20, 24, 28, 32, 576}, {}},
            {"g_field_player_records", {4, 8, 12, 16, 20, 24, 28, 32, 36, 580}, {}},
            {"g_field_actors", {64}, {}},
            {"g_field_resource_entries", {0, 4}, {}},
            {"g_field_effect_records", {64}, {}},
            {"g_field_mesh_texture_parts", texture_parts, {}},
            {"g_field_object_states", {100, 360, 412}, {}},
            {"g_field_actor_texts", {0}, {}},
            {"g_field_menu_elements", {}, {}, {16}},
            {"g_field_text_macros", {4}, {}},
            {"g_field_runtime_context", runtime_pcs, {}},
            {"g_field_battle_context", battle, {}},
        },
        {"g_field_dialog_item_texts", "g_field_coordinate_labels"},
        {"g_field_object_flag_handlers"},
        {},
        {{"g_field_action_handlers",
          {"field_action_damage_status", "field_action_damage_drain", "field_action_damage_stat_change",
           "field_action_damage_from_hp", "field_action_damage_conditional", "field_action_damage_modify",
           "field_action_scale_target_hp", "field_action_none"}},
         {"g_field_drop_handlers",
          {"field_drop_pickups", "field_drop_restore", "field_drop_counter", "field_drop_template_item"}},
         {"g_field_target_filters",
          {"field_actor_within_distance", "field_actor_within_ring", "field_actor_faces_target",
           "field_actor_within_box", "field_actor_near_ground_effect_points",
           "field_actor_near_first_ground_effect_point"}},
         {"g_field_object_flag_handlers",
          {"field_handle_object_paralysis", "field_handle_object_hypnosis", "field_handle_object_mini",
           "field_handle_object_sleep", "field_handle_object_petrification", "field_handle_object_freeze",
           "field_handle_object_knocked_out", "field_handle_object_chaining", "field_handle_object_dash"}},
         {"g_field_menu_ops",
          {"field_menu_classify_golem_slot", "field_menu_create_golem", "field_menu_refresh_golem_order",
           "field_menu_open_carda", "field_menu_compact_pending_items", "field_menu_publish_item_texts"}},
         {"g_golem_logic_block_recipe_table", {"equipment_combination_rule_00", "equipment_combination_rule_63"}}},
    };
    return planted_unit_image(field, seed, plan, field);
}

UnitImage wmap_unit_image(const KeshUnit &wmap, uint64_t seed) {
    // No number tables are named, so word tables other than the two pointer tables hold functions
    // or 0 throughout.
    const PlantPlan plan = {
        {
            {"g_wmap_sprite_actors", {20, 24, 28}, {}},
            {"g_wmap_land_image_cache", {16}, {}},
            {"g_wmap_actor_animations", {4}, {}},
            {"g_wmap_land_display", {20, 24, 28}, {}},
        },
        {"g_wmap_sfx_buffers", "g_wmap_input_scripts"},
        {},
        {"g_wmap_packet_buffer_0", "g_wmap_packet_buffer_1", "g_wmap_frames"},
    };
    return planted_unit_image(wmap, seed, plan, wmap);
}

UnitImage sub_screen_unit_image(const KeshUnit &unit, uint64_t seed) {
    constexpr uint32_t kDirectoryEntryBytes = 40, kDirectoryRow = 20, kNextOffset = 28;
    // A card screen's directory converts row by row: its links are planted in every entry of a row.
    std::vector<uint32_t> links;
    for (uint32_t entry = 0; entry < kDirectoryRow; ++entry) {
        // Entry 0 has its link at 28, entry 1 at 68 and entry 19 at 788.
        links.push_back(kDirectoryEntryBytes * entry + kNextOffset);
    }
    // One plan for all the sub-screens: each unit uses just the names it has rows for.
    const PlantPlan plan = {
        {
            {"g_card_menu_element_pool", {}, {8}},
            {"g_card_entries", links, {}},
            {"g_card_dir_entries", {kNextOffset}, {}},
            {"g_menu_slots", {}, {28, 32}},
            {"g_shop_windows", {}, {8}},
        },
        {"g_menu_content_table", "g_item_slot_data"},
        {},
        {"g_cload_render_buffers", "g_cload_primitive_buffers"},
    };
    return planted_unit_image(unit, seed, plan, unit);
}

}  // namespace kesh::test
