// Party membership and the stored pets. Guest ids, pet numbers and template indexes come from scripts and
// the gosub screens, variants and joined-pet numbers from saves, and the templates from the disc: each is
// checked against the records or the resource it reaches, and a refusal changes nothing.
#include "game/src/overlays/field/records/party_members.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/golem_records.h"
#include "game/src/overlays/field/records/growth.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

// Moves members in and out of the saved party's second and third slots and keeps the stored pets.
// A guest is copied from a scene template chosen by the placed lands; a pet is copied from its
// stored record by field_load_companion, and field_leave_party writes part of it back. While a pet
// is in the party the slot holds its current state, and joined_pet names the stored record to
// return it to. Script variables mirror who has joined, so each join or leave updates them with
// the save.
constexpr int32_t kGuestRefused = 109;
constexpr int32_t kGuestOutOfRange = 1;
constexpr int32_t kGuestNotInScene = 0;
constexpr int32_t kPetRefused = 110;
constexpr int32_t kChosenPet = 0;
constexpr int32_t kJoinedPetVariable = 1;
constexpr int32_t kStatusRefused = 118;
constexpr int32_t kRenameRefused = 119;
constexpr int32_t kTemplateRefused = 120;

// A guest's joining is answered with -1 or 0, while the pet functions answer with a variant, an
// index or one of the codes below.
constexpr int32_t kJoined = -1;
constexpr int32_t kNotJoined = 0;
constexpr int32_t kNone = 255;
constexpr int32_t kAllTaken = 5;
constexpr int32_t kIsCompanion = 5;

constexpr int32_t kGuestSlot = 1;
constexpr int32_t kCompanionSlot = 2;
constexpr uint32_t kGuestType = 2;
constexpr uint8_t kPetType = 3;
constexpr uint32_t kLeftType = 127;
// One past the last pet, so valid_pet refuses it and no record is ever reached through it.
constexpr int32_t kNoPet = static_cast<int32_t>(SavedGameLayout::kPets);
constexpr int32_t kNoActor = 255;
constexpr int32_t kLandsPerBank = 6;
constexpr int32_t kCarriedWords = 104;  // words 104 + guest id: the guests' own experience
constexpr int32_t kNameEntryOfPet = 3;

constexpr int32_t kChosenNameMacro = 0;
constexpr int32_t kNewNameMacro = 1;
constexpr uint8_t kPetNameLimit = sizeof(PetRecord::name);

constexpr size_t kResourceHead = 4;
// This mask and kIdentityLow cover the 32 bits between them without overlap, so a pet's id mixes
// random bytes with bytes of the save's identity.
constexpr uint32_t kRandomHigh = 0xFF00FF00;
constexpr uint32_t kIdentityLow = 0x00FF00FF;

SavedGameLayout &saved() { return *g_field_game_state; }

bool valid_pet(int32_t pet) { return pet >= 0 && pet < kNoPet; }

void set_var(uint32_t reference, int32_t value) { field_set_script_var(0, reference, value); }

void name_pet(int32_t macro, const uint8_t *name) { field_set_text_macro(macro, name, kPetNameLimit); }

// The `count` records of `size` bytes after the resource's head; entry `index` when it lies in them.
const uint8_t *resource_entry(const FieldSceneTable &table, int64_t index, size_t size) {
    // Records start after the 4-byte head: entry 2 of 60-byte records would lie at 4 + 120 = 124.
    // Callers must expect null, for an index outside the count among others.
    return index >= 0 && index < table.count() ? table.at(kResourceHead + size * static_cast<size_t>(index), size)
                                               : nullptr;
}

// A guest's bank by the lands placed so far: 0 below 6, then one more each 6 lands, 3 at most.
size_t guest_bank() {
    const int32_t placed = static_cast<int32_t>(saved().control.placed_land_count());
    return static_cast<size_t>(std::min<int32_t>(placed / kLandsPerBank, FieldGuestTemplate::kBanks - 1));
}

// The first value chosen on the gosub screen, whose choice this consumes.
std::optional<int32_t> gosub_choice() {
    // Cleared even when nothing was chosen, so each caller uses the choice up by asking, whatever
    // it answers afterwards.
    g_field_gosub_state = 0;
    return g_gosub_result_count > 0 ? std::optional<int32_t>(g_gosub_result_values[0]) : std::nullopt;
}

int32_t companion_variant() { return saved().characters[kCompanionSlot].info.actions.variant; }

// Sets the save and the script variable to the same number before loading the slot. The answer is
// the species the load has just put in the slot, so `pet` must already have been checked.
int32_t join_pet(int32_t pet) {
    saved().joined_pet = pet;
    set_var(kFieldJoinedPetVar, pet);
    field_load_companion(pet);
    return companion_variant();
}

