#pragma once
// The pet transfer's state, in the save screen unit's rows: the new-file flag, the growth the PocketStation
// reported, the received items (at most 50 are listed) with their count, the already-on-ranch flag and the
// copy of the pet that came back (a PetRecord), each as the unit holds it (read and written through memcpy).

extern unsigned char g_carda_new_save_file[4];
extern unsigned char g_carda_growth_delta[4];
extern unsigned char g_carda_received_item_ids[52];
extern unsigned char g_carda_received_item_count[4];
extern unsigned char g_carda_pet_already_on_ranch[4];
extern unsigned char g_carda_saved_record_copy[96];
