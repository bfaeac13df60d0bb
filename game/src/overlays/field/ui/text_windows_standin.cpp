// Stand-in for the text windows until they are built: asking after one names itself and stops the field.
#include "game/src/overlays/field/ui/text_windows.h"

#include "src/field/field_run.h"

int32_t field_text_get_status(int32_t) {
    kesh_native_field_fail("The text windows (field_text_get_status) aren't built yet, so the field stops here.");
}
