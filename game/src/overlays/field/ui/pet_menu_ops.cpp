// The menu operations on the five stored pets. v is the workshop's first result, n their count. A pet index
// or a cursor that names no pet (outside 0..4) records 0x8002 with the operation's number and the value, and
// changes nothing.
#include "game/src/overlays/field/ui/object_menu_ops.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/modal_runtime.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Lets menu scripts count, describe, list, graze, recall, hatch and swap the stored pets. Input
// comes from the workshop's result or from the script's local block, and answers go back into that
// block or into published name slots. The functions share no state of their own: they meet in the
// saved pets, the locals and the gosub results. Listing the grazing pets fills L29 onward, and the
// cursor operations translate a cursor through those bytes, so the listing has to run before them.
constexpr int32_t kPets = static_cast<int32_t>(SavedGameLayout::kPets);
// Cannot be mistaken for a real count, which is 0..5.
constexpr int16_t kNoWorkshopPets = 40;
constexpr int32_t kEggTexts = 83;
constexpr int32_t kSpeciesTexts = 18;
constexpr int16_t kJoinedMark = 254;
constexpr uint32_t kMostEffect = 253;  // 254 and 255: no effect
constexpr uint32_t kEffects = 3;
constexpr int32_t kPetNameMacro = 3;
constexpr size_t kListedPetIndexes = 29;  // L29 onward: the listed pets' indexes
constexpr uint8_t kUnnamedPetName = 0x41;

// Needs a bound saved game, as the pointer is dereferenced directly.
SavedGameLayout &saved() { return *g_field_game_state; }

// The byte at `offset` of the local block, the listed pets' indexes past its end included.
uint8_t &local_byte(size_t offset) { return g_field_runtime_context.locals()[offset]; }

// Gives the index back only when it may index the pets; an empty result means the diagnostic is
// already recorded, so callers just return.
std::optional<int32_t> pet_index(int32_t operation, int32_t index) {
    if (index < 0 || index >= kPets) {
        field_menu_refuse(operation, index, 0);
        return std::nullopt;
    }
    return index;
}

// The pet listed under cursor `cursor` (L29 + cursor), refused unless both the cursor and the pet are 0..4.
std::optional<int32_t> listed_pet(int32_t operation, int32_t cursor) {
    // Checked before the read, which keeps it within L29..L33. The byte found there is then
    // checked as a pet index, and a refusal carries whichever value failed.
    if (cursor < 0 || cursor >= kPets) {
        field_menu_refuse(operation, cursor, 0);
        return std::nullopt;
    }
    return pet_index(operation, local_byte(kListedPetIndexes + static_cast<size_t>(cursor)));
}

void publish_name(int32_t slot, const PetRecord &pet) { field_menu_publish(slot, pet.name, sizeof pet.name); }

// The effects are packed lowest byte first: 0xFF0512 gives 0x12 for k = 0, 0x05 for k = 1 and
// 0xFF, no effect, for k = 2.
uint8_t effect_byte(const PetRecord &pet, uint32_t k) { return static_cast<uint8_t>(pet.status.pending_effects() >> (8 * k)); }

// Clears only the grazing flag; which pet has joined is left alone.
void recall(int32_t operation, int32_t index) {
    if (const std::optional<int32_t> i = pet_index(operation, index)) {
        saved().pets[*i].status.set_grazing(false);
    }
}

}  // namespace

void field_menu_count_pets() {
    field_menu_local<int16_t, 22>() = static_cast<int16_t>(
        std::count_if(std::begin(saved().pets), std::end(saved().pets), [](const PetRecord &p) { return p.present(); }));
}

// With no workshop result, L22 gets the mark 40 and the pets are not counted.
void field_menu_count_grazing_pets() {
    if (g_gosub_result_count == 0) {
        field_menu_local<int16_t, 22>() = kNoWorkshopPets;
        return;
    }
    field_menu_local<int16_t, 22>() = static_cast<int16_t>(std::count_if(
        std::begin(saved().pets), std::end(saved().pets), [](const PetRecord &p) { return p.present() && p.status.grazing(); }));
}

