// The twenty workshop screens as one table: which records become rows, the handlers and picks, the windows
// and the empty list's message, with the list builders and the window builders the table names, and the
// texts of the workshop's archive and of the field's UI table.
#include <algorithm>
#include <cstring>
#include <span>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/gosub/gosub_state.h"
#include "src/core/little_endian.h"
#include "src/remaster/translations.h"

namespace {

// The archive opens with a 32-bit section count; the table of section offsets starts after these
// four bytes.
constexpr size_t kArchiveHead = 4;
constexpr int32_t kUiLevelLabel = 11;
constexpr int32_t kUiJoiner = 15;
// The equipment type names share one text section: weapons come first, armor from entry 11 and
// instruments from entry 23. type_entry adds these bases to an item's own type.
constexpr int32_t kArmorTypes = 11;
constexpr int32_t kInstrumentTypes = 23;
constexpr int32_t kSpellsPerSpirit = 14;
constexpr int32_t kEggPortraits = 72;
constexpr int32_t kListScreenTop = 40;
// Stands in the rows whose check is kNone. is_empty is false for them, so this value never reaches
// gosub_message.
constexpr int32_t kMessageNone = -1;

SavedGameLayout &saved() { return kesh_saved_game_record(); }

enum class Rows : uint8_t { kMaterials, kEquipment, kTypes, kLogicBlocks, kCompanions };
// Each value is an index into kWindowSets, so the two must keep the same order.
enum class Windows : uint8_t {
    kListWithDescription,
    kListWithoutDescription,
    kEquipment,
    kTypes,
    kGolemParts,
    kBlockComponents,
    kLogicBlocks,
    kCompanions,
};
// What makes a screen show its message instead of its list. kBlocksFull is the odd one: it holds
// when there are too many logic blocks, not when there is nothing to list.
enum class EmptyCheck : uint8_t { kNone, kNoRows, kBlocksFull, kNoBlocks };

// The rows of kScreens fill these fields by position, so a field moved or added here has to be
// moved or added in each of them.
struct ScreenRow {
    Rows rows;
    // The companion modes are 0 for golems and pets, 1 for pets and 2 for golems. The logic block
    // list ignores the argument.
    int32_t argument;  // the material list, the equipment kind, the category or the companion mode
    GosubHandler select;
    GosubHandler finish;
    // How many picks the screen asks for; gosub_enter_screen copies it to
    // g_gosub_required_selection_count.
    uint8_t required;
    bool duplicates;
    GosubDialogHandler dialog;
    Windows windows;
    EmptyCheck check;
    int32_t message;
};

// The material lists: the kinds they take from the counts, what describes a row, and the title.
enum class Describe : uint8_t { kItemDescription, kNone, kColourName };
// Both ends of the range are included, and ranges may overlap: kind 70 is in the secondary list
// and in the coin list.
struct MaterialList {
    int32_t first_kind, last_kind;
    Describe describe;
    int32_t title;
};
// These are indexes into kMaterialLists, whose entries must stay in this order.
enum MaterialListId : int32_t { kPrimary, kSecondary, kCoins, kColours, kProduce };
constexpr MaterialList kMaterialLists[] = {
    {0, 63, Describe::kItemDescription, 25},  {64, 254, Describe::kItemDescription, 26},
    {64, 79, Describe::kNone, 44},            {96, 132, Describe::kColourName, 45},
    {96, 143, Describe::kItemDescription, 53},
};

constexpr GosubHandler kRow = gosub_select_row;
constexpr GosubHandler kPublish = gosub_publish_selection;
constexpr GosubDialogHandler kBacktrack = gosub_handle_backtrack_dialog;

// Indexed by screen number, so the order has to follow the screen constants. A row too few would
// still compile: the last screen would be zero-filled, with null handlers. Screens 12 and 13 list
// the same companions as 17 and 18 and differ from them in the select handler.
const ScreenRow kScreens[GOSUB_SCREEN_COUNT] = {
    {Rows::kMaterials, kPrimary, kRow, kPublish, 1, false, kBacktrack, Windows::kListWithDescription, EmptyCheck::kNoRows, 20},
    {Rows::kMaterials, kSecondary, kRow, kPublish, 1, false, kBacktrack, Windows::kListWithDescription, EmptyCheck::kNoRows, 21},
    {Rows::kEquipment, 0, kRow, kPublish, 1, false, kBacktrack, Windows::kEquipment, EmptyCheck::kNoRows, 17},
    {Rows::kEquipment, 1, kRow, kPublish, 1, false, kBacktrack, Windows::kEquipment, EmptyCheck::kNoRows, 18},
    {Rows::kEquipment, 2, kRow, kPublish, 1, false, kBacktrack, Windows::kEquipment, EmptyCheck::kNoRows, 19},
    {Rows::kEquipment, 3, kRow, kPublish, 1, false, kBacktrack, Windows::kEquipment, EmptyCheck::kNoRows, 16},
    {Rows::kTypes, 0, kRow, kPublish, 1, false, kBacktrack, Windows::kTypes, EmptyCheck::kNone, kMessageNone},
    {Rows::kTypes, 1, kRow, kPublish, 1, false, kBacktrack, Windows::kTypes, EmptyCheck::kNone, kMessageNone},
    {Rows::kTypes, 2, kRow, kPublish, 1, false, kBacktrack, Windows::kTypes, EmptyCheck::kNone, kMessageNone},
    {Rows::kEquipment, 4, gosub_select_golem_part, gosub_publish_golem_parts, 4, false, kBacktrack,
     Windows::kGolemParts, EmptyCheck::kNoRows, 15},
    {Rows::kEquipment, 3, gosub_select_block_component, gosub_publish_block_components, 2, false,
     gosub_handle_make_block_dialog, Windows::kBlockComponents, EmptyCheck::kBlocksFull, 14},
    {Rows::kLogicBlocks, 0, gosub_select_logic_block, kPublish, 2, true, kBacktrack, Windows::kLogicBlocks,
     EmptyCheck::kNoBlocks, 13},
    {Rows::kCompanions, 0, gosub_select_companion_to_take, kPublish, 1, false, kBacktrack, Windows::kCompanions,
     EmptyCheck::kNoRows, 41},
    {Rows::kCompanions, 1, gosub_select_companion_to_take, kPublish, 1, false, kBacktrack, Windows::kCompanions,
     EmptyCheck::kNoRows, 42},
    {Rows::kCompanions, 2, kRow, kPublish, 1, false, kBacktrack, Windows::kCompanions, EmptyCheck::kNoRows, 43},
    {Rows::kMaterials, kColours, kRow, kPublish, 1, false, kBacktrack, Windows::kListWithDescription, EmptyCheck::kNoRows, 47},
    {Rows::kMaterials, kCoins, kRow, kPublish, 1, false, kBacktrack, Windows::kListWithoutDescription, EmptyCheck::kNoRows, 46},
    {Rows::kCompanions, 0, kRow, kPublish, 1, false, kBacktrack, Windows::kCompanions, EmptyCheck::kNoRows, 41},
    {Rows::kCompanions, 1, kRow, kPublish, 1, false, kBacktrack, Windows::kCompanions, EmptyCheck::kNoRows, 42},
    {Rows::kMaterials, kProduce, kRow, kPublish, 1, false, kBacktrack, Windows::kListWithDescription, EmptyCheck::kNoRows, 54},
};

// The windows of each builder besides the list: their places and drawers.
struct WindowPlace {
    int16_t x, y, width, height;
    GosubDrawHandler draw;
};
// The list's height isn't kept here, because build_windows works it out from the visible rows.
// `others` has two places, and one with a null drawer is passed over.
struct WindowSet {
    int16_t list_y, list_width;
    WindowPlace others[2];
};
constexpr WindowPlace kNoWindow = {0, 0, 0, 0, nullptr};
constexpr WindowPlace kTitle = {28, 16, 264, 20, gosub_draw_title};
constexpr WindowPlace kDescription = {28, 176, 264, 20, gosub_draw_row_description};
constexpr WindowPlace kDetails = {28, 176, 264, 36, gosub_draw_row_description};
// Except for the companions, the lists end at y 172, just above the lower window at 176. Eight
// rows of 16 plus 4 from y 40 give 172, and so do seven rows from 56 and six from 72. Moving a
// list's top therefore means changing its number of visible rows as well.
const WindowSet kWindowSets[] = {
    {kListScreenTop, 232, {kDescription, kTitle}},
    {kListScreenTop, 232, {kNoWindow, kTitle}},
    {kListScreenTop, 232, {kDetails, kTitle}},
    {kListScreenTop, 232, {kDescription, kTitle}},
    {56, 232, {{28, 16, 264, 36, gosub_draw_golem_parts_header}, kDetails}},
    {72, 232, {{28, 176, 264, 36, gosub_draw_block_components_header}, {28, 32, 264, 36, gosub_draw_block_preview}}},
    {kListScreenTop, 288, {kDescription, kTitle}},
    {48, 280, {kTitle, kNoWindow}},
};

// Given out in place of a null pointer, by new_row for texts not yet set and by gosub_text for
// sections it can't find.
const uint8_t kEmptyText[1] = {0};

// build_windows reads these values to place the list, so they must be set before it runs. The
// callers pass a height of visible * row_height + 4, such as 3 * 48 + 4 = 148 for the companions.
void set_list(int32_t visible, int32_t row_height, int32_t width, int32_t height) {
    g_gosub_visible_row_count = visible;
    g_gosub_row_height = row_height;
    g_gosub_window_width = width;
    g_gosub_window_height = height;
}

// Takes the next place and raises the count. The caller must have set the count to zero before a
// list's first row and must have a place left. Clearing the row matters because the array is
// reused, and flags or stats of the last list would otherwise stay in it.
GosubListRow &new_row() {
    GosubListRow &row = g_gosub_rows[g_gosub_row_count++];
    row = {};
    row.name = kEmptyText;
    row.desc = kEmptyText;
    row.value = kGosubRowNoCount;
    row.text_color = kGosubColourNormal;
    return row;
}

// Row `row`'s own text buffer; rows past the buffers share the last one.
uint8_t *row_buffer(int32_t row) { return g_gosub_text_buffers[std::clamp(row, 0, kGosubTextBuffers - 1)]; }

// A name from a saved record, which need not end inside its bytes, copied into the row's buffer.
const uint8_t *record_name(const uint8_t *name, size_t bytes, int32_t row) {
    uint8_t *out = row_buffer(row);
    encoded_text_copy(out, kGosubTextBufferBytes, name, bytes);
    return out;
}

// Walks the kinds in rising order and makes a row for each one with a count above zero. With three
// of kind 64 and nothing else, the coin list is a single row with value 3 and index 64.
void build_material_list(const MaterialList &list) {
    g_gosub_row_count = 0;
    for (int32_t kind = list.first_kind; kind <= list.last_kind; ++kind) {
        const uint8_t count = saved().item_counts[kind];
        if (count == 0) {
            continue;
        }
        GosubListRow &row = new_row();
        row.value = count;
        // The kind itself, not the row's position: kinds with no stock are skipped, so the two
        // differ.
        row.index = static_cast<int16_t>(kind);
        row.name = gosub_text(GOSUB_TEXT_ITEM_NAMES, kind);
        switch (list.describe) {
        case Describe::kItemDescription:
            row.desc = gosub_text(GOSUB_TEXT_ITEM_DESCRIPTIONS, kind);
            break;
        case Describe::kColourName:
            // g_gosub_item_colors turns the kind into an entry of the colour names.
            row.desc = gosub_text(GOSUB_TEXT_COLOR_NAMES, g_gosub_item_colors[kind]);
            break;
        // The description stays the empty text that new_row put there.
        case Describe::kNone:
            break;
        }
    }
    g_gosub_title_text = gosub_message(list.title);
    set_list(8, 16, 232, 132);
}

// The entry of an item's type in the shared section of type names: armor of type 3 gives 11 + 3 =
// 14, and an instrument of type 2 gives 25. Any category other than 0 and 1 is taken as an
// instrument.
int32_t type_entry(const FieldItemRecord &item) {
    const auto type = static_cast<int32_t>(item.info.item_type());
    switch (item.info.category()) {
    case 0:
        return type;
    case 1:
        return kArmorTypes + type;
    default:
        return kInstrumentTypes + type;
    }
}

// Lists a run of type names, not items from the saved game. If the first entry is 11 and the count
// 4, the rows name entries 11 to 14 and carry indexes 0 to 3. The category picks from
// three-element arrays, so it must be 0, 1 or 2.
void build_type_list(int32_t category) {
    const int32_t counts[] = {g_gosub_equipment_type_counts.weapon, g_gosub_equipment_type_counts.armor,
                              g_gosub_equipment_type_counts.instrument};
    const int32_t firsts[] = {g_gosub_equipment_type_firsts.weapon, g_gosub_equipment_type_firsts.armor,
                              g_gosub_equipment_type_firsts.instrument};
    g_gosub_row_count = 0;
    // A negative count lists nothing, and a large one stops at kGosubRows.
    const int32_t n = std::clamp(counts[category], 0, kGosubRows);
    for (int32_t j = 0; j < n; ++j) {
        GosubListRow &row = new_row();
        row.name = gosub_text(GOSUB_TEXT_EQUIPMENT_TYPES, firsts[category] + j);
        row.desc = row.name;
        row.index = static_cast<int16_t>(j);
    }
    g_gosub_title_text = gosub_message(29 + category);
    set_list(8, 16, 232, 132);
}

// Appends to the rows already there, so build_companion_list clears the count first. Golems appear
// in the order of golem_order, not in that of their records.
void add_golem_rows(int32_t mode) {
    const SavedGameLayout &s = saved();
    for (uint8_t record : s.golem_order) {
        // Such an entry names no golem record, so it must be skipped before it is used as an
        // index.
        if (record >= SavedGameLayout::kGolems) {
            continue;
        }
        const GolemRecord &golem = s.golem_records[record];
        // Taken before new_row raises the count, so that it is this row's own position and picks
        // its own text buffer.
        const int32_t at = g_gosub_row_count;
        GosubListRow &row = new_row();
        row.name = record_name(golem.name, sizeof golem.name, at);
        row.value = kGosubRowCompanion;
        row.detail_group = s.joined_golem == static_cast<int8_t>(record) ? 1 : 0;
        row.detail_id = static_cast<uint8_t>(golem.logic_layout.logic_class());
        row.detail_variant = static_cast<uint8_t>(golem.palette & 0xFF);
        row.primary_value = golem.power;
        std::copy(std::begin(golem.equipment_totals), std::end(golem.equipment_totals), row.stats);
        row.secondary_value = golem.hp;
        // The record number is kept in the golem list alone. In the mixed list each golem row has
        // index 0, so the index can't tell golems apart there.
        row.index = static_cast<int16_t>(mode == 2 ? record : 0);
    }
}

// Counters 0 to 5 give stage 0, 6 to 30 give stage 1, and 31 and up give stage 2.
uint8_t hatch_stage(uint16_t counter) {
    if (counter <= 5) {
        return 0;
    }
    return counter <= 30 ? 1 : 2;
}

// Appends the present pets in slot order. Empty slots leave no row, which is why each row's index
// carries the slot.
void add_pet_rows() {
    const SavedGameLayout &s = saved();
    for (int32_t slot = 0; slot < static_cast<int32_t>(SavedGameLayout::kPets); ++slot) {
        const PetRecord &pet = s.pets[slot];
        if (!pet.present()) {
            continue;
        }
        const int32_t at = g_gosub_row_count;
        GosubListRow &row = new_row();
        row.name = record_name(pet.name, sizeof pet.name, at);
        row.value = kGosubRowCompanion;
        const bool egg = (pet.status.word & PetStatusFlags::kEggBit) != 0;
        const bool grazing = (pet.status.word & PetStatusFlags::kGrazingBit) != 0;
        row.flags = kGosubRowPet | (egg ? kGosubRowEgg : 0u) | (grazing ? kGosubRowGrazing : 0u);
        row.detail_group = s.joined_pet == slot ? 1 : 0;
        if (egg) {
            // Eggs use ids from 72 up, so an egg of species 2 gets 74, and their variant is the
            // hatch stage. A hatched pet uses its species and its level in the same two fields.
            row.detail_id = static_cast<uint8_t>(pet.egg_species + kEggPortraits);
            row.detail_variant = hatch_stage(pet.hatch_counter);
        } else {
            row.detail_id = pet.species;
            row.detail_variant = static_cast<uint8_t>(pet.progress.level());
        }
        row.primary_value = pet.power;
        std::copy(std::begin(pet.equipment_totals), std::end(pet.equipment_totals), row.stats);
        row.secondary_value = pet.hp;
        row.index = static_cast<int16_t>(slot);
    }
}

// Mode 0 puts golems before pets, mode 1 leaves the golems out and mode 2 the pets. The titles are
// messages 38, 39 and 40 in that order.
void build_companion_list(int32_t mode) {
    g_gosub_row_count = 0;
    if (mode != 1) {
        add_golem_rows(mode);
    }
    if (mode != 2) {
        add_pet_rows();
    }
    g_gosub_title_text = gosub_message(38 + mode);
    set_list(3, 48, 288, 148);
}

// Whichever builder runs, it restarts the row count and sets the title and the list's measures, so
// nothing of those carries over from the last screen.
void build_rows(const ScreenRow &screen) {
    switch (screen.rows) {
    case Rows::kMaterials:
        build_material_list(kMaterialLists[screen.argument]);
        break;
    case Rows::kEquipment:
        gosub_build_equipment_list(screen.argument);
        break;
    case Rows::kTypes:
        build_type_list(screen.argument);
        break;
    case Rows::kLogicBlocks:
        gosub_build_logic_block_list();
        break;
    case Rows::kCompanions:
        build_companion_list(screen.argument);
        break;
    }
}

// Needs the measures left by set_list, so the rows must be built first. The list is centred on x
// 160: a width of 232 puts its left edge at 160 - 116 = 44, and 288 puts it at 16.
void build_windows(Windows windows) {
    const WindowSet &set = kWindowSets[static_cast<size_t>(windows)];
    GosubElement *list = gosub_allocate_element();
    gosub_place_element(*list, 160 - g_gosub_window_width / 2, set.list_y, set.list_width,
                        g_gosub_visible_row_count * g_gosub_row_height + 4, gosub_draw_item_list);
    for (const WindowPlace &w : set.others) {
        if (w.draw != nullptr) {
            gosub_place_element(*gosub_allocate_element(), w.x, w.y, w.width, w.height, w.draw);
        }
    }
    // A new screen starts with no picks, whatever was picked on the one before.
    g_gosub_selection_count = 0;
}

// Tells whether the screen's message should replace its windows. The two block checks read the
// saved count, not the rows, since the block component screen lists equipment while its limit is
// on logic blocks.
bool is_empty(const ScreenRow &screen) {
    switch (screen.check) {
    case EmptyCheck::kNone:
        return false;
    case EmptyCheck::kNoRows:
        return g_gosub_row_count == 0;
    case EmptyCheck::kBlocksFull:
        return saved().logic_block_count >= kGolemMostLogicBlocks;
    case EmptyCheck::kNoBlocks:
        return saved().logic_block_count == 0;
    }
    return false;
}

}  // namespace

