/*
 * Replaces the pet level-up service with a recorder: calls append their pet to one shared list.
 */
#include "game/src/overlays/field/records/field_services.h"
#include "tests/support/carda_pet_fakes.h"

namespace kesh::test {

PetLevelUps &PetLevelUps::get() {
    static PetLevelUps fake;
    return fake;
}

}  // namespace kesh::test

void field_apply_pet_level_ups(int32_t pet) { kesh::test::PetLevelUps::get().pets.push_back(pet); }
