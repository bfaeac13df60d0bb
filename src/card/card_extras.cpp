// What the card screens need beside the card files: the card font, the PocketStation calls the host
// cannot serve, and the console library's copy.
#include "src/card/card.h"
#include "src/core/diag.h"
#include "src/field/field_run.h"

#include "psrt/card.h"

#include <cstring>

namespace {

[[noreturn]] void unported(const char *service) {
    kesh_native_diag("FIELD script reached unported service %s", service);
    kesh_native_field_fail(service);
}

}  // namespace

intptr_t kesh_native_card_krom(uint32_t code) { return kesh_native_builtin_krom(code); }

void kesh_native_card_mcx_hide_trans(long) { kesh_native_field_fail("PocketStation connection unavailable"); }

void kesh_native_card_mcx_exec_flag(long, long, long) {
    kesh_native_field_fail("PocketStation block transfer unavailable");
}

void kesh_native_card_mcx_sync(long, long *, long *) { unported("PocketStation sync"); }

void kesh_native_card_mcx_get_time(long, uint8_t *) { unported("PocketStation clock read"); }

void *kesh_native_save_copy(const void *source, void *destination, int32_t count) {
    if (source != nullptr && destination != nullptr && count > 0) {
        std::memmove(destination, source, static_cast<size_t>(count));
    }
    return destination;
}
