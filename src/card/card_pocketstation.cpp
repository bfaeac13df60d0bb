// The PocketStation calls, which the host's card folders cannot serve: each stops the field.
#include "src/card/card.h"
#include "src/core/diag.h"
#include "src/field/field_run.h"

namespace {

[[noreturn]] void unported(const char *service) {
    kesh_native_diag("FIELD script reached unported service %s", service);
    kesh_native_field_fail(service);
}

}  // namespace

void kesh_native_card_mcx_hide_trans(long) { kesh_native_field_fail("PocketStation connection unavailable"); }

void kesh_native_card_mcx_exec_flag(long, long, long) {
    kesh_native_field_fail("PocketStation block transfer unavailable");
}

void kesh_native_card_mcx_sync(long, long *, long *) { unported("PocketStation sync"); }

void kesh_native_card_mcx_get_time(long, uint8_t *) { unported("PocketStation clock read"); }
