// Any bytes as the game's save: reading its records never reads outside the save and hands the mods only
// a text that lies inside it; and records written for a seed and choices taken from the input read back
// as exactly that seed and those choices.
#include "src/card/save_records.h"
#include "src/mods/mods.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint8_t *s_save = nullptr;
bool s_want_seed = false;
uint32_t s_seed = 0;
std::string s_choices;
int s_seeds_loaded = 0;
uint32_t s_seed_loaded = 0;
std::string s_choices_loaded;

}  // namespace

const char *kesh_native_mods_cards_name() { return nullptr; }

int kesh_native_mods_save_seed(uint32_t, uint32_t *seed) {
    *seed = s_seed;
    return s_want_seed ? 1 : 0;
}

int32_t kesh_native_mods_save_choices(uint32_t, char *text, int32_t room) {
    const size_t length = s_choices.size() < static_cast<size_t>(room) ? s_choices.size() : static_cast<size_t>(room);
    std::memcpy(text, s_choices.data(), length);
    return static_cast<int32_t>(length);
}

void kesh_native_mods_save_loaded(uint32_t, uint32_t seed) {
    ++s_seeds_loaded;
    s_seed_loaded = seed;
}

void kesh_native_mods_choices_loaded(uint32_t, const char *text, int32_t length) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(text);
    if (s_save != nullptr && (bytes < s_save || length < 0 ||
                              bytes + length > s_save + kesh::card::kGameSaveBytes)) {
        std::abort();
    }
    s_choices_loaded.assign(text, static_cast<size_t>(length));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace kesh::card;
    // The save on the heap at its exact size, so that a read past it is caught.
    std::vector<uint8_t> save(kGameSaveBytes);
    std::memcpy(save.data(), data, size < save.size() ? size : save.size());
    std::memcpy(save.data() + kSaveMagicOffset, "ESK\0", 4);
    s_save = save.data();
    s_choices_loaded.clear();
    note_mod_data(save.data(), save.size());

    // Records for a seed and choices from the input's first bytes, then read back.
    s_want_seed = size > 0 && (data[0] & 1) != 0;
    s_seed = size >= 5 ? static_cast<uint32_t>(data[1] | data[2] << 8 | data[3] << 16 | uint32_t{data[4]} << 24) : 0;
    s_choices.assign(reinterpret_cast<const char *>(data), size < 4000 ? size : 4000);
    const uint8_t *written = with_mod_data(save.data(), save.size());
    std::vector<uint8_t> copy(written, written + kGameSaveBytes);
    s_save = copy.data();
    s_seeds_loaded = 0;
    s_choices_loaded.clear();
    note_mod_data(copy.data(), copy.size());
    const size_t kept = s_choices.size() < kOptionsTextLimit ? s_choices.size() : kOptionsTextLimit;
    if (s_want_seed && (s_seeds_loaded != 1 || s_seed_loaded != s_seed)) std::abort();
    if (!s_want_seed && kept > 0 && s_seeds_loaded != 0) std::abort();
    if (kept > 0 && s_choices_loaded != s_choices.substr(0, kept)) std::abort();
    return 0;
}
