// Forging and tempering over the staging record. The scene tables are disc data: every entry is read
// within its resource's bytes (a value past them reads 0, a script offset past them names no script), since
// 6-bit item types and materials reach past the regions the tables keep for them.
#include "game/src/overlays/field/records/item_forging.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"
#include "src/core/unit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>

// Turns a workshop choice into an inventory record. field_create_item_from_gosub_unchecked zeroes
// the staging and picks a path by kind: new equipment and tempering load the staging and share
// field_generate_staged_item, while instruments take a shorter pipeline over their own table. The
// shared pipeline loads the material's numbers, runs the item scripts, spends the pool, writes the
// record and derives its values. The steps pass nothing but the shared staging, the current table
// and this record pointer, so all three must be set before a script runs: script offsets are
// resolved against the current table.
FieldItemRecord *g_field_item_staging_record = nullptr;

namespace {

// Resource 4: weapon types, armor and instrument types, materials, secondary kinds and special ids.
constexpr size_t kWeaponTypes = 4;
constexpr size_t kArmorTypes = 196;
constexpr size_t kTypeBytes = 12;
constexpr size_t kTypeLastScript = 2;
constexpr size_t kTypeValueFactors = 4;
constexpr size_t kTypeAttributeFactors = 8;
// The regions follow one another: 16 weapon types of 12 bytes fill 4 to 195, 16 armor types fill
// 196 to 387, and weapon type 16 would therefore read the first armor entry.
constexpr size_t kMaterials = 388;
constexpr size_t kMaterialBytes = 20;
constexpr size_t kMaterialDivisor = 2;
constexpr size_t kMaterialWeights = 4;
constexpr size_t kMaterialMultipliers = 8;
constexpr size_t kMaterialLevelCosts = 12;
// Room for 256 kinds of 4 bytes up to 2436, so a secondary byte of 255, meaning none, still has an
// entry, at 2432. Byte 0 is the points a secondary adds to the pool and bytes 2 and 3 its script
// offset.
constexpr size_t kSecondaryKinds = 1412;
constexpr size_t kSecondaryBytes = 4;
constexpr size_t kSecondaryScript = 2;
constexpr size_t kSpecialIds = 2436;
constexpr size_t kSpecialBytes = 8;
constexpr uint8_t kLastSpecialId = 159;
// The special-id script that serves each slot position 1..5 (slots 3 and 4 share one).
constexpr size_t kSlotScript[FieldItemStaging::kSlots] = {0, 0, 2, 4, 4, 6};

// Resource 15: the instruments' spells, property seeds and secondary scripts.
constexpr size_t kInstrumentSpells = 4;
// Eight bytes for each material, two for each instrument type: material 3, type 1 reads at 68 + 24
// + 2 = 94.
constexpr size_t kInstrumentSeeds = 68;
constexpr size_t kInstrumentScripts = 580;
constexpr int32_t kFirstInstrumentSecondary = 64;
constexpr int32_t kLastSpell = 7;

// Resource 8: the names' texts.
constexpr size_t kNameTextOffsets = 4;
constexpr int32_t kTypeTextsPerCategory = 16;
// Sixteen texts for each of categories 0 and 1 and four for category 2 come before the materials'
// texts.
constexpr int32_t kMaterialTexts = 36;

constexpr uint8_t kNeutralModifier = 4;
constexpr uint32_t kNoSlotClass = 15;
constexpr int32_t kFlagThreshold = 16;
constexpr int32_t kFlagCost = 8;
constexpr int32_t kFlagFloor = 7;  // a power flag needs more points than this
constexpr int32_t kFlagBits = 8;
constexpr int32_t kStatClasses = 8;
constexpr int32_t kLevelsCounted = 32;  // a level cost at or past this shift exceeds any pool
// Both codes share the result variable with inventory indices, so they must stay outside the index
// range.
constexpr int32_t kGosubNothingChosen = 255;
constexpr int32_t kGosubInventoryFull = 254;

using SceneTable = FieldSceneTable;

// Runs the script whose offset the table holds at `entry`; an entry past the table names none.
void run_script_entry(const SceneTable &table, size_t entry) {
    if (kesh::le::fits(table.bytes, entry, 2)) {
        field_run_item_script(table.u16(entry));
    }
}

SceneTable find_table(int32_t id) { return field_scene_table(id); }

SceneTable current_table() { return field_scene_table_at(g_field_item_tables); }

// Binds the staging on first use, so a step called on its own, before either loader has run, still
// finds it.
FieldItemStaging &staging() { return g_field_item_staging != nullptr ? *g_field_item_staging : *field_item_staging(); }

SavedGameLayout &saved() { return *g_field_game_state; }

bool valid_level(int32_t i) { return i >= 0 && i < FieldItemStaging::kLevels; }

// The points that raise level i by one from `level`, in 64 bits: a shift past the pool's width costs more than
// any pool holds.
int64_t level_cost(uint8_t cost, uint32_t level) {
    // The charge doubles with each level already reached: cost 3 at level 2 takes 3 << 2 = 12
    // points. A cost of 0 is charged as 1, so a pool of 0 or less buys no level.
    const int64_t charged = std::max<int64_t>(cost, 1);
    return level >= kLevelsCounted ? std::numeric_limits<int64_t>::max() : charged << level;
}

int32_t saturated_pool(int64_t pool) {
    return static_cast<int32_t>(std::clamp<int64_t>(pool, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Any category other than weapon lands in the armor region. Instruments do not come through here.
size_t type_entry(const FieldItemStaging &s) {
    return (s.category == FIELD_ITEM_CATEGORY_WEAPON ? kWeaponTypes : kArmorTypes) + kTypeBytes * s.item_type;
}

size_t weapon_entry(uint32_t item_type) { return kWeaponTypes + kTypeBytes * item_type; }
size_t armor_entry(uint32_t item_type) { return kArmorTypes + kTypeBytes * item_type; }
size_t material_entry(uint32_t material) { return kMaterials + kMaterialBytes * material; }
size_t secondary_entry(uint32_t kind) { return kSecondaryKinds + kSecondaryBytes * kind; }

// The word in the staging and the native pointer must change together. The word alone decides
// whether a record is staged, so zeroing the staging drops the record even though the pointer
// keeps its old value.
void mark_record(FieldItemStaging &s, FieldItemRecord *record) {
    s.record_word = kesh_unit_ps1_pointer(record, "item staging record");
    g_field_item_staging_record = record;
}

// The staged record, or null when the staging holds none.
FieldItemRecord *staged_record() { return staging().record_word != 0 ? g_field_item_staging_record : nullptr; }

// Runs the item scripts with the first event record's interpreter state as the running one, and gives the
// running state back afterwards.
class BorrowedScript {
public:
    BorrowedScript() : saved_(g_field_script) { g_field_script = &g_field_runtime_context.events[0].script; }
    ~BorrowedScript() { g_field_script = saved_; }
    BorrowedScript(const BorrowedScript &) = delete;
    BorrowedScript &operator=(const BorrowedScript &) = delete;

private:
    FieldScriptState *saved_;
};

// The two ranges have opposite defaults: 81 to 87 stay put unless the release flag is set, while
// 62 to 75 move unless the keep flag is set.
bool pinned_in_chain(const FieldItemStaging &s, uint8_t value) {
    return (value >= 81 && value <= 87 && !s.flags.release_high_slot()) ||
           (value >= 62 && value <= 75 && s.flags.keep_low_slot());
}

// Moves the values from slot k on one slot up, the far end first, and returns -1 when slot k may
// be overwritten, 0 when its value must stay. With 5, 10, 20, 30, 40 in slots 0 to 4 and nothing
// pinned, slots 1 to 5 end as 5, 10, 20, 30, 40 and slot 0 is empty.
int32_t shift_chain(FieldItemStaging &s, int32_t k) {
    if (s.slots[k] == FieldItemStaging::kEmptySlot) {
        return -1;
    }
    const uint8_t value = s.slots[k];
    // Slot 4 is tested before it tries to move; a lower slot consults its pin only once the slot
    // above has refused.
    if (k == 4 && pinned_in_chain(s, value)) {
        return 0;
    }
    // Past slot 5 the value has nowhere to go and is dropped.
    if (k + 1 >= FieldItemStaging::kSlots || shift_chain(s, k + 1) != 0) {
        if (k + 1 < FieldItemStaging::kSlots) {
            s.slots[k + 1] = value;
        }
        s.slots[k] = FieldItemStaging::kEmptySlot;
        return -1;
    }
    // The slot above refused, so the value cannot move. Unless pinned it is given up to the slot
    // below: 5, 10, 20, 30 with a pinned 85 in slot 4 become empty, 5, 10, 20, 85, and the 30 is
    // lost.
    return pinned_in_chain(s, value) ? 0 : -1;
}

uint8_t limited_code(uint8_t code, uint32_t bounds_class) {
    // The limits hold eight classes; a class past them leaves the code as it is.
    if (bounds_class >= kStatClasses) {
        return code;
    }
    const uint8_t low = g_field_stat_modifier_limits[2 * bounds_class];
    const uint8_t high = g_field_stat_modifier_limits[2 * bounds_class + 1];
    // The high limit is applied last, so it wins if a pair ever has its low above its high;
    // std::clamp would be undefined there.
    return std::min(std::max(code, low), high);
}

// Compares codes by the size of their effect whatever its sign; the mask keeps the index within 16
// codes.
int32_t modifier_strength(uint32_t code) { return std::abs(int32_t{g_field_stat_modifier_values[code & 0xF]}); }

// Text k of the name table, at most `room` - 1 bytes of whole characters and a terminator in `text`; empty
// when the text lies outside the resource.
void name_text(const SceneTable &names, int32_t k, uint8_t *text, size_t room) {
    text[0] = 0;
    const size_t offset_at = kNameTextOffsets + 2 * static_cast<size_t>(k);
    if (!kesh::le::fits(names.bytes, offset_at, 2)) {
        return;
    }
    // Offsets in the table count from the start of the offset list, not from the start of the
    // resource.
    const size_t start = kNameTextOffsets + names.u16(offset_at);
    if (!names.holds(start)) {
        return;
    }
    const std::span<const uint8_t> rest = names.bytes.subspan(start);
    size_t at = 0;
    while (at < rest.size() && rest[at] != 0) {
        const size_t bytes = encoded_character_bytes(rest.data() + at, rest.size() - at);
        // Stops at a character cut off by the resource's end or too long for the buffer: with a
        // room of 20 and 18 bytes taken, a two-byte character would need 20 of the 19 usable
        // bytes, so 18 are kept.
        if (bytes > rest.size() - at || at + bytes > room - 1) {
            break;
        }
        at += bytes;
    }
    std::memcpy(text, rest.data(), at);
    text[at] = 0;
}

void write_generated_name(FieldItemRecord &record, const FieldItemStaging &s) {
    const SceneTable names = find_table(kFieldItemNameResource);
    uint8_t material[sizeof record.name];
    uint8_t type[sizeof record.name];
    // The material's text goes first and the type's is appended, so a long material name shortens
    // the type's part.
    name_text(names, kMaterialTexts + s.material, material, sizeof material);
    name_text(names, kTypeTextsPerCategory * s.category + s.item_type, type, sizeof type);
    // Two long texts together are cut at the name's 19 bytes, before a character that would not fit whole.
    encoded_text_copy(record.name, sizeof record.name, material);
    encoded_text_append(record.name, sizeof record.name, type);
}

bool key_held(const FieldItemKey &key) {
    const auto same = [&key](const FieldItemRecord &item) {
        // Presence is tested first because freeing a record clears only its first name byte,
        // leaving an old key behind that must not block a new one.
        return item.present() && item.key.first == key.first && item.key.second == key.second;
    };
    const SavedGameLayout &game = saved();
    if (std::any_of(std::begin(game.items), std::end(game.items), same)) {
        return true;
    }
    const FieldCharacterRecord &hero = game.characters[0];
    for (uint32_t slot = 0; slot < FieldCharacterRecord::kItemSlots; ++slot) {
        if (same(hero.slot(slot))) {
            return true;
        }
    }
    return false;
}

// Loads what forging and tempering both set, the record pointers among them.
void begin_staging(FieldItemStaging &s, FieldItemRecord *record) {
    mark_record(s, record);
    // Only the parts common to both callers are set. The pool, flags, masks and effect index keep
    // what the staging held, so a caller wanting a fresh start zeroes it first, as
    // field_create_item_from_gosub_unchecked does.
    std::fill(std::begin(s.base_stats), std::end(s.base_stats), kNeutralModifier);
}

// Builds an instrument without the point pool, levels or slot scripts: two seed bytes give the
// starting values, one optional script adjusts them, and the results go into the record.
void run_instrument_pipeline(FieldItemRecord *record, int32_t type, int32_t material, int32_t secondary) {
    field_consume_item(material);
    field_consume_item(secondary);
    FieldItemStaging &s = *field_reset_item_staging();
    // Must follow the reset, which would otherwise clear the record word and leave the later write
    // with no record.
    mark_record(s, record);
    s.category = FIELD_ITEM_CATEGORY_INSTRUMENT;
    s.item_type = static_cast<uint8_t>(type);
    s.material = static_cast<uint8_t>(material);
    s.secondary_item = static_cast<uint8_t>(secondary);
    for (FieldStagingStat &stat : s.stats) {
        stat.set_modifier(kNeutralModifier);
    }
    std::fill(std::begin(s.slots), std::end(s.slots), FieldItemStaging::kEmptySlot);

    // Switched before the script runs, since field_run_item_script looks its offset up in the
    // current table.
    g_field_item_tables = static_cast<uint8_t *>(field_find_resource(kFieldInstrumentTableResource));
    const SceneTable table = current_table();
    const size_t seed = kInstrumentSeeds + 8 * static_cast<size_t>(s.material) + 2 * static_cast<size_t>(s.item_type);
    // The first seed byte packs both spell coordinates: 171 gives 171 & 7 = 3 and 171 >> 3 = 21.
    // The second may reach 31, and the limit applied below brings 21 down to 7.
    s.properties[1] = table.u8(seed) & 0x07;
    s.properties[2] = table.u8(seed) >> 3;
    s.properties[3] = table.u8(seed + 1);
    // Secondaries below 64 have no script here and leave the seeded values as they are.
    if (secondary >= kFirstInstrumentSecondary) {
        const size_t entry = kInstrumentScripts + 2 * static_cast<size_t>(secondary - kFirstInstrumentSecondary);
        BorrowedScript borrowed;
        run_script_entry(table, entry);
    }
    field_write_staged_item();

    if (record != nullptr) {
        // The script may leave any byte: the spell table is indexed by values limited to its 8 × 8 entries.
        const int32_t a = std::clamp<int32_t>(static_cast<int8_t>(s.properties[1]), 0, kLastSpell);
        const int32_t b = std::clamp<int32_t>(static_cast<int8_t>(s.properties[2]), 0, kLastSpell);
        // The reset left this property at 0, so spirit stays 0 unless the script sets it.
        record->derived.instrument.spirit = s.properties[0];
        record->derived.instrument.spell = table.u8(kInstrumentSpells + 8 * static_cast<size_t>(b) + a);
        record->derived.instrument.power = s.properties[3];
    }
}

bool in(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

FieldItemStaging *field_item_staging() {
    g_field_item_staging =
        reinterpret_cast<FieldItemStaging *>(g_field_runtime_context.script_words + 4 * kFieldItemStagingWord);
    return g_field_item_staging;
}

FieldItemStaging *field_reset_item_staging() {
    FieldItemStaging *s = field_item_staging();
    std::memset(s, 0, sizeof *s);
    return s;
}

// Loads a new weapon or armor and hands it to the shared pipeline. The record should be a free
// one, since a present record keeps its name.
void field_create_equipment_item(FieldItemRecord *record, int32_t category, int32_t item_type, int32_t material) {
    field_consume_item(material);
    FieldItemStaging &s = *field_item_staging();
    begin_staging(s, record);
    s.category = static_cast<uint8_t>(category);
    s.item_type = static_cast<uint8_t>(item_type);
    s.material = static_cast<uint8_t>(material);
    s.secondary_item = FieldItemStaging::kNoSecondary;
    for (FieldStagingStat &stat : s.stats) {
        stat.set_modifier(kNeutralModifier);
    }
    std::fill(std::begin(s.slots), std::end(s.slots), FieldItemStaging::kEmptySlot);
    // Type 3 gives t = 48 and the properties 48, 60, 61, 62, 63, 255. The byte holds 16 types;
    // type 16 wraps to 0.
    const auto t = static_cast<uint8_t>(s.item_type * 16);
    const uint8_t properties[] = {t, static_cast<uint8_t>(t + 12), static_cast<uint8_t>(t + 13),
                                  static_cast<uint8_t>(t + 14), static_cast<uint8_t>(t + 15), 255};
    std::copy(std::begin(properties), std::end(properties), s.properties);
    field_generate_staged_item();
}

// Loads an existing item back into the staging, so the pipeline continues from its levels, stats
// and slots. The record is read at once and must not be null.
void field_temper_item(FieldItemRecord *record, int32_t secondary_item) {
    field_consume_item(secondary_item);
    FieldItemStaging &s = *field_item_staging();
    begin_staging(s, record);
    s.category = static_cast<uint8_t>(record->info.category());
    s.item_type = static_cast<uint8_t>(record->info.item_type());
    s.material = static_cast<uint8_t>(record->info.material());
    s.secondary_item = static_cast<uint8_t>(secondary_item);
    // Fetched by id because field_generate_staged_item makes this table the current one only
    // later.
    const SceneTable table = find_table(kFieldItemTableResource);
    s.pool = saturated_pool(int64_t{s.pool} + table.u8(secondary_entry(s.secondary_item)));
    for (int32_t k = 0; k < FieldItemStaging::kLevels; ++k) {
        s.levels[k].level = static_cast<uint8_t>(record->bonus_nibbles.nibble(k));
    }
    s.effect_index = static_cast<uint8_t>(record->effect_index);
    for (int32_t k = 0; k < FieldItemStaging::kStats; ++k) {
        s.stats[k].set_modifier(record->stat_nibbles.nibble(k));
    }
    // Undoes the order field_write_staged_item stores: the record's fourth id is slot 1 and its
    // first three are slots 2 to 4. Change both places together.
    const uint8_t slots[FieldItemStaging::kSlots] = {255, record->special_ids[3], record->special_ids[0],
                                                     record->special_ids[1], record->special_ids[2], 255};
    std::copy(std::begin(slots), std::end(slots), s.slots);
    if (s.category == FIELD_ITEM_CATEGORY_ARMOR) {
        // The record's status flags serve two purposes: immunities for armor, power flags for
        // weapons. The category decides which staging field receives them.
        s.element_flags = record->element_flags;
        s.immunity_flags = record->status_flags;
    } else if (s.category == FIELD_ITEM_CATEGORY_WEAPON) {
        std::copy(std::begin(record->derived.weapon.stats), std::end(record->derived.weapon.stats), s.properties);
        s.power_flags = record->status_flags;
    }
    field_generate_staged_item();
}

// Expects the category, type, material, secondary, slots and record to be loaded already. It
// leaves resource 4 as the current table, which the derive functions at the end read.
void field_generate_staged_item() {
    FieldItemStaging &s = staging();
    {
        BorrowedScript borrowed;
        g_field_item_tables = static_cast<uint8_t *>(field_find_resource(kFieldItemTableResource));
        const SceneTable table = current_table();

        const size_t material = material_entry(s.material);
        s.divisor = table.u16(material + kMaterialDivisor);
        for (size_t k = 0; k < 4; ++k) {
            s.weights[k] = table.u8(material + kMaterialWeights + k);
            s.multipliers[k] = table.u8(material + kMaterialMultipliers + k);
        }
        for (size_t i = 0; i < FieldItemStaging::kLevels; ++i) {
            s.levels[i].cost = table.u8(material + kMaterialLevelCosts + i);
            // Cleared before the scripts run, so only levels requested during this run are bought
            // at the end.
            s.pending_levels[i] = 0;
        }

        // Starts from class 15 and lets the highest of slots 1 to 4 holding 0 to 15 decide: 9 in
        // slot 2 and 0 in slot 4 give class 0. This happens before the chain shifts, so a value
        // waiting in slot 0 does not count.
        s.flags.set_slot_class(kNoSlotClass);
        for (int32_t k = 1; k <= 4; ++k) {
            if (s.slots[k] <= kNoSlotClass) {
                s.flags.set_slot_class(s.slots[k]);
            }
        }

        const size_t type = type_entry(s);
        // The order matters, as each script sees what the earlier ones left in the staging: type,
        // material, secondary, slots, then the type's second script, which has the last word
        // before the pool is spent.
        run_script_entry(table, type);
        run_script_entry(table, material);
        run_script_entry(table, secondary_entry(s.secondary_item) + kSecondaryScript);
        field_run_slot_scripts();
        run_script_entry(table, type + kTypeLastScript);

        field_finish_staged_item();
    }
    field_write_staged_item();
    FieldItemRecord *record = staged_record();
    if (s.category == FIELD_ITEM_CATEGORY_ARMOR) {
        field_derive_armor_values(record);
    } else if (s.category == FIELD_ITEM_CATEGORY_WEAPON) {
        field_derive_weapon_values(record);
    }
}

// Starts the script at an offset in the current table on the running interpreter state. The offset
// is cut to 16 bits, the width of the table's entries.
void field_run_item_script(int32_t offset) {
    FieldScriptState *script = g_field_script;
    const SceneTable table = current_table();
    const auto at = static_cast<uint16_t>(offset);
    if (script == nullptr || !table.holds(at)) {
        return;  // no table, or a script the table does not hold
    }
    // A frame that is still executing must survive, so the item script gets a frame of its own; an
    // idle frame is reused. Without a spare frame the script is skipped and a diagnostic recorded.
    if (script->active().pc != nullptr) {
        if (script->depth + 1 >= FieldScriptState::kFrames) {
            record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_STACK_FULL,
                                   static_cast<int32_t>(script->owner_id()), offset);
            return;
        }
        script->depth += 1;
    }
    FieldScriptFrame &frame = script->active();
    frame.pc = table.bytes.data() + at;
    // A reused frame may hold an old condition and old waits; both are cleared, apart from the
    // resume bit.
    frame.set_condition(false);
    frame.wait &= FieldScriptFrame::kResumeBit;
    field_write_script_var(static_cast<int32_t>(script->owner_id()), kFieldScriptEventArgumentVar, 0);
    field_script_run(script);
}

void field_run_slot_scripts() {
    FieldItemStaging &s = staging();
    const SceneTable table = current_table();
    field_shift_slot_chain(0);
    // Runs from slot 5 down, reading each slot only when its turn comes, so a script's change to a
    // lower slot still takes effect. Slot 5 matters here for a value just pushed out of slot 4; it
    // is not saved in the record.
    for (int32_t k = FieldItemStaging::kSlots - 1; k >= 1; --k) {
        const uint8_t value = s.slots[k];
        // Skips empty slots, since 255 lies above the last id. Id 20 in slot 3 reads its offset at
        // 2436 + 160 + 4 = 2600.
        if (value <= kLastSpecialId) {
            run_script_entry(table, kSpecialIds + kSpecialBytes * value + kSlotScript[k]);
        }
    }
}

// Slot 0 is the chain's entrance: when it is empty, a shift from 0 returns -1 and moves nothing.
int32_t field_shift_slot_chain(int32_t slot) {
    if (slot < 0 || slot >= FieldItemStaging::kSlots) {
        return 0;
    }
    return shift_chain(staging(), slot);
}

void field_apply_pending_levels() {
    FieldItemStaging &s = staging();
    for (int32_t i = 0; i < FieldItemStaging::kLevels; ++i) {
        // A request is used up even when the pool cannot pay for it, so the loop ends. Lower level
        // indices are served first and may leave nothing for later ones.
        for (; s.pending_levels[i] != 0; --s.pending_levels[i]) {
            field_raise_staged_level(i);
        }
    }
}

// Spends the pool in a fixed order: pending levels, then power flags, then the element flags'
// check on what remains. Another order would change what the item can afford.
void field_finish_staged_item() {
    FieldItemStaging &s = staging();
    field_apply_pending_levels();
    const int32_t threshold = s.flags.slot_class() != 0 ? kFlagThreshold : 0;
    for (int32_t j = 0; j < kFlagBits; ++j) {
        const auto bit = static_cast<uint8_t>(1u << j);
        // A flag is bought when the mask offers it, the item lacks it and level j is above 0. With
        // a pool of 24, a threshold of 16 allows two flags (24 to 16 to 8), a threshold of 0
        // three.
        if ((s.power_flag_mask & bit) && !(s.power_flags & bit) && s.pool > kFlagFloor && s.pool >= threshold &&
            s.levels[j].level != 0) {
            s.pool -= kFlagCost;
            s.power_flags |= bit;
        }
    }
    // Element flags cost nothing and are replaced, not added to: earlier ones remain only if the
    // mask names them.
    s.element_flags = s.pool >= threshold ? s.element_flag_mask : 0;
    for (int32_t j = 0; j < FieldItemStaging::kStats; ++j) {
        uint8_t code = s.base_stats[j] & 0xF;
        const uint32_t current = s.stats[j].modifier();
        // The stronger code wins and a tie keeps the stat's current one. The limits come last, so
        // they also bind a code taken from the base stats.
        if (modifier_strength(current) >= modifier_strength(code)) {
            code = static_cast<uint8_t>(current);
        }
        s.stats[j].set_modifier(limited_code(code, s.stats[j].bounds()));
    }
}

// Does nothing when the index is out of range or the pool falls short, and reports neither.
void field_raise_staged_level(int32_t level) {
    if (!valid_level(level)) {
        return;
    }
    FieldItemStaging &s = staging();
    FieldStagingLevel &l = s.levels[level];
    const int64_t cost = level_cost(l.cost, l.level);
    if (s.pool >= cost) {
        s.pool = static_cast<int32_t>(s.pool - cost);
        l.level += 1;
    }
}

void field_lower_staged_level(int32_t level) {
    if (!valid_level(level)) {
        return;
    }
    FieldItemStaging &s = staging();
    FieldStagingLevel &l = s.levels[level];
    if (l.level == 0) {
        return;
    }
    // Lowered before the refund is worked out, so the shift matches the one the raise used: going
    // from 3 to 2 at cost 3 returns 3 << 2 = 12.
    l.level -= 1;
    // The refund is the cost byte as it stands, so a cost of 0 (charged as 1) gives nothing back.
    const int64_t refund = l.level >= kLevelsCounted ? 0 : int64_t{l.cost} << l.level;
    s.pool = saturated_pool(int64_t{s.pool} + refund);
}

int32_t field_can_pay_staged_cost(int32_t cost) {
    const FieldItemStaging &s = staging();
    // Slot class 0 makes the cost 0, yet a negative pool still fails. This only tests; nothing is
    // taken from the pool.
    const int32_t effective = s.flags.slot_class() != 0 ? cost : 0;
    return s.pool >= effective ? -1 : 0;
}

int32_t field_replace_slot_value(int32_t cost, int32_t value, int32_t replacement) {
    FieldItemStaging &s = staging();
    if (field_can_pay_staged_cost(cost) == 0) {
        return 255;
    }
    // Searches slots 4 to 2 and changes the first match only; slot 1 is never looked at. A value
    // of 255 matches an empty slot and so fills the highest one.
    for (int32_t k = 4; k >= 2; --k) {
        if (s.slots[k] == value) {
            s.slots[k] = static_cast<uint8_t>(replacement);
            return k;
        }
    }
    return 255;
}

// Copies the staging into the record, naming and keying a new item but keeping the name of a
// tempered one. The derived values are left to the callers.
void field_write_staged_item() {
    FieldItemRecord *record = staged_record();
    if (record == nullptr) {
        return;
    }
    const FieldItemStaging &s = staging();
    const uint32_t seed = saved().guest_origin.ids.game_id;
    if (!record->present()) {
        // The key is drawn before the name is written: while the name is empty the record is not
        // present, so the duplicate check does not match it against its own new key.
        field_generate_item_key(seed, &record->key);
        write_generated_name(*record, s);
    } else if (record->key.first == 0 && record->key.second == 0) {
        field_generate_item_key(seed, &record->key);
    }
    record->info.set_category(s.category);
    record->info.set_item_type(s.item_type);
    record->info.set_material(s.material);
    for (uint32_t k = 0; k < FieldItemStaging::kLevels; ++k) {
        record->bonus_nibbles.set_nibble(k, s.levels[k].level);
        record->stat_nibbles.set_nibble(k, s.stats[k].modifier());
    }
    const uint8_t special_ids[] = {s.slots[2], s.slots[3], s.slots[4], s.slots[1]};
    std::copy(std::begin(special_ids), std::end(special_ids), record->special_ids);
    record->value = 0;
}

void field_derive_weapon_values(FieldItemRecord *record) {
    if (record == nullptr) {
        return;
    }
    const FieldItemStaging &s = staging();
    const SceneTable table = current_table();
    const size_t type = weapon_entry(s.item_type);
    // A divisor of 0 counts as 1.
    const int64_t divisor = std::max<int64_t>(s.divisor, 1);
    int64_t weighted = 0;
    int64_t levels = 0;
    for (size_t k = 0; k < 4; ++k) {
        weighted += int64_t{s.weights[k]} * table.u8(type + kTypeValueFactors + k);
    }
    for (const FieldStagingLevel &l : s.levels) {
        levels += l.level;
    }
    // The levels scale the base by (levels + divisor) / divisor: weighted 2560, 5 levels and
    // divisor 10 give 2560 * 15 / 10 = 3840, and 3840 >> 7 = 30, against 20 with no levels.
    // Multiplying before dividing keeps the fraction; the cast keeps the low 16 bits.
    record->derived.weapon.power = static_cast<uint16_t>((weighted * (levels + divisor) / divisor) >> 7);
    std::copy(std::begin(s.properties), std::end(s.properties), record->derived.weapon.stats);
    record->status_flags = s.power_flags;
    record->effect_index = s.effect_index;
    for (size_t k = 0; k < 4; ++k) {
        // A multiplier of 64 stands for one: 96 with a factor of 20 gives 1920 >> 6 = 30.
        record->attributes[k] = static_cast<uint8_t>((s.multipliers[k] * table.u8(type + kTypeAttributeFactors + k)) >> 6);
    }
}

void field_derive_armor_values(FieldItemRecord *record) {
    if (record == nullptr) {
        return;
    }
    const FieldItemStaging &s = staging();
    const SceneTable table = current_table();
    const size_t type = armor_entry(s.item_type);
    for (size_t k = 0; k < 4; ++k) {
        // Armor values depend only on the material's multipliers and the type's factors; the
        // weights, divisor and levels play no part.
        record->derived.signed_values[k] =
            static_cast<int16_t>((s.multipliers[k] * table.u8(type + kTypeValueFactors + k)) >> 6);
        record->attributes[k] = static_cast<uint8_t>((s.multipliers[k] * table.u8(type + kTypeAttributeFactors + k)) >> 6);
    }
    record->status_flags = s.immunity_flags;
    record->element_flags = s.element_flags;
    record->effect_index = s.effect_index;
}

void field_generate_item_key(uint32_t seed, FieldItemKey *key) {
    do {
        // Drawn in a statement of its own to fix the order of the two calls, so a given random
        // sequence yields the same key.
        const uint32_t high = static_cast<uint32_t>(kesh_native_rand());
        const uint32_t r = (high << 16) + static_cast<uint32_t>(kesh_native_rand());
        // Splits the random bits and the seed by half bytes so that the two words together hold
        // all of both: r 0xABCDEF01 and seed 0x12345678 give 0x1B3D5F71 and 0xA2C4E608.
        key->first = static_cast<int32_t>((r & 0x0F0F0F0F) | (seed & 0xF0F0F0F0));
        key->second = static_cast<int32_t>((r & 0xF0F0F0F0) | (seed & 0x0F0F0F0F));
    } while (key_held(*key));
}

// The chosen values change meaning with the kind: 3 tempers (inventory index, secondary), 2 makes
// an instrument (type, material, secondary), and any other kind is itself the category (type,
// material).
void field_create_item_from_gosub_unchecked(int32_t kind) {
    // Done even when nothing was chosen, so no pool, flags or record carry over from an earlier
    // visit.
    field_reset_item_staging();
    const int32_t *chosen = g_gosub_result_values;
    int32_t result = kGosubNothingChosen;
    if (g_gosub_result_count <= 0) {
        result = kGosubNothingChosen;
    } else if (kind == 3) {
        const int32_t index = chosen[0];
        if (in(index, 0, static_cast<int32_t>(SavedGameLayout::kItems) - 1)) {
            field_temper_item(&saved().items[index], chosen[1]);
            result = index;
        }
    } else if (FieldItemRecord *record = field_find_free_inventory_record(); record == nullptr) {
        result = kGosubInventoryFull;
    } else {
        if (kind == 2) {
            run_instrument_pipeline(record, chosen[0], chosen[1], chosen[2]);
        } else {
            field_create_equipment_item(record, kind, chosen[0], chosen[1]);
        }
        result = static_cast<int32_t>(record - saved().items);
    }
    field_write_script_var(0, kFieldScriptResultVar, result);
}
