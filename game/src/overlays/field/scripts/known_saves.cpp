/*
 * Compares a save's name with each known code, over the code length only, and adds bit k to one
 * saved-game word for each code k that matches; bits set earlier stay, and a null name changes
 * nothing.
 */
#include "game/src/overlays/field/scripts/known_saves.h"

#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>
#include <cstring>

static_assert(sizeof g_field_known_save_codes == 132);

void field_flag_known_save(const char *name) {
    if (name == nullptr) {
        return;
    }
    uint32_t flags = 0;
    for (size_t k = 0; k < kFieldKnownSaves; ++k) {
        if (std::strncmp(g_field_known_save_codes[k], name, kFieldKnownSaveCodeLength) == 0) {
            flags |= 1u << k;
        }
    }
    int32_t &word = kesh_saved_game_record().words[kFieldKnownSaveWord];
    word = static_cast<int32_t>(static_cast<uint32_t>(word) | flags);
}
