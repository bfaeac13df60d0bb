#include "game/src/main/card_pet_transfer.h"

#include <array>
#include <cstring>

namespace {

constexpr uint8_t kFirstLand = 1;
constexpr uint8_t kLastLand = 31;
constexpr uint8_t kLastEarlyLand = 6;
constexpr uint8_t kMaxedSpiritLevel = 6;

// Where the walk looks for a land: the first of its records whose flag bit is set places it, and that
// record's spirit levels count. Land 6 lives in record 32; land 24 is placed through record 33 once its
// bit 2 is set there, else through its own record. Ids without a source take no bit and no spirit entry.
struct LandSource {
    uint8_t record;
    uint8_t flag;
};
struct LandSources {
    LandSource first;
    LandSource second;  // flag 0: none
};

constexpr uint8_t kSkippedLands[] = {14, 20, 22, 28, 29};
constexpr std::array<LandSources, kLastLand + 1> kSources = [] {
    std::array<LandSources, kLastLand + 1> sources{};
    for (uint8_t id = kFirstLand; id <= kLastLand; ++id) {
        sources[id] = {{id, FieldLandFlags::kPlacedBit}, {}};
    }
    for (uint8_t skipped : kSkippedLands) {
        sources[skipped] = {};
    }
    sources[6] = {{32, FieldLandFlags::kPlacedBit}, {}};
    sources[24] = {{33, FieldLandFlags::kClearedBit}, {24, FieldLandFlags::kPlacedBit}};
    return sources;
}();

constexpr bool counted(uint8_t id) { return kSources[id].first.flag != 0; }

static_assert([] {
    size_t spirit_lands = 0;
    for (uint8_t id = kLastEarlyLand + 1; id <= kLastLand; ++id) {
        spirit_lands += counted(id) ? 1 : 0;
    }
    return spirit_lands;
}() == CardPetTransfer::kSpiritLands);

// The record that places the land, or null when it is not placed.
const FieldLandRecord *placing_record(const LandSources &sources) {
    for (const LandSource &source : {sources.first, sources.second}) {
        if (source.flag != 0 && (g_saved_lands[source.record].flags.byte & source.flag) != 0) {
            return &g_saved_lands[source.record];
        }
    }
    return nullptr;
}

uint8_t maxed_spirits(const FieldLandRecord &land) {
    uint8_t mask = 0;
    for (size_t i = 0; i < sizeof land.levels; ++i) {
        if (land.levels[i] == kMaxedSpiritLevel) {
            mask = static_cast<uint8_t>(mask | 1u << i);
        }
    }
    return mask;
}

}  // namespace

void card_prepare_pet_transfer(uint8_t *image, const PetRecord *pet) {
    uint8_t *place = image + offsetof(CardPetResource, transfer);
    CardPetTransfer transfer;
    std::memcpy(&transfer, place, sizeof transfer);

    transfer.growth_delta = 0;
    transfer.reward_count = 0;
    std::memset(transfer.rewards, 0, sizeof transfer.rewards);
    transfer.egg_species = pet->egg_species;
    transfer.level = static_cast<uint8_t>(pet->progress.level());
    std::memcpy(&transfer.pet, pet, sizeof transfer.pet);

    uint32_t bit = 0;
    size_t spirit = 0;
    uint8_t early = 0;
    uint8_t placed = 0;
    uint32_t bits = 0;
    for (uint8_t id = kFirstLand; id <= kLastLand; ++id) {
        if (!counted(id)) {
            continue;
        }
        const FieldLandRecord *land = placing_record(kSources[id]);
        if (land != nullptr) {
            bits |= 1u << bit;
            ++placed;
            early = static_cast<uint8_t>(early + (id <= kLastEarlyLand ? 1 : 0));
        }
        ++bit;
        if (id > kLastEarlyLand) {
            transfer.maxed_spirits[spirit++] = land != nullptr ? maxed_spirits(*land) : 0;
        }
    }
    transfer.early_land_count = early;
    transfer.land_count = placed;
    transfer.land_bits = static_cast<int32_t>(bits);
    std::memcpy(place, &transfer, sizeof transfer);
}