// Copies item record `id` of the pet equipment resource, when it has one, into `record`.
bool load_equipment(const FieldSceneTable &table, uint8_t id, FieldItemRecord &record) {
    const uint8_t *entry = resource_entry(table, id, sizeof(FieldItemRecord));
    if (entry != nullptr) {
        // Replaces the whole record; values that belong to the pet itself have to be written after
        // this.
        std::memcpy(&record, entry, sizeof record);
    }
    return entry != nullptr;
}

// Only pets that are present count, so the id of an empty record may be drawn again.
bool unique_among_pets(int32_t id) {
    return std::none_of(std::begin(saved().pets), std::end(saved().pets),
                        [id](const PetRecord &pet) { return pet.present() && pet.unique_id == id; });
}

}  // namespace

// Copies the guest's template into the second slot and raises it to the party's progress. Each
// refusal comes before the first write to the save.
int32_t field_join_guest(int32_t guest) {
    if (guest < 0 || guest >= kFieldGuests) {
        record_game_diagnostic(0x8001, kGuestRefused, guest, kGuestOutOfRange);
        return kNotJoined;
    }
    const FieldSceneTable templates = field_scene_table(kFieldGuestTemplateResource);
    if (!templates.present()) {
        return kNotJoined;  // the lookup has said so
    }
    const uint8_t *found = nullptr;
    for (int32_t e = 0; e < templates.count(); ++e) {
        const uint8_t *entry = resource_entry(templates, e, sizeof(FieldGuestTemplate));
        // Each template begins with its guest id as a little-endian word. The first match is
        // taken, and an entry that cannot be reached is passed over.
        if (entry != nullptr && kesh::le::read_s32(entry) == guest) {
            found = entry;
            break;
        }
    }
    if (found == nullptr) {
        record_game_diagnostic(0x8001, kGuestRefused, guest, kGuestNotInScene);
        return kNotJoined;
    }
    SavedGameLayout &game = saved();
    FieldCharacterRecord &member = game.characters[kGuestSlot];
    // Read before the copy, which overwrites the whole record, and put back after it: whether a
    // pad plays this slot is not the template's to decide.
    const bool pad_controlled = member.info.pad_controlled();
    std::memcpy(&member, found + offsetof(FieldGuestTemplate, banks) + sizeof(FieldCharacterRecord) * guest_bank(),
                sizeof member);
    member.info.set_pad_controlled(pad_controlled);
    // The experience table is indexed by placed lands less one, so both 0 and 1 land use its first
    // entry and 12 use entry 11.
    const int64_t lands = std::clamp<int64_t>(int64_t{game.control.placed_land_count()} - 1, 0,
                                              kFieldLevelExperienceEntries - 1);
    // The table's experience for the lands plus what this guest carries in the save, added in 64
    // bits so that the sum cannot overflow before it is limited.
    const int64_t experience = int64_t{g_field_level_experience[lands]} + game.words[kCarriedWords + guest];
    member.progress.set_experience(static_cast<uint32_t>(std::clamp<int64_t>(experience, 0, kFieldExperienceLimit)));
    // Has to follow the new experience, as the copied record still had the template's; the refresh
    // then works on the final values.
    field_apply_character_level_ups(kGuestSlot, 0);
    field_refresh_party_member(kGuestSlot);
    // The guests' variables lie 8 apart in reference numbers: guest 3 uses the base plus 24.
    // field_leave_party clears the same one.
    set_var(kFieldGuestInPartyVar + 8 * static_cast<uint32_t>(guest), 1);
    return kJoined;
}

int32_t field_join_companion() {
    const std::optional<int32_t> choice = gosub_choice();
    if (!choice) {
        return kNone;
    }
    const int32_t pet = *choice;
    // The range is tested first because the choice indexes the stored pets right after.
    if (valid_pet(pet) && saved().pets[pet].present()) {
        return join_pet(pet);
    }
    record_game_diagnostic(0x8001, kPetRefused, pet, kChosenPet);
    return kNone;
}

// Takes the pet from the script variable instead of a screen's choice; join_pet then writes the
// same number to the save, so the two agree again.
int32_t field_rejoin_companion() {
    const int32_t pet = field_get_script_var(0, kFieldJoinedPetVar);
    if (!valid_pet(pet)) {
        record_game_diagnostic(0x8001, kPetRefused, pet, kJoinedPetVariable);
        return kNone;
    }
    return join_pet(pet);
}

