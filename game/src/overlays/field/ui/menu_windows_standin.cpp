// Stand-in for the field's menu windows until they are built: no frame or arrow is drawn, and the screens
// that ask for them draw their contents unframed.
#include "game/src/overlays/field/ui/menu_windows.h"

uint8_t *field_draw_menu_frame(uint8_t *cursor, OT_TYPE *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return cursor;
}

uint8_t *field_draw_menu_scroll_arrow(uint8_t *cursor, OT_TYPE *, int32_t, int32_t, int32_t) { return cursor; }
