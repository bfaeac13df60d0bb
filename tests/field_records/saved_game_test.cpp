// The saved game's record against its documented layout: a patterned 12,904-byte image read and written
// through every named field, the record's own names for its parts, and the edge cases of empty records.
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "tests/support/field_fakes.h"
#include "tests/support/save_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kesh::test::SaveImage;
using kesh::test::SaveLayout;
using kesh::test::SaveLayoutField;
using kesh::test::SavePlace;

// How the test reaches one documented field through the record types: the value of element i, a new value
// for it, or the sub-record it is.
struct Access {
    // An entry has either both get and set, or record alone. The record is passed as a bare
    // pointer so that one map type serves all record types, which means the caller must pass the
    // type the entry was made for.
    std::function<int64_t(void *, size_t)> get;
    std::function<void(void *, size_t, int64_t)> set;
    std::function<void *(void *, size_t)> record;
};
using Accesses = std::map<std::string, Access>;

// These two overloads let the macros treat arrays and single members alike; for a single member
// the index is ignored.
template <typename T, size_t N>
T &element(T (&array)[N], size_t i) {
    return array[i];
}
template <typename T>
    requires(!std::is_array_v<T>)
T &element(T &value, size_t) {
    return value;
}

// The callers name R explicitly, because a lambda turns into a function pointer only when the
// parameter type is not being deduced from it.
template <typename R>
void add(Accesses &to, const char *path, int64_t (*get)(R &, size_t), void (*set)(R &, size_t, int64_t)) {
    to[path] = {[get](void *r, size_t i) { return get(*static_cast<R *>(r), i); },
                [set](void *r, size_t i, int64_t v) { set(*static_cast<R *>(r), i, v); }, nullptr};
}

// A sub-record has no value of its own, so get and set stay empty and the walk goes down into it
// instead.
template <typename R>
void add_record(Accesses &to, const char *path, void *(*record)(R &, size_t)) {
    to[path] = {nullptr, nullptr, [record](void *r, size_t i) { return record(*static_cast<R *>(r), i); }};
}

// A member (or an element of an array member) read and written as it is stored.
#define VALUE(path)                                                                                       \
    add<R>(a, #path, [](R &r, size_t i) -> int64_t { return element(r.path, i); },                       \
           [](R &r, size_t i, int64_t v) {                                                                \
               auto &e = element(r.path, i);                                                              \
               e = static_cast<std::remove_reference_t<decltype(e)>>(v);                                 \
           })
