// Stand-in for the field's shared text drawing until it is built: nothing is drawn, and the screens go on
// without their words; the item dialog's list stays empty, so a pickup's message names no item. A number's
// text is its plain decimal digits, without the wide digits or the game's short forms of large numbers.
#include "game/src/overlays/field/ui/shared_text.h"

#include <cstdio>

uint8_t *field_format_number(uint8_t *text, int32_t number, int32_t) {
    const int written = std::snprintf(reinterpret_cast<char *>(text), 16, "%d", number);
    return text + written - 1;
}

uint8_t *field_draw_text(uint8_t *cursor, OT_TYPE *, const uint8_t *, int32_t, int32_t, int32_t, int32_t) {
    return cursor;
}

uint8_t *field_draw_number(OT_TYPE *, uint8_t *cursor, int32_t, int32_t, int32_t, int32_t, int32_t) { return cursor; }

void field_append_dialog_item(const uint8_t *, int32_t) {}
