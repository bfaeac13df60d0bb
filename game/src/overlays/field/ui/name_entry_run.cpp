// The name entry over the field: the actors' resources are let go before and after, as the screen takes their
// video and sound memory, and the text windows start again empty. Apart from the modal runtime, so that the
// tests of the records and scripts that rename through it can put their own in its place.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/overlay.h"

void field_run_name_entry(uint8_t *initial, uint8_t *target, int32_t source, int32_t history, const uint8_t *custom) {
    field_reset_actor_resources();
    kesh_overlay_run_name_entry(initial, target, source, history, custom);
    field_text_reset_windows();
    field_reset_actor_resources();
}