// Overwrites the third slot with a copy of the stored pet. Later changes to the slot do not reach
// that pet until field_leave_party writes them back. A number outside the records does nothing and
// reports nothing.
void field_load_companion(int32_t p) {
    if (!valid_pet(p)) {
        return;
    }
    SavedGameLayout &game = saved();
    const PetRecord &pet = game.pets[p];
    FieldCharacterRecord &member = game.characters[kCompanionSlot];
    // The slot's name is longer than a pet's: the bytes after it are cleared, so none of the member before
    // shows through an unterminated name.
    std::fill(std::begin(member.name), std::end(member.name), uint8_t{0});
    std::copy(std::begin(pet.name), std::end(pet.name), member.name);
    member.info.bytes[0] = kPetType;
    member.info.actions.variant = pet.species;
    member.progress = pet.progress;
    member.hp = pet.hp;
    member.power = pet.power;
    std::copy(std::begin(pet.equipment_totals), std::end(pet.equipment_totals), member.equipment_totals);
    std::copy(std::begin(pet.stats), std::end(pet.stats), member.stats);
    member.status_immunities = pet.status_immunities;
    member.weapon_flags = pet.weapon_flags;
    member.element_resistances = pet.element_resistances;
    member.companion_ability = pet.companion_ability;
    // Each button gets the action of its own number, so no layout remains from the slot's former
    // member.
    for (uint8_t k = 0; k < std::size(member.button_actions); ++k) {
        member.button_actions[k] = k;
    }
    // An id past its resource's count leaves that record as it was.
    const FieldSceneTable weapons = field_scene_table(kFieldPetWeaponResource);
    // The item record comes from the resource, so the pet's own power is put over the copied one,
    // and only when the copy took place.
    if (weapons.present() && load_equipment(weapons, pet.weapon_id, member.equipment[0])) {
        member.equipment[0].derived.weapon.power = pet.power;
    }
    const FieldSceneTable armor = field_scene_table(kFieldPetArmorResource);
    if (armor.present()) {
        // Armor k goes to equipment slot 1 + k, as slot 0 is the weapon. Only the first piece
        // takes the pet's totals, immunities and resistances; the others keep the resource's
        // values.
        for (size_t k = 0; k < std::size(pet.armor_ids); ++k) {
            if (load_equipment(armor, pet.armor_ids[k], member.equipment[1 + k]) && k == 0) {
                FieldItemRecord &worn = member.equipment[1];
                std::copy(std::begin(pet.equipment_totals), std::end(pet.equipment_totals), worn.derived.values);
                worn.status_flags = pet.status_immunities;
                worn.element_flags = pet.element_resistances;
            }
        }
    }
    // Comes last, when both the stats and the equipment are in the slot.
    field_refresh_party_member(kCompanionSlot);
}

// The variant is raised by the number of golem resource kinds, so the result is not the bare
// variant that join_pet gives for a pet.
int32_t field_join_golem(int32_t logic_type) {
    field_golem_select_logic_type(logic_type);
    return companion_variant() + kFieldGolemResourceKinds;
}

// Slot 0 means the guest, and any other value the companion. These are not indexes into the saved
// characters, where the two are 1 and 2.
void field_leave_party(int32_t slot) {
    SavedGameLayout &game = saved();
    if (slot == 0) {
        FieldCharacterRecord &guest = game.characters[kGuestSlot];
        // A variant past the guests (a damaged save) has no flag to clear.
        if (guest.info.type() == kGuestType && guest.info.actions.variant < kFieldGuests) {
            set_var(kFieldGuestInPartyVar + 8u * guest.info.actions.variant, 0);
        }
        set_var(kFieldScriptGuestVar, kNoActor);
        guest.name[0] = 0;
        // With the type changed, a second call no longer takes the slot for a guest and leaves the
        // guests' variables alone.
        guest.info.set_type(kLeftType);
        field_release_actor_resource_slot(0);
        return;
    }
    FieldCharacterRecord &companion = game.characters[kCompanionSlot];
    // Only what can change in the party goes back to the stored pet: name, progress, hit points
    // and stats. Power, equipment and resistances stay as they were stored.
    if (companion.info.type() == kPetType) {
        if (valid_pet(game.joined_pet)) {
            PetRecord &pet = game.pets[game.joined_pet];
            // Counted by the pet's name, the shorter of the two, so the copy cannot run past it.
            std::copy_n(std::begin(companion.name), std::size(pet.name), pet.name);
            pet.progress = companion.progress;
            pet.hp = companion.hp;
            std::copy(std::begin(companion.stats), std::end(companion.stats), pet.stats);
        }
        // Must come after the write-back, which uses joined_pet to find the record.
        game.joined_pet = kNoPet;
    } else {
        field_golem_commit_group_edit(0);
    }
    companion.name[0] = 0;
    companion.info.set_type(kLeftType);
    set_var(kFieldScriptCompanionVar, kNoActor);
    // Every slot but the guest's is the companion's, whose actor goes with it.
    field_release_actor_resource_slot(1);
}

