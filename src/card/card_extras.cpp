// What the card screens need beside the card files: the card font and the console library's copy.
#include "src/card/card.h"

#include "psrt/card.h"

#include <cstring>

intptr_t kesh_native_card_krom(uint32_t code) { return kesh_native_builtin_krom(code); }

void *kesh_native_save_copy(const void *source, void *destination, int32_t count) {
    if (source != nullptr && destination != nullptr && count > 0) {
        std::memmove(destination, source, static_cast<size_t>(count));
    }
    return destination;
}