// A packed field through the accessors of the word it lives in (`word` may index element i).
#define BITS(path, word, name)                                                                            \
    add<R>(a, path, [](R &r, size_t i) -> int64_t { (void)i; return r.word.name(); },                    \
           [](R &r, size_t i, int64_t v) { (void)i; r.word.set_##name(static_cast<decltype(r.word.name())>(v)); })
// A packed field through accessors of the record itself.
#define OWN_BITS(name)                                                                                    \
    add<R>(a, #name, [](R &r, size_t) -> int64_t { return r.name(); },                                   \
           [](R &r, size_t, int64_t v) { r.set_##name(static_cast<decltype(r.name())>(v)); })
// Yields the address of the element inside the real record, not of a copy, so writes further down
// reach the saved game. Like the macros above, it expects R and `a` to exist where it is used.
#define RECORD(path) add_record<R>(a, #path, [](R &r, size_t i) -> void * { return &element(r.path, i); })

// One entry per nibble, with names such as "stat_nibbles.n3". The lambdas capture the member and
// the number, so they cannot pass through add(), which takes plain function pointers.
template <typename R>
void add_nibbles(Accesses &to, const std::string &path, FieldNibbles R::*member) {
    for (uint32_t n = 0; n < FieldNibbles::kNibbles; ++n) {
        to[path + ".n" + std::to_string(n)] = {
            [member, n](void *r, size_t) -> int64_t { return (static_cast<R *>(r)->*member).nibble(n); },
            [member, n](void *r, size_t, int64_t v) { (static_cast<R *>(r)->*member).set_nibble(n, uint32_t(v)); },
            nullptr};
    }
}

// The keys must match the documented paths exactly, since the macros turn their argument into the
// key. A misspelled path is reported as undocumented, and the one it should have been as
// unreachable.
Accesses saved_game() {
    using R = SavedGameLayout;
    Accesses a;
    VALUE(summary_name);
    VALUE(summary_level);
    VALUE(summary_weapon_power);
    VALUE(summary_slot_count);
    // A packed word is listed both as a whole and by its fields, so each view is compared with the
    // layout separately.
    VALUE(spawn.word);
    BITS("spawn.id", spawn, id);
    BITS("spawn.party_icon_0", spawn, party_icon_0);
    VALUE(sound_bank_id);
    VALUE(secondary_music_id);
    VALUE(icon_palette);
    VALUE(location.word);
    BITS("location.current_land", location, current_land);
    BITS("location.party_icon_1", location, party_icon_1);
    BITS("location.party_icon_2", location, party_icon_2);
    VALUE(scene_id);
    VALUE(object_id);
    VALUE(music_id);
    BITS("options.vibration", options, vibration);
    BITS("options.stereo", options, stereo);
    BITS("options.game_cleared", options, game_cleared);
    BITS("options.world_select_pending", options, world_select_pending);
    VALUE(money);
    VALUE(play_time);
    VALUE(technique_bits);
    VALUE(ability_bits);
    VALUE(ability_proficiency);
    VALUE(weapon_proficiency);
    VALUE(compatibility_tag);
    // Padding is listed as well, because the layout documents it and a documented field without an
    // entry is a failure.
    VALUE(padD0);
    RECORD(identity);
    RECORD(guest_origin);
    VALUE(padDC);
    VALUE(guest_loaded);
    VALUE(world_map_cell);
    VALUE(words);
    // The same counters are reachable through accessors and through `parts`; both ways must agree
    // with the documented places.
    BITS("control.artifact_count", control, artifact_count);
    BITS("control.placed_land_count", control, placed_land_count);
    BITS("control.weekday", control, weekday);
    BITS("control.reset_words", control, reset_words);
    VALUE(control.parts.artifact_count);
    VALUE(control.parts.placed_land_count);
    VALUE(control.parts.weekday);
    VALUE(flag_bits);
    RECORD(lands);
    RECORD(characters);
    RECORD(items);
    VALUE(item_counts);
    VALUE(pad26E0);
    RECORD(menu_slots);
    VALUE(pad2914);
    BITS("golem_count.count", golem_count, count);
    BITS("golem_count.last_left", golem_count, last_left);
    VALUE(golems_created);
    VALUE(logic_block_count);
    VALUE(joined_golem);
    VALUE(golem_order);
    VALUE(golem_display_order);
    RECORD(logic_blocks);
    RECORD(golem_grid);
    RECORD(golem_records);
    VALUE(joined_pet);
    RECORD(pets);
    VALUE(encyclopedia_bits);
    VALUE(hero_hits_taken);
    VALUE(enemies_defeated);
    VALUE(retry_count);
    RECORD(pending_items);
    return a;
}

// The two ids and the word are separate names in the layout, and each of them has to be reachable.
Accesses save_identity() {
    using R = SaveIdentity;
    Accesses a;
    VALUE(ids.game_id);
    VALUE(ids.save_id);
    VALUE(word);
    return a;
}

Accesses land() {
    using R = FieldLandRecord;
    Accesses a;
    BITS("flags.artifact_obtained", flags, artifact_obtained);
    BITS("flags.placed", flags, placed);
    BITS("flags.cleared", flags, cleared);
    BITS("flags.artifact_unlocked", flags, artifact_unlocked);
    BITS("flags.entry_slot", flags, entry_slot);
    // The layout calls these x and z, while the record keeps them in `cell`, so path and member
    // differ here.
    BITS("x", cell, x);
    BITS("z", cell, z);
    VALUE(placement_order);
    VALUE(artifact_order);
    VALUE(levels);
    return a;
}

// The members from `hp` to `companion_ability`, which characters and pets both have.
template <typename R>
void add_fighter(Accesses &a) {
    // Being a template on R, this lets the macros find the type they expect in both kinds of
    // record. Golems do not use it: their layout names the first stat field differently.
    VALUE(hp);
    VALUE(power);
    VALUE(equipment_totals);
    // The `i` is the index parameter of the lambda that the macro writes around this text, so the
    // element is picked when the accessor runs.
    BITS("stats.points", stats[i], points);
    BITS("stats.effective", stats[i], effective);
    VALUE(status_immunities);
    VALUE(weapon_flags);
    VALUE(element_resistances);
    VALUE(companion_ability);
}

Accesses character() {
    using R = FieldCharacterRecord;
    Accesses a;
    VALUE(name);
    BITS("info.type", info, type);
    BITS("info.pad_controlled", info, pad_controlled);
    // Type appears once through the packed accessor and once as a member of `actions`, so both
    // routes are compared.
    VALUE(info.actions.type);
    VALUE(info.actions.variant);
    VALUE(info.actions.commands);
    VALUE(info.actions.skills);
    BITS("progress.level", progress, level);
    BITS("progress.experience", progress, experience);
    add_fighter<R>(a);
    VALUE(duel_wins);
    VALUE(duel_losses);
    VALUE(button_actions);
    RECORD(equipment);
    RECORD(instruments);
    return a;
}

// The derived words are entered under their weapon, instrument and golem names and as plain signed
// and unsigned values, since the layout documents them under those names too.
Accesses item() {
    using R = FieldItemRecord;
    Accesses a;
    VALUE(name);
    BITS("info.category", info, category);
    BITS("info.item_type", info, item_type);
    BITS("info.material", info, material);
    VALUE(info.halves);
    add_nibbles<R>(a, "bonus_nibbles", &R::bonus_nibbles);
    add_nibbles<R>(a, "stat_nibbles", &R::stat_nibbles);
    VALUE(special_ids);
    VALUE(derived.weapon.power);
    VALUE(derived.weapon.stats);
    VALUE(derived.instrument.spirit);
    VALUE(derived.instrument.spell);
    VALUE(derived.instrument.power);
    BITS("derived.golem.logic_class", derived.golem.logic_layout, logic_class);
    BITS("derived.golem.grid_bound", derived.golem.logic_layout, grid_bound);
    VALUE(derived.golem.failure_rate);
    VALUE(derived.golem.palette);
    VALUE(derived.values);
    VALUE(derived.signed_values);
    VALUE(status_flags);
    VALUE(element_flags);
    VALUE(effect_index);
    VALUE(attributes);
    VALUE(value);
    VALUE(key.first);
    VALUE(key.second);
    return a;
}

// The counts here are read through accessors of the record itself, so they use OWN_BITS and have
// no word in their path.
Accesses menu_slot_group() {
    using R = FieldMenuSlotGroup;
    Accesses a;
    OWN_BITS(capacity);
    OWN_BITS(item_slot_count);
    OWN_BITS(item_count);
    VALUE(pad4);
    VALUE(items);
    RECORD(slots);
    return a;
}

Accesses menu_slot() {
    using R = FieldMenuSlot;
    Accesses a;
    VALUE(handle);
    OWN_BITS(index);
    OWN_BITS(result_type);
    VALUE(counters);
    return a;
}

// Everything in this record is packed. The macro casts to the accessor's own return type, which
// lets a signed field such as grid_y take negative values.
Accesses logic_block() {
    using R = LogicBlock;
    Accesses a;
    OWN_BITS(logic_type);
    OWN_BITS(id);
    OWN_BITS(level);
    OWN_BITS(shape);
    OWN_BITS(placed);
    OWN_BITS(rotation);
    OWN_BITS(grid_x);
    OWN_BITS(grid_y);
    return a;
}

Accesses grid_cell() {
    using R = GolemGridCell;
    Accesses a;
    VALUE(block_id);
    VALUE(detail);
    VALUE(edge);
    VALUE(owner);
    return a;
}

Accesses golem() {
    using R = GolemRecord;
    Accesses a;
    VALUE(name);
    VALUE(reserved_21);
    VALUE(hp);
    VALUE(power);
    VALUE(equipment_totals);
    VALUE(reserved_34);
    add_nibbles<R>(a, "weapon_bonus", &R::weapon_bonus);
    add_nibbles<R>(a, "armor_bonus", &R::armor_bonus);
    // The layout says "base" for what the shared stat type calls points, so the path and the
    // accessor are given separately.
    BITS("stats.base", stats[i], points);
    BITS("stats.effective", stats[i], effective);
    VALUE(armor_flags);
    VALUE(weapon_flags);
    VALUE(armor_flags2);
    VALUE(companion_ability);
    VALUE(reserved_64);
    BITS("logic_layout.logic_class", logic_layout, logic_class);
    BITS("logic_layout.grid_bound", logic_layout, grid_bound);
    VALUE(reserved_69);
    VALUE(failure_rate);
    VALUE(reserved_71);
    VALUE(palette);
    RECORD(source_items);
    return a;
}

Accesses pet() {
    using R = PetRecord;
    Accesses a;
    VALUE(name);
    VALUE(species);
    VALUE(egg_species);
    VALUE(reserved_23);
    BITS("progress.level", progress, level);
    BITS("progress.experience", progress, experience);
    add_fighter<R>(a);
    VALUE(weapon_id);
    VALUE(armor_ids);
    VALUE(reserved_64);
    VALUE(hatch_counter);
    BITS("status.pending_effects", status, pending_effects);
    BITS("status.applied_effects", status, applied_effects);
    BITS("status.grazing", status, grazing);
    BITS("status.egg", status, egg);
    VALUE(companion_flags);
    // Growth is kept per element, so `i` again selects the entry, while extra_growth below is a
    // single one and ignores it.
    BITS("stat_growth.rate", stat_growth[i], rate);
    BITS("stat_growth.accumulator", stat_growth[i], accumulator);
    BITS("total_growth.rate", total_growth[i], rate);
    BITS("total_growth.accumulator", total_growth[i], accumulator);
    BITS("extra_growth.rate", extra_growth, rate);
    BITS("extra_growth.accumulator", extra_growth, accumulator);
    BITS("extra_growth.price_growth", extra_growth, price_growth);
    BITS("extra_growth.sale_price", extra_growth, sale_price);
    VALUE(unique_id);
    return a;
}

struct RecordType {
    size_t size;
    Accesses fields;
};

// Built once and not changed afterwards, which matters because the visits keep pointers to the
// entries inside. The keys are the layout's type names; a documented record type missing here
// makes at() throw during the walk.
const std::map<std::string, RecordType> &record_types() {
    static const std::map<std::string, RecordType> types = {
        {"SavedGameLayout", {sizeof(SavedGameLayout), saved_game()}},
        {"SaveIdentity", {sizeof(SaveIdentity), save_identity()}},
        {"FieldLandRecord", {sizeof(FieldLandRecord), land()}},
        {"FieldCharacterRecord", {sizeof(FieldCharacterRecord), character()}},
        {"FieldItemRecord", {sizeof(FieldItemRecord), item()}},
        {"FieldMenuSlotGroup", {sizeof(FieldMenuSlotGroup), menu_slot_group()}},
        {"FieldMenuSlot", {sizeof(FieldMenuSlot), menu_slot()}},
        {"LogicBlock", {sizeof(LogicBlock), logic_block()}},
        {"GolemGridCell", {sizeof(GolemGridCell), grid_cell()}},
        {"GolemRecord", {sizeof(GolemRecord), golem()}},
        {"PetRecord", {sizeof(PetRecord), pet()}},
    };
    return types;
}

// Every element of every documented field, found through the record types from the saved game down.
struct Visit {
    // The path is for messages. `place` comes from the documented offsets and `record` from the
    // C++ types, so the two locate the same field independently of each other.
    std::string path;
    SavePlace place;
    void *record;  // the record the field belongs to
    const Access *access;
    size_t index;
};

// Walks the layout and the native record side by side: `base` follows the documented offsets and
// `native` follows the members. For a nested record it calls itself with both moved on, which
// builds paths such as "characters[2].equipment[3].info.item_type".
void visit_fields(const SaveLayout &layout, const std::string &record, void *native, uint32_t base,
                  const std::string &prefix, std::vector<Visit> &out) {
    const Accesses &accesses = record_types().at(record).fields;
    for (const SaveLayoutField &f : layout.fields(record)) {
        const auto it = accesses.find(f.path);
        if (it == accesses.end()) {
            // Does not end the test, so one run lists all the documented fields that cannot be
            // reached.
            ADD_FAILURE() << record << "." << f.path << " is documented but the record has no way to it";
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            // Elements lie one after another: in a record at 100, element 3 of a field with offset
            // 8 and size 4 is at 100 + 8 + 12 = 120.
            const uint32_t at = base + f.offset + static_cast<uint32_t>(i) * f.size;
            const std::string path = prefix + f.path + (f.count > 1 ? "[" + std::to_string(i) + "]" : "");
            if (f.is_record()) {
                visit_fields(layout, f.type, it->second.record(native, i), at, path + ".", out);
            } else {
                // For a plain field the record and the index are stored unresolved; the accessor
                // picks the element later.
                out.push_back({path, {&f, at}, native, &it->second, i});
            }
        }
    }
}

class SavedGame : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::reset_field(); }

    static uint8_t *block() { return g_saved_game; }
    // Copies the whole image, including the bytes that come after the layout, so those can be
    // checked for changes too.
    static void put(const SaveImage &image) { std::memcpy(block(), image.bytes().data(), SaveImage::kBytes); }
    // Compares the whole block and not just one field, which is how a write that spills over is
    // noticed.
    static bool holds(const SaveImage &image) {
        return std::memcmp(block(), image.bytes().data(), SaveImage::kBytes) == 0;
    }
};

TEST_F(SavedGame, EveryDocumentedFieldIsNamedAndTheRecordsHaveTheirSizes) {
    const SaveLayout &layout = SaveLayout::documented();
    for (const auto &[name, type] : record_types()) {
        EXPECT_EQ(layout.record_size(name), type.size) << name;
        std::set<std::string> documented;
        for (const SaveLayoutField &f : layout.fields(name)) {
            documented.insert(f.path);
        }
        // Looks from the names towards the layout. The other direction, a documented field without
        // a name, is reported by visit_fields in the round trip.
        for (const auto &[path, access] : type.fields) {
            EXPECT_TRUE(documented.contains(path)) << name << "." << path << " is named but not documented";
        }
    }
    // Two sizes are involved: the bytes a save carries and the part of them that the layout
    // describes.
    EXPECT_EQ(SaveImage::kBytes, KESH_SAVED_GAME_CARRIED_BYTES);
    EXPECT_EQ(SaveImage::kLayoutBytes, sizeof(SavedGameLayout));
}

// Reading a field gives the bits at its documented place; writing it changes those bits and no others; and
// once every field has been written and put back, all 12,904 bytes (reserved ones and the two words after
// the layout included) are the image again.
TEST_F(SavedGame, APatternedImageRoundTripsThroughEveryNamedField) {
    const SaveLayout &layout = SaveLayout::documented();
    const SaveImage original(0x5A7E);
    put(original);
    std::vector<Visit> visits;
    // The walk finishes before the first write, so the addresses it follows do not depend on
    // changed contents.
    visit_fields(layout, "SavedGameLayout", &kesh_saved_game_record(), 0, "", visits);
    // Guards the loop below, which would pass without checking anything if the walk found no
    // fields.
    ASSERT_GT(visits.size(), 5000u);

    // Changed through the documented layout in step with the block, which is changed through the
    // record types; after each write the two must be identical.
    SaveImage expected = original;
    for (const Visit &v : visits) {
        const int64_t documented = original.get(v.place);
        ASSERT_EQ(documented, v.access->get(v.record, v.index)) << v.path;
        // Every bit of the value flipped, given as the field's own type gives it.
        const SaveLayoutField &f = *v.place.field;
        // A shift by 64 is undefined, so full-width fields get their mask separately. A field of 3
        // bits gets the mask 7, and a value of 5 flips to 2.
        const uint64_t bits = f.value_bits() >= 64 ? ~uint64_t{0} : (uint64_t{1} << f.value_bits()) - 1;
        const uint64_t flipped = (static_cast<uint64_t>(documented) ^ bits) & bits;
        expected.set(v.place, static_cast<int64_t>(flipped));
        // Read back so that a signed field gives its signed value: in a signed byte, 5 flips to
        // 250, which reads as -6. Comparing with the unmasked number would fail.
        const int64_t written = expected.get(v.place);
        v.access->set(v.record, v.index, written);
        ASSERT_TRUE(holds(expected)) << v.path << " changed other bytes than its own";
        ASSERT_EQ(written, v.access->get(v.record, v.index)) << v.path;
        // Put back before the next visit, because several names may cover the same bytes and the
        // next one is compared with the original image.
        v.access->set(v.record, v.index, documented);
        expected.set(v.place, documented);
    }
    EXPECT_TRUE(holds(original));
}

TEST_F(SavedGame, NamedValuesMeetTheRecordAtTheirDocumentedPlaces) {
    // An image written from named values reads back through the record...
    SaveImage written(3);
    // 396 points are 99 in the bare value read below, so one bare unit is four points.
    written.text("characters[0].name", "Kesh").set("money", 123456).set("characters[0].stats[5].points", 396);
    // A negative word shows that the sign survives the way through the image.
    written.set("items[7].info.category", FIELD_ITEM_CATEGORY_INSTRUMENT).set("words[104]", -2);
    put(written);
    SavedGameLayout &saved = kesh_saved_game_record();
    EXPECT_STREQ("Kesh", reinterpret_cast<const char *>(saved.characters[0].name));
    EXPECT_EQ(123456u, saved.money);
    EXPECT_EQ(396u, saved.characters[0].stats[5].points());
    EXPECT_EQ(99u, saved.characters[0].stats[5].bare());
    EXPECT_EQ(FIELD_ITEM_CATEGORY_INSTRUMENT, saved.items[7].info.category());
    EXPECT_EQ(-2, saved.words[104]);

    // ...and fields written through the record reach the image's documented bytes.
    saved.money = 9'999'999;
    saved.characters[1].progress.set_level(42);
    // Reaches an item inside a character, so the offsets of both levels must be right for the
    // image to show the 11.
    saved.characters[2].equipment[3].info.set_item_type(11);
    saved.pets[4].status.set_egg(true);
    // -3 in a packed field checks that the sign bit is stored and later extended on reading.
    saved.logic_blocks[39].set_grid_y(-3);
    // This image is not seeded, since the copy on the next line overwrites its contents
    // completely.
    SaveImage image;
    std::memcpy(image.data(), block(), SaveImage::kBytes);
    EXPECT_EQ(9'999'999, image.get("money"));
    EXPECT_EQ(42, image.get("characters[1].progress.level"));
    EXPECT_EQ(11, image.get("characters[2].equipment[3].info.item_type"));
    EXPECT_EQ(1, image.get("pets[4].status.egg"));
    EXPECT_EQ(-3, image.get("logic_blocks[39].grid_y"));
}

TEST_F(SavedGame, EmptyRecordsAreKnownByTheirFirstNameByteAlone) {
    SaveImage image(7);
    for (const char *name : {"characters[0].name", "items[99].name", "pets[2].name", "pending_items[3].name"}) {
        // Only the first byte is cleared; the rest of the name and the record keep their contents,
        // and the record must still count as empty.
        image.set(std::string(name) + "[0]", 0);
    }
    // 0x19 and 1 are not printable, yet they are not zero either, so these records count as
    // present.
    image.set("items[0].name[0]", 'A').set("pets[0].name[0]", 0x19).set("characters[2].name[0]", 1);
    put(image);
    const SavedGameLayout &saved = kesh_saved_game_record();
    EXPECT_FALSE(saved.characters[0].occupied());
    EXPECT_FALSE(saved.items[99].present());
    EXPECT_FALSE(saved.pets[2].present());
    EXPECT_FALSE(saved.pending_items[3].present());
    EXPECT_TRUE(saved.items[0].present());
    EXPECT_TRUE(saved.pets[0].present());
    EXPECT_TRUE(saved.characters[2].occupied());
}

TEST_F(SavedGame, ThePartsOtherScreensNameAreTheRecordItself) {
    SavedGameLayout &saved = kesh_saved_game_record();
    // The addresses are compared, not the contents: a copy with equal bytes would not do, because
    // a write through one name has to be seen through the other.
    EXPECT_EQ(static_cast<void *>(g_saved_game), static_cast<void *>(&saved));
    EXPECT_EQ(&saved.lands[0], &g_saved_lands[0]);
    EXPECT_EQ(&saved.ability_bits[0], &g_saved_ability_bits[0]);
    EXPECT_EQ(&saved.technique_bits[0], &g_saved_technique_bits[0]);
    EXPECT_EQ(&saved.encyclopedia_bits[0], &g_saved_encyclopedia_bits[0]);

    // Lands 24 and 33 are two forms of one place with two records.
    g_saved_lands[FIELD_LAND_24].flags.set_placed(true);
    EXPECT_FALSE(g_saved_lands[FIELD_LAND_33].flags.placed());

    // Cleared first, so the pointers checked below can only have been set by the binding call.
    g_saved_game_ctx = nullptr;
    g_field_game_state = nullptr;
    field_bind_saved_game_context();
    EXPECT_EQ(&saved, g_saved_game_ctx);
    EXPECT_EQ(&saved, g_field_game_state);
}

// The field's entry goes into its fields; the bits that share the spawn and location words stay.
TEST_F(SavedGame, TheFieldEntryIsStoredBesideTheIconsThatShareItsWords) {
    SavedGameLayout &saved = kesh_saved_game_record();
    // The neighbours get nonzero values beforehand, so an entry that overwrites the whole word
    // instead of its own bits would be caught.
    saved.spawn.set_party_icon_0(0x55);
    saved.location.set_party_icon_1(0x22);
    saved.location.set_party_icon_2(0x7F);
    // The land and the tag are read from these globals and not passed as arguments.
    g_current_land = 0x1234;
    g_save_compatibility_tag = 0x5A;
    // 0x8123 does not fit a signed 16-bit value, so it would come back negative from a field of
    // that type. 0x3FFFFFF has 26 bits, one more than the spawn id holds, so its top bit must be
    // dropped.
    field_store_entry_settings(0x8123, 45, 67, 0x3FFFFFF, -1, 9);
    EXPECT_EQ(0x8123, saved.scene_id);
    EXPECT_EQ(45, saved.object_id);
    EXPECT_EQ(67, saved.music_id);
    EXPECT_EQ(0x1FFFFFFu, saved.spawn.id()) << "25 bits";
    EXPECT_EQ(0x55u, saved.spawn.party_icon_0());
    EXPECT_EQ(-1, saved.sound_bank_id);
    EXPECT_EQ(9, saved.secondary_music_id);
    EXPECT_EQ(0x1234u, saved.location.current_land());
    EXPECT_EQ(0x22u, saved.location.party_icon_1());
    EXPECT_EQ(0x7Fu, saved.location.party_icon_2());
    EXPECT_EQ(0x5A, saved.compatibility_tag);
    // These globals are not part of the saved game block, so they are set back to 0 here for the
    // tests that follow.
    g_current_land = 0;
    g_save_compatibility_tag = 0;
}

}  // namespace
