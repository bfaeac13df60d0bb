// Any bytes a save holds as its per-game choice text (up to 3,048, the room a save gives it): no crash, and
// what the game saves of the choices it took fits the same room and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/mods/mods.h"

namespace {

constexpr int32_t kRoom = 3048;
constexpr uint32_t kGame = 7;

void require(bool ok) {
    if (!ok) std::abort();
}

std::string saved() {
    std::string text(kRoom, '\0');
    const int32_t length = kesh_native_mods_save_choices(kGame, text.data(), kRoom);
    require(length >= 0 && length <= kRoom);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > static_cast<size_t>(kRoom)) return 0;
    kesh_native_mods_choices_loaded(kGame, reinterpret_cast<const char *>(data), static_cast<int32_t>(size));
    const std::string first = saved();
    kesh_native_mods_choices_loaded(kGame, first.data(), static_cast<int32_t>(first.size()));
    require(saved() == first);
    return 0;
}