// Looks up a text by section and entry, in the translated archive if there is one and otherwise in
// the game's own. Section offsets count from the archive's start, and section 2's offset is read
// at byte 4 + 4 * 2 = 12.
const uint8_t *gosub_text(int32_t section, int32_t entry) {
    const auto *archive = static_cast<const uint8_t *>(kesh_native_text_gosub(g_gosub_text_archive));
    if (archive == nullptr) {
        archive = g_gosub_text_archive;
    }
    const uint32_t sections = kesh::le::read_u32(archive);
    // The section must be inside both the archive's own count and the known sections before its
    // offset is read.
    if (section < 0 || static_cast<uint32_t>(section) >= std::min<uint32_t>(sections, GOSUB_TEXT_SECTION_COUNT)) {
        return kEmptyText;
    }
    const uint32_t offset = kesh::le::read_u32(archive + kArchiveHead + 4 * static_cast<size_t>(section));
    // Also keeps the subtraction below from wrapping, as it gives the bytes left for overlay_text.
    if (offset >= kGosubTextArchiveBytes) {
        return kEmptyText;
    }
    return overlay_text({archive + offset, kGosubTextArchiveBytes - offset}, entry);
}

const uint8_t *gosub_message(int32_t entry) { return gosub_text(GOSUB_TEXT_MESSAGES, entry); }

