#pragma once
// The image a PocketStation's pet application reads from the card: the application file's first 768 bytes
// as the disc holds them, then the transfer record filled from the pet being sent and the lands placed in
// the saved game. The PocketStation side reads the record byte for byte.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstddef>
#include <cstdint>

struct CardPetTransfer {
    static constexpr size_t kRewards = 50;
    static constexpr size_t kSpiritLands = 20;  // the counted lands from id 7 on

    int32_t growth_delta;
    uint32_t reward_count;
    uint8_t rewards[kRewards];
    uint8_t reserved[2];  // left as the image has them
    uint8_t egg_species;
    uint8_t level;
    uint8_t early_land_count;  // placed lands with ids 1-6
    uint8_t land_count;        // placed lands with ids 1-31
    int32_t land_bits;         // one bit a counted land, in id order
    uint8_t maxed_spirits[kSpiritLands];  // per counted land from id 7: bit i when its spirit level i is 6
    PetRecord pet;
};

struct CardPetResource {
    uint8_t header[768];
    CardPetTransfer transfer;
};

static_assert(offsetof(CardPetTransfer, reward_count) == 4 && offsetof(CardPetTransfer, rewards) == 8 &&
              offsetof(CardPetTransfer, reserved) == 58 && offsetof(CardPetTransfer, egg_species) == 60 &&
              offsetof(CardPetTransfer, level) == 61 && offsetof(CardPetTransfer, early_land_count) == 62 &&
              offsetof(CardPetTransfer, land_count) == 63 && offsetof(CardPetTransfer, land_bits) == 64 &&
              offsetof(CardPetTransfer, maxed_spirits) == 68 && offsetof(CardPetTransfer, pet) == 88 &&
              sizeof(CardPetTransfer) == 184);
static_assert(offsetof(CardPetResource, transfer) == 768 && sizeof(CardPetResource) == 952);

// Fills the transfer record of `image` (a CardPetResource's bytes) from `pet` and the saved game's lands;
// the header is not touched.
void card_prepare_pet_transfer(uint8_t *image, const PetRecord *pet);
