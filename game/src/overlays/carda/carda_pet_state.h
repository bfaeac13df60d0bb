#pragma once
// The pet transfer's state, in the save screen unit's rows: the new-file flag, the growth the PocketStation
// reported, the received items (at most 50 are listed) with their count, the already-on-ranch flag and the
// copy of the pet that came back (a PetRecord), each as the unit holds it (read and written through memcpy).

#include <cstdint>
#include <cstring>

extern unsigned char g_carda_new_save_file[4];
extern unsigned char g_carda_growth_delta[4];
extern unsigned char g_carda_received_item_ids[52];
extern unsigned char g_carda_received_item_count[4];
extern unsigned char g_carda_pet_already_on_ranch[4];
extern unsigned char g_carda_saved_record_copy[96];

// One of the state's words.
inline int32_t carda_pet_word(const unsigned char (&bytes)[4]) {
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
inline void carda_set_pet_word(unsigned char (&bytes)[4], int32_t value) { std::memcpy(bytes, &value, sizeof value); }