// Falls back as gosub_text does, but this table has no sections, so the entry is looked up in the
// whole of it.
const uint8_t *gosub_field_ui_text(int32_t entry) {
    const auto *table = static_cast<const uint8_t *>(kesh_native_text_field_ui(g_field_ui_text_table));
    if (table == nullptr) {
        table = g_field_ui_text_table;
    }
    return overlay_text({table, kFieldUiTextTableBytes}, entry);
}

// Level 0 or less gives the bare name. Level 3 gives the name, the level label and then the digit
// 3, all held within `room`.
void gosub_compose_block_name(uint8_t *out, size_t room, int32_t id, int32_t level) {
    encoded_text_copy(out, room, gosub_text(GOSUB_TEXT_LOGIC_BLOCK_NAMES, id));
    if (level > 0) {
        encoded_text_append(out, room, gosub_field_ui_text(kUiLevelLabel));
        uint8_t digit[kFieldWideNumberTextBytes] = {};
        field_format_number(digit, level, 1);
        encoded_text_append(out, room, digit, sizeof digit);
    }
}

// Kinds 0 to 2 take the items of that category, 3 takes every item, and 4 takes all but category
// 2. An instrument in slot 5 is thus listed for kinds 2 and 3 but not for 4, and its row has index
// 5.
void gosub_build_equipment_list(int32_t kind) {
    g_gosub_row_count = 0;
    const SavedGameLayout &s = saved();
    for (int32_t slot = 0; slot < static_cast<int32_t>(SavedGameLayout::kItems); ++slot) {
        const FieldItemRecord &item = s.items[slot];
        const auto category = static_cast<int32_t>(item.info.category());
        if (!item.present()) {
            continue;
        }
        const bool taken = kind == 3 || (kind == 4 ? category != 2 : category == kind);
        if (!taken) {
            continue;
        }
        const int32_t at = g_gosub_row_count;
        GosubListRow &row = new_row();
        // The item's own name: it lives in the saved game, so the row keeps a terminated copy of it past the
        // description's bytes of the same buffer.
        uint8_t *buffer = row_buffer(at);
        constexpr size_t kNameRoom = sizeof item.name + 1;
        // The name has to be shorter than the buffer by more than its terminator, because this
        // unsigned difference would wrap if it went below zero.
        constexpr size_t kDescRoom = kGosubTextBufferBytes - kNameRoom;
        encoded_text_copy(buffer + kDescRoom, kNameRoom, item.name, sizeof item.name);
        row.name = buffer + kDescRoom;
        // The description is the material's name, the joiner and the type's name, built in that
        // order at the start of the buffer. kDescRoom stops it short of the row's name.
        encoded_text_copy(buffer, kDescRoom, gosub_text(GOSUB_TEXT_ITEM_NAMES, static_cast<int32_t>(item.info.material())));
        encoded_text_append(buffer, kDescRoom, gosub_field_ui_text(kUiJoiner));
        encoded_text_append(buffer, kDescRoom, gosub_text(GOSUB_TEXT_EQUIPMENT_TYPES, type_entry(item)));
        row.desc = buffer;
        row.equipment_kind = static_cast<uint8_t>(category);
        switch (category) {
        case 0:
            row.primary_value = item.derived.values[0];
            break;
        case 1:
            std::copy(std::begin(item.derived.values), std::end(item.derived.values), row.stats);
            break;
        default:
            row.primary_value = item.derived.instrument.power;
            // Spirit and spell are packed into one number: spirit 2 and spell 5 give 14 * 2 + 5 =
            // 33. Dividing by 14 gives them back as long as the spell is below 14.
            row.stats[0] = static_cast<uint16_t>(kSpellsPerSpirit * item.derived.instrument.spirit +
                                                 item.derived.instrument.spell);
            break;
        }
        row.index = static_cast<int16_t>(slot);
    }
    g_gosub_show_row_details = 1;
    // The golem part list starts lower, under a taller header, and so has room for one row less.
    const int32_t visible = kind == 4 ? 7 : 8;
    set_list(visible, 16, 232, visible * 16 + 4);
    const int32_t titles[] = {22, 23, 24, 27, 27};
    g_gosub_title_text = gosub_message(titles[std::clamp(kind, 0, 4)]);
}

