#pragma once
// Party membership and the stored pets: a guest joining character slot 1 in the strength of the lands
// placed so far, a stored pet or a golem becoming the companion of slot 2, either leaving with its state
// written back, and the five stored pet records (a new pet with its own unique id, a release, the ranch's
// status, a rename).

#include "game/src/overlays/field/records/saved_game.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kFieldGuests = 12;
inline constexpr int32_t kFieldGuestTemplateResource = 3;
inline constexpr int32_t kFieldPetTemplateResource = 7;
inline constexpr int32_t kFieldPetWeaponResource = 13;
inline constexpr int32_t kFieldPetArmorResource = 14;
// An entry of resource 3 (after its u16 id and u16 count): a guest in four strengths, by placed lands.
struct FieldGuestTemplate {
    static constexpr size_t kBanks = 4;

    int32_t id;
    FieldCharacterRecord banks[kBanks];
};
static_assert(offsetof(FieldGuestTemplate, banks) == 4 && sizeof(FieldGuestTemplate) == 2372);

// Script variables: a guest's in-party flag (+ 8 × guest id), the joined pet's index, the companion's and
// the guest's actor variables.
inline constexpr uint32_t kFieldGuestInPartyVar = 3975;
inline constexpr uint32_t kFieldJoinedPetVar = 7952;
// The golems' actor resource kinds follow their classes from here.
inline constexpr int32_t kFieldGolemResourceKinds = 65;
// What a stored pet's status reads for a pet number outside 0..4.
inline constexpr int32_t kFieldNoCompanionStatus = static_cast<int32_t>(0x80040000);

// Guest `guest` (0..11) from the scene's templates into slot 1: -1 when it joined, 0 when not.
int32_t field_join_guest(int32_t guest);
// The pet chosen on the gosub screen as the companion: its species, or 255.
int32_t field_join_companion();
// The pet of the joined-pet variable as the companion again: its species, or 255.
int32_t field_rejoin_companion();
// Fills slot 2 from stored pet `pet`, with its equipment from the scene's pet weapons and armor.
void field_load_companion(int32_t pet);
// A golem as the companion: its actor resource kind.
int32_t field_join_golem(int32_t logic_type);
// Slot 0 dismisses the guest, any other the companion (a pet's state goes back to its record).
void field_leave_party(int32_t slot);
// Stores a new pet from the scene's template: its record 0..4, 5 when all are taken, 255 when refused.
int32_t field_add_stored_companion(int32_t template_index);
// Releases the pet chosen on the gosub screen: its record, 5 when it is the companion, 255 when refused.
int32_t field_release_stored_companion();
// A FIELD_COMPANION_STATUS_* of stored pet `pet`; a new pet reads NEW once.
int32_t field_get_stored_companion_status(int32_t pet);
// Opens the name entry on stored pet `pet`'s name (0..4).
void field_rename_stored_companion_unchecked(int32_t pet);