// L22 gets n, L16 a text number and L18 the grazing flag. A refused index still leaves n in L22,
// but L16 and L18 keep their old values.
void field_menu_describe_selected_pet() {
    int16_t &count = field_menu_local<int16_t, 22>();
    if (g_gosub_result_count == 0) {
        count = 0;
        return;
    }
    const int32_t v = g_gosub_result_values[0];
    count = static_cast<int16_t>(g_gosub_result_count);
    const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_DESCRIBE_SELECTED_PET, v);
    if (!i) {
        return;
    }
    const PetRecord &pet = saved().pets[*i];
    int16_t &text = field_menu_local<int16_t, 16>();
    int16_t &grazing = field_menu_local<int16_t, 18>();
    // Eggs and hatched pets use separate text ranges: egg species 2 gives 85, species 2 gives 20.
    // An egg is reported as not grazing whatever its flag says.
    if (pet.status.egg()) {
        text = static_cast<int16_t>(pet.egg_species + kEggTexts);
        grazing = 0;
    } else {
        text = static_cast<int16_t>(pet.species + kSpeciesTexts);
        grazing = pet.status.grazing() ? 1 : 0;
    }
    // Comes last so that the mark replaces the text number of an egg as well; the grazing flag
    // stays as set above.
    if (*i == saved().joined_pet) {
        text = kJoinedMark;
    }
}

void field_menu_send_selected_pet_grazing() {
    if (const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_SEND_SELECTED_PET_GRAZING, g_gosub_result_values[0])) {
        saved().pets[*i].status.set_grazing(true);
    }
}

void field_menu_recall_selected_pet() { recall(FIELD_MENU_OP_RECALL_PET, g_gosub_result_values[0]); }

// A joined index outside 0..4 is refused like any other, with the number the selected pet's recall
// uses.
void field_menu_recall_joined_pet() { recall(FIELD_MENU_OP_RECALL_PET, saved().joined_pet); }

void field_menu_recall_cursor_pet() {
    if (const std::optional<int32_t> i = listed_pet(FIELD_MENU_OP_RECALL_CURSOR_PET, field_menu_local<uint8_t, 25>())) {
        saved().pets[*i].status.set_grazing(false);
    }
}

// Copies v to L18 and n to L22 unchecked; operations that later use the value as a pet index check
// it themselves.
void field_menu_store_gosub_result() {
    g_field_gosub_state = 0;
    field_menu_local<int16_t, 18>() = static_cast<int16_t>(g_gosub_result_values[0]);
    field_menu_local<uint16_t, 22>() = static_cast<uint16_t>(g_gosub_result_count);
}

void field_menu_publish_selected_pet_name() {
    const int32_t v = g_gosub_result_values[0];
    const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_PUBLISH_SELECTED_PET_NAME, v);
    if (!i) {
        return;
    }
    FieldMenuNamedVars &named = field_menu_view<FieldMenuNamedVars>();
    named.index = static_cast<int16_t>(v);
    named.count = static_cast<uint16_t>(g_gosub_result_count);
    // The script picks the name slot through macro_index.
    publish_name(named.macro_index, saved().pets[*i]);
}

// Effect names are packed from slot 0 without gaps: bytes 0x12, 0xFF, 0x05 fill slots 0 and 1 and
// give a count of 2. The pet's name has the fixed slot 3, beyond the three effects at most, and is
// not counted.
void field_menu_publish_pet_pending_effects() {
    const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_PUBLISH_PET_PENDING_EFFECTS, field_menu_local<int16_t, 16>());
    if (!i) {
        return;
    }
    const PetRecord &pet = saved().pets[*i];
    int32_t published = 0;
    for (uint32_t k = 0; k < kEffects; ++k) {
        const uint8_t effect = effect_byte(pet, k);
        if (effect <= kMostEffect) {
            const uint8_t *name = field_item_kind_name(effect);
            field_menu_publish(published++, name, kFieldMenuPublishedBytes);
        }
    }
    publish_name(kPetNameMacro, pet);
    field_menu_local<int16_t, 22>() = static_cast<int16_t>(published);
}

void field_menu_add_pet_pending_effect() {
    const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_ADD_PET_PENDING_EFFECT, field_menu_local<int16_t, 16>());
    if (!i) {
        return;
    }
    PetRecord &pet = saved().pets[*i];
    for (uint32_t k = 0; k < kEffects; ++k) {
        // The first free byte takes the effect. When all three are in use the loop ends with
        // nothing changed and no diagnostic.
        if (effect_byte(pet, k) > kMostEffect) {
            const uint32_t effects = pet.status.pending_effects();
            const uint32_t byte = field_menu_local<uint8_t, 18>();
            // Clears the one byte, then puts the new one in: 0xFF0512 with effect 0x07 at k = 2
            // becomes 0x070512.
            pet.status.set_pending_effects((effects & ~(0xFFu << (8 * k))) | byte << (8 * k));
            return;
        }
    }
}

