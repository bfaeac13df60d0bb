// The pet-transfer record: the land walk's cases, and random saves against an independent builder of the
// record over the saved game's documented layout (transfer_builder.py beside this file).
#include "game/src/main/card_pet_transfer.h"

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/save_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kesh::test::Bytes;
using kesh::test::SaveImage;

constexpr uint8_t kPlaced = FieldLandFlags::kPlacedBit;
constexpr uint8_t kCleared = FieldLandFlags::kClearedBit;

// The saved game is a global that the tests overwrite, so each sets up the lands it depends on;
// the card image belongs to the test.
class PetTransfer : public testing::Test {
protected:
    // A patterned image, so that bytes the record must not touch show when they change.
    void SetUp() override { image_ = kesh::test::random_bytes(sizeof(CardPetResource), 952); }

    static SavedGameLayout &game() { return kesh_saved_game_record(); }
    // Every land unplaced, with every spirit level maxed, so that a mask shows where it came from.
    static void no_land_placed() {
        for (FieldLandRecord &land : game().lands) {
            // Every other flag bit is set, so code that took any non-zero flags for a placed land
            // would count them all.
            land.flags.byte = static_cast<uint8_t>(~(kPlaced | kCleared));
            std::memset(land.levels, 6, sizeof land.levels);
        }
    }
    // Runs the game's code on the whole image and copies the record out of its bytes, so the
    // result stays as it was when image_ changes later.
    CardPetTransfer prepare(const PetRecord &pet) {
        card_prepare_pet_transfer(image_.data(), &pet);
        CardPetTransfer transfer;
        std::memcpy(&transfer, image_.data() + offsetof(CardPetResource, transfer), sizeof transfer);
        return transfer;
    }

    Bytes image_;
};

// Either flag makes a land count. Ids 14, 20, 22, 28 and 29 are skipped and later bits close up:
// land 24 has 20 counted ids before it and takes bit 20, land 31 has 25 and takes bit 25. In these
// cases a mask's entry is the land's bit less 6, so bit 13 gives entry 7 and bit 25 gives entry
// 19. Lands 1 and 6 are early ones: they raise both counts but leave no mask, although their
// levels are maxed.
TEST_F(PetTransfer, TheLandWalkCountsPlacedLandsAndTheirMaxedSpirits) {
    struct Case {
        const char *name;
        std::function<void(FieldLandRecord *)> place;
        int32_t bits;
        uint8_t early, count;
        std::vector<std::pair<size_t, uint8_t>> masks;  // the non-zero ones: entry, mask
    };
    const Case cases[] = {
        {"nothing placed", [](FieldLandRecord *) {}, 0, 0, 0, {}},
        {"land 15 alone: ids 1 to 13 take bits 0 to 12", [](FieldLandRecord *l) { l[15].flags.byte = kPlaced; },
         1 << 13, 0, 1, {{7, 0xFF}}},
        {"land 1, and land 6 through record 32",
         [](FieldLandRecord *l) {
             l[1].flags.byte = kPlaced;
             l[6].flags.byte = kPlaced;  // not land 6's record
             // Three records are marked but two lands are counted.
             l[32].flags.byte = kPlaced;
         },
         (1 << 0) | (1 << 5), 2, 2, {}},
        {"land 24 through record 33, its levels read there",
         [](FieldLandRecord *l) {
             l[33].flags.byte = kCleared;
             // Levels 0, 2 and 7 are 6, which sets bits 0, 2 and 7: 0x01 + 0x04 + 0x80 = 0x85.
             // Land 24's own record still has every level maxed, so reading the levels there would
             // give 0xFF.
             std::memcpy(l[33].levels, "\6\0\6\0\0\0\0\6", 8);
         },
         1 << 20, 0, 1, {{14, 0x85}}},
        {"land 24 through its own record", [](FieldLandRecord *l) { l[24].flags.byte = kPlaced; }, 1 << 20, 0, 1,
         {{14, 0xFF}}},
        {"the skipped ids count nothing",
         [](FieldLandRecord *l) {
             for (int id : {14, 20, 22, 28, 29}) l[id].flags.byte = kPlaced;
         },
         0, 0, 0, {}},
        {"land 31 takes the last bit and mask", [](FieldLandRecord *l) { l[31].flags.byte = kPlaced | kCleared; },
         1 << 25, 0, 1, {{19, 0xFF}}},
    };
    PetRecord pet{};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case placed, so it has to come before this case's own lands.
        no_land_placed();
        c.place(game().lands);
        const CardPetTransfer t = prepare(pet);
        EXPECT_EQ(c.bits, t.land_bits);
        EXPECT_EQ(c.early, t.early_land_count);
        EXPECT_EQ(c.count, t.land_count);
        // Entries a case does not list must be 0. The image starts as a pattern and is reused from
        // case to case, so a mask the code failed to write would show.
        uint8_t masks[CardPetTransfer::kSpiritLands] = {};
        for (const auto &[entry, mask] : c.masks) {
            masks[entry] = mask;
        }
        EXPECT_EQ(0, std::memcmp(masks, t.maxed_spirits, sizeof masks));
    }
}

