// The pet transfer's records: the file to send, and the pet and items that come back.
#include "game/src/overlays/carda/carda_pets.h"

#include "game/src/main/card_pet_transfer.h"
#include "game/src/overlays/carda/carda_pet_state.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/field/records/field_services.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves the pet and its items between the saved game and the file buffer carda().save_blob.
// carda_store_active_record builds the file to send from a disc header and the chosen pet. In the
// other direction carda_apply_save_items takes the pet, growth and items from the buffer, and
// carda_restore_active_record puts the pet into its slot. Applying must come before storing, which
// clears the buffer, and before restoring, which works from what applying set aside.
constexpr uint32_t kMostItems = 98;
// The largest 24-bit value, 16,777,215.
constexpr uint32_t kMostExperience = 0xFFFFFF;

}  // namespace

CardPetTransfer carda_read_pet_transfer() {
    CardPetTransfer transfer;
    std::memcpy(&transfer, carda().save_blob + offsetof(CardPetResource, transfer), sizeof transfer);
    return transfer;
}

int32_t carda_field_pet_slot() { return g_field_card_pet_slot; }
// carda_restore_active_record reads this word back as the slot to fill, so it must be set before
// that call.
void carda_set_transfer_slot(int32_t slot) { g_gosub_result_values[0] = slot; }

bool carda_store_active_record() {
    uint8_t *image = carda().save_blob;
    // Clears the whole file length, so nothing of a file read earlier stays in the one sent.
    std::memset(image, 0, kCardaPetFileBytes);
    const int32_t read = cdrom_queue_read_room(kCardaPetHeaderResource, image, sizeof(CardPetResource::header));
    // The read is only queued above; the header and the error status count once the queue is
    // empty.
    cdrom_wait_queue_empty();
    if (read != static_cast<int32_t>(sizeof(CardPetResource::header)) || cdrom_get_error_status() != 0) {
        kesh_native_diag("carda: disc resource 1506 could not be read whole (%d bytes); no pet is sent", read);
        return false;
    }
    const int32_t pet = carda_field_pet_slot();
    if (pet < 0 || static_cast<size_t>(pet) >= SavedGameLayout::kPets) {
        kesh_native_diag("carda: the pet to send (%d) is none of the saved game's pets; no pet is sent", pet);
        return false;
    }
    card_prepare_pet_transfer(image, &g_saved_game_ctx->pets[pet]);
    return true;
}

void carda_apply_save_items() {
    const CardPetTransfer transfer = carda_read_pet_transfer();
    // Set aside here because carda_store_active_record may rebuild the buffer before the pet is
    // put back.
    std::memcpy(g_carda_saved_record_copy, &transfer.pet, sizeof g_carda_saved_record_copy);
    carda_set_pet_word(g_carda_growth_delta, transfer.growth_delta);
    // The count comes from the card: only the record's 50 rewards are there to take.
    const uint32_t rewards = std::min<uint32_t>(transfer.reward_count, CardPetTransfer::kRewards);
    uint8_t *counts = g_saved_game_ctx->item_counts;
    int32_t received = 0;
    for (uint32_t i = 0; i < rewards; ++i) {
        const uint8_t item = transfer.rewards[i];
        // A count of 98 still rises to 99; at 99 the item is neither added nor listed.
        if (counts[item] <= kMostItems) {
            ++counts[item];
            // The index moves only for items taken, so the list has no gaps: of rewards 3, 7 and 9
            // with item 7 at 99, it holds 3 and 9 and the count is 2.
            g_carda_received_item_ids[received++] = item;
        }
    }
    carda_set_pet_word(g_carda_received_item_count, received);
}

void carda_restore_active_record() {
    const int32_t pet = g_gosub_result_values[0];
    if (pet < 0 || static_cast<size_t>(pet) >= SavedGameLayout::kPets) {
        kesh_native_diag("carda: the returning pet has no slot (%d); it is not put back", pet);
        return;
    }
    PetRecord &record = g_saved_game_ctx->pets[pet];
    std::memcpy(&record, g_carda_saved_record_copy, sizeof record);
    // Summed in 64 bits so the growth cannot overflow, then clamped: 16,777,000 plus 500 gives
    // 16,777,215, and a loss larger than the experience gives 0.
    const int64_t experience = int64_t{record.progress.experience()} + carda_pet_word(g_carda_growth_delta);
    record.progress.set_experience(static_cast<uint32_t>(std::clamp<int64_t>(experience, 0, kMostExperience)));
    // Gets only the slot number, so the record and its new experience must already be in place.
    field_apply_pet_level_ups(pet);
}