void field_menu_load_pet_species() {
    // L16 is both input and output: the pet index is replaced by its species, so a second run
    // would take the species for an index.
    int16_t &index = field_menu_local<int16_t, 16>();
    if (const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_LOAD_PET_SPECIES, index)) {
        index = saved().pets[*i].species;
    }
}

void field_menu_load_pet_value() {
    // With no result, L0 keeps its value and nothing is recorded.
    if (g_gosub_result_count <= 0) {
        return;
    }
    if (const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_LOAD_PET_VALUE, g_gosub_result_values[0])) {
        field_menu_local<int32_t, 0>() = static_cast<int32_t>(saved().pets[*i].extra_growth.sale_price());
    }
}

// Row k gets the species in Lk, the pet's index in L29 + k and its name in slot k. With pets 1 and
// 4 grazing, L29 is 1 and L30 is 4. Rows past the last one listed are not cleared, and the number
// of rows is not stored.
void field_menu_list_grazing_pets() {
    int32_t listed = 0;
    for (int32_t i = 0; i < kPets; ++i) {
        const PetRecord &pet = saved().pets[i];
        if (!pet.present() || !pet.status.grazing()) {
            continue;
        }
        local_byte(static_cast<size_t>(listed)) = pet.species;
        local_byte(kListedPetIndexes + static_cast<size_t>(listed)) = static_cast<uint8_t>(i);
        publish_name(listed, pet);
        ++listed;
    }
}

void field_menu_hatch_pet() {
    const std::optional<int32_t> i = pet_index(FIELD_MENU_OP_HATCH_PET, field_menu_local<uint8_t, 18>());
    if (!i) {
        return;
    }
    PetRecord &pet = saved().pets[*i];
    pet.species = field_menu_local<uint8_t, 17>();
    pet.status.set_egg(false);
    // Tested after the egg flag is cleared. Only the first name byte is written; the others stay
    // as they were.
    if (!pet.present()) {
        pet.name[0] = kUnnamedPetName;
    }
}

// Hands the listed pet to the workshop result and puts the joined pet in its row. With cursor 1,
// L30 = 4 and pet 2 joined, the result is 4, L30 becomes 2, pet 2 grazes, and its name goes to
// slot 1. The saved joined index is not changed here.
void field_menu_swap_joined_pet() {
    g_field_gosub_state = 0;
    const int32_t cursor = field_menu_local<uint8_t, 28>();
    // The cursor is an unsigned byte, so only the upper bound needs a test. The gosub state is
    // cleared even when the cursor is refused.
    if (cursor >= kPets) {
        field_menu_refuse(FIELD_MENU_OP_SWAP_JOINED_PET, cursor, 0);
        return;
    }
    uint8_t &listed = local_byte(kListedPetIndexes + static_cast<size_t>(cursor));
    g_gosub_result_count = 1;
    // Must be read before the row is overwritten below, or the listed pet's index would be lost.
    g_gosub_result_values[0] = listed;
    const int32_t joined = saved().joined_pet;
    // With no valid joined pet the result still stands, and the row keeps its pet.
    if (joined < 0 || joined >= kPets) {
        return;
    }
    PetRecord &pet = saved().pets[joined];
    listed = static_cast<uint8_t>(joined);
    pet.status.set_grazing(true);
    field_menu_local<int16_t, 20>() = pet.species;
    publish_name(cursor, pet);
}

void field_menu_publish_cursor_pet() {
    uint8_t &cursor = field_menu_local<uint8_t, 28>();
    const std::optional<int32_t> i = listed_pet(FIELD_MENU_OP_PUBLISH_CURSOR_PET, cursor);
    if (!i) {
        return;
    }
    const PetRecord &pet = saved().pets[*i];
    // The cursor byte is reused for the answer, the low byte of the flags, so the script has to
    // set L28 again before another cursor operation reads it.
    cursor = static_cast<uint8_t>(pet.companion_flags);
    publish_name(kPetNameMacro, pet);
}

void field_menu_choose_pet() { field_open_gosub_screen_sequence(&g_field_gosub_pet_sequence); }