// Stores a new pet made from a scene template and gives its index; 5 means that no record is free
// and 255 that the template does not exist.
int32_t field_add_stored_companion(int32_t template_index) {
    const FieldSceneTable templates = field_scene_table(kFieldPetTemplateResource);
    const uint8_t *entry = resource_entry(templates, template_index, sizeof(PetRecord));
    if (entry == nullptr) {
        record_game_diagnostic(0x8001, kTemplateRefused, template_index, static_cast<int32_t>(g_field_entry_scene));
        return kNone;
    }
    // A pet record begins with its name, so the entry itself serves as one. Set before the search
    // for room, so the text has the name even when there is none.
    name_pet(kNewNameMacro, entry);
    SavedGameLayout &game = saved();
    const auto free_pet = std::find_if(std::begin(game.pets), std::end(game.pets),
                                       [](const PetRecord &pet) { return !pet.present(); });
    if (free_pet == std::end(game.pets)) {
        return kAllTaken;
    }
    // Brings the template's own id along with the rest, and the check below then counts that id as
    // taken.
    std::memcpy(&*free_pet, entry, sizeof *free_pet);
    // Two draws a try, until the id is not 0 and no pet (the new one with the template's id included) has it.
    int32_t id = 0;
    do {
        const uint32_t high = static_cast<uint32_t>(kesh_native_rand());
        const uint32_t low = static_cast<uint32_t>(kesh_native_rand());
        const uint32_t r = (high << 16) + low;
        // With r = 0x12345678 and an identity of 0xAABBCCDD, the parts are 0x12005600 and
        // 0x00BB00DD, giving 0x12BB56DD. Within one save only the random bytes differ from try to
        // try.
        id = static_cast<int32_t>((r & kRandomHigh) | (game.identity.word & kIdentityLow));
    } while (id == 0 || !unique_among_pets(id));
    // Written only after the loop, so the tries are compared with the template's id and not with
    // one another.
    free_pet->unique_id = id;
    return static_cast<int32_t>(free_pet - std::begin(game.pets));
}

int32_t field_release_stored_companion() {
    const std::optional<int32_t> choice = gosub_choice();
    if (!choice) {
        return kNone;
    }
    const int32_t p = *choice;
    if (!valid_pet(p)) {
        record_game_diagnostic(0x8001, kPetRefused, p, kChosenPet);
        return kNone;
    }
    SavedGameLayout &game = saved();
    // The name is published before the record is changed, and also when the pet turns out to be in
    // the party, so the text can name it in both cases.
    name_pet(kChosenNameMacro, game.pets[p].name);
    // The pet in the party cannot be released: its record is the one field_leave_party writes to.
    if (p == game.joined_pet) {
        return kIsCompanion;
    }
    // Only the first byte of the name is cleared; the rest of the record stays until a new pet is
    // copied over it.
    game.pets[p].name[0] = 0;
    return p;
}

// Asking can change the save. An egg whose counter still runs is reported as held and keeps its
// mark; at 0 it is reported as new and loses the mark, so the next call answers with grazing or
// idle.
int32_t field_get_stored_companion_status(int32_t p) {
    if (!valid_pet(p)) {
        record_game_diagnostic(0x8001, kStatusRefused, p, 0);
        return kFieldNoCompanionStatus;
    }
    PetRecord &pet = saved().pets[p];
    if (!pet.present()) {
        return FIELD_COMPANION_STATUS_EMPTY;
    }
    name_pet(kChosenNameMacro, pet.name);
    if (pet.status.egg()) {
        if (pet.hatch_counter != 0) {
            return FIELD_COMPANION_STATUS_NEW_HELD;
        }
        pet.status.set_egg(false);  // reported as new once
        return FIELD_COMPANION_STATUS_NEW;
    }
    return pet.status.grazing() ? FIELD_COMPANION_STATUS_GAINS_EXPERIENCE : FIELD_COMPANION_STATUS_IDLE;
}

// Checks the number's range but not whether a pet is stored there, which is left to the caller.
// The entry screen is given the record's own name as both of its name arguments.
void field_rename_stored_companion_unchecked(int32_t p) {
    if (!valid_pet(p)) {
        record_game_diagnostic(0x8001, kRenameRefused, p, 0);
        return;
    }
    PetRecord &pet = saved().pets[p];
    name_pet(kChosenNameMacro, pet.name);
    field_run_name_entry(pet.name, pet.name, kNameEntryOfPet, pet.species, nullptr);
}