TEST_F(PetTransfer, ThePetIsCopiedWholeAndTheHeaderAndReservedBytesStay) {
    no_land_placed();
    const Bytes before = image_;
    PetRecord pet;
    const Bytes pet_bytes = kesh::test::random_bytes(sizeof pet, 96);
    std::memcpy(&pet, pet_bytes.data(), sizeof pet);
    const CardPetTransfer t = prepare(pet);
    EXPECT_EQ(0, std::memcmp(&t.pet, pet_bytes.data(), sizeof pet));
    EXPECT_EQ(pet.egg_species, t.egg_species);
    // The level is byte 24 of the pet.
    EXPECT_EQ(pet_bytes[24], t.level);
    EXPECT_EQ(0, t.growth_delta);
    // The growth and reward fields do not come from the pet; they are written as zeros over the
    // pattern.
    EXPECT_EQ(0u, t.reward_count);
    EXPECT_EQ(std::vector<uint8_t>(sizeof t.rewards), std::vector<uint8_t>(t.rewards, t.rewards + sizeof t.rewards));
    // The record starts at byte 768 of the image, and nothing before it may change.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 768, image_.begin()));
    // Bytes 58 and 59 of the record keep what the image held.
    EXPECT_EQ(before[768 + 58], t.reserved[0]);
    EXPECT_EQ(before[768 + 59], t.reserved[1]);
}

std::string hex(const uint8_t *data, size_t size) {
    std::ostringstream out;
    out << std::hex;
    for (size_t i = 0; i < size; ++i) {
        // Each half of the byte is written on its own, so 0x0A becomes "0a" and every byte takes
        // two digits. The cast makes the stream print a number, not a character.
        out << static_cast<int>(data[i] >> 4) << static_cast<int>(data[i] & 15);
    }
    return out.str();
}

// Random saves, with spirit levels near 6 and both kinds of land 24, through the game's code and the builder.
TEST_F(PetTransfer, RandomSavesGiveTheBuildersRecord) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // The generator's sequence is fixed by the standard, so a failing seed gives the same
        // levels and pet again.
        std::mt19937 random(seed);
        SaveImage save(seed);
        for (int land = 0; land < 64; ++land) {
            for (int level = 0; level < 8; ++level) {
                // Gives 5, 6 or 7, so the levels lie on both sides of the maxed value as well as
                // on it.
                save.set("lands[" + std::to_string(land) + "].levels[" + std::to_string(level) + "]",
                         5 + static_cast<int>(random() % 3));
            }
        }
        // The game's code reads the save from this global, and the builder gets the same bytes as
        // text.
        std::memcpy(g_saved_game, save.bytes().data(), SaveImage::kBytes);
        const int pet = static_cast<int>(random() % SavedGameLayout::kPets);
        image_ = kesh::test::random_bytes(sizeof(CardPetResource), seed);
        const Bytes before = image_;
        // The builder needs the record as it was before the call, because the reserved bytes carry
        // over into the result.
        const std::string record = hex(before.data() + 768, sizeof(CardPetTransfer));
        card_prepare_pet_transfer(image_.data(), &game().pets[pet]);

        const std::string spec = "{\"save\": \"" + hex(save.bytes().data(), SaveImage::kBytes) +
                                 "\", \"pet\": " + std::to_string(pet) + ", \"record\": \"" + record + "\"}";
        const std::vector<int32_t> expected =
            kesh::test::model_numbers(KESH_PYTHON3, "tests/pet_transfer/transfer_builder.py", spec);
        // The builder answers with one number per byte of the record; a shorter answer would leave
        // the last bytes uncompared.
        ASSERT_EQ(sizeof(CardPetTransfer), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i], image_[768 + i]) << "byte " << i;
        }
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 768, image_.begin()));
    }
}

}  // namespace
