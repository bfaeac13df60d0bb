/*
 * Answers the card layer's calls to the mods from one global record, g_mods, which a test fills
 * beforehand and reads afterwards. The queries look up what the test set, while the two "loaded"
 * calls append what they are handed, in call order. The remaining functions return constants.
 */
#include "tests/card/fake_neighbours.h"

#include "src/mods/mods.h"

#include <algorithm>
#include <cstring>

using card_test::g_mods;

const char *kesh_native_mods_cards_name() { return g_mods.cards_name.empty() ? nullptr : g_mods.cards_name.c_str(); }

// The return value alone says whether there is a seed: a stored seed of 0 still returns 1, and
// *seed stays untouched on 0.
int kesh_native_mods_save_seed(uint32_t game_id, uint32_t *seed) {
    const auto found = g_mods.seeds.find(game_id);
    if (found == g_mods.seeds.end()) {
        return 0;
    }
    *seed = found->second;
    return 1;
}

int32_t kesh_native_mods_save_choices(uint32_t game_id, char *text, int32_t room) {
    const auto found = g_mods.choices.find(game_id);
    if (found == g_mods.choices.end()) {
        return 0;
    }
    // Longer text is cut to the room and gets no terminator, so the caller must use the returned
    // length.
    const size_t length = std::min(found->second.size(), static_cast<size_t>(room));
    std::memcpy(text, found->second.data(), length);
    return static_cast<int32_t>(length);
}

void kesh_native_mods_save_loaded(uint32_t game_id, uint32_t seed) { g_mods.seeds_loaded.emplace_back(game_id, seed); }

// The text is copied by length, so it needs no terminator.
void kesh_native_mods_choices_loaded(uint32_t game_id, const char *text, int32_t length) {
    g_mods.choices_loaded.emplace_back(game_id, std::string(text, static_cast<size_t>(length)));
}

// The rest of the mods' runtime as it is with no mod loaded: the session's manifest and the disc layer,
// which the card screens' programs link, ask for them.
int kesh_native_mods_count() { return 0; }
const char *kesh_native_mods_id(int) { return nullptr; }
const char *kesh_native_mods_version(int) { return nullptr; }
const char *kesh_native_mods_digest(int) { return nullptr; }
int kesh_native_mods_refused_count() { return 0; }
const char *kesh_native_mods_refused(int) { return nullptr; }
int kesh_native_mods_seed_setting(uint32_t *) { return 0; }
int kesh_native_mods_file_load(const char *, uint8_t *, int32_t) { return 0; }