// Each block gets a row, with none skipped, so a row's position, its text buffer and its index are
// the same number.
void gosub_build_logic_block_list() {
    g_gosub_row_count = 0;
    const SavedGameLayout &s = saved();
    // A count past the list's 40 places lists the 40.
    const int32_t n = std::min<int32_t>(s.logic_block_count, kGolemMostLogicBlocks);
    for (int32_t i = 0; i < n; ++i) {
        const LogicBlock &block = s.logic_blocks[i];
        GosubListRow &row = new_row();
        row.detail_id = static_cast<uint8_t>(block.level());
        row.detail_variant = static_cast<uint8_t>(block.shape());
        row.detail_group = static_cast<uint8_t>(block.id());
        uint8_t *name = row_buffer(i);
        gosub_compose_block_name(name, kGosubTextBufferBytes, static_cast<int32_t>(block.id()),
                                 static_cast<int32_t>(block.level()));
        row.name = name;
        row.desc = gosub_text(GOSUB_TEXT_LOGIC_BLOCK_DESCRIPTIONS, static_cast<int32_t>(block.id()));
        row.value = kGosubRowLogicBlock;
        // A block that isn't free is still listed, but is flagged as in use.
        const bool free = !block.placed() && block.logic_type() == 3;
        row.flags = free ? 0u : kGosubRowInUse;
        row.index = static_cast<int16_t>(i);
    }
    set_list(4, 32, 288, 132);
    g_gosub_title_text = gosub_message(28);
}

// Resets the scrolling, cursor and block state, then builds the screen from its table row. The
// order matters: rows set the measures, windows use them, and the message comes last because it
// closes those windows.
void gosub_enter_screen(int32_t screen) {
    g_gosub_scroll_y = 0;
    g_gosub_scroll_target_y = 0;
    g_gosub_scroll_frames_remaining = 0;
    g_gosub_cursor_row = 0;
    g_gosub_block_id = 0;
    g_gosub_block_shape = 0;
    g_gosub_block_level = 0;
    g_gosub_allow_duplicate_selection = 0;
    g_gosub_show_row_details = 0;
    // An unknown screen leaves the state above reset, but the open elements, rows and handlers
    // stay as they were.
    if (screen < 0 || screen >= GOSUB_SCREEN_COUNT) {
        return;
    }
    const ScreenRow &row = kScreens[screen];
    gosub_close_elements();
    build_rows(row);
    if (screen == GOSUB_SCREEN_BLOCK_COMPONENTS) {
        // The equipment builder has just asked for eight rows. This screen's list starts at y 72,
        // below the block preview, so it is cut to six before build_windows reads the measures.
        set_list(6, 16, 232, 100);
        g_gosub_show_row_details = 1;
    }
    g_gosub_select_handler = row.select;
    g_gosub_finish_handler = row.finish;
    g_gosub_required_selection_count = row.required;
    g_gosub_allow_duplicate_selection = row.duplicates ? 1 : 0;
    g_gosub_dialog_handler = row.dialog;
    build_windows(row.windows);
    if (is_empty(row)) {
        // The windows just built are closed again, so the message stands without the list. The
        // handlers set above stay in place.
        gosub_close_elements();
        gosub_open_message_dialog(gosub_message(row.message));
    }
}
