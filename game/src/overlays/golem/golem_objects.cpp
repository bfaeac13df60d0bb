// The golem editor's objects that its unit's bindings fill from the overlay image: its work buffer and its
// own fade words.
#include "game/src/overlays/golem/golem_unit.h"

uint8_t *g_golem_work_buffer;
ScreenFade g_golem_screen_fade_target;
ScreenFade g_golem_screen_fade_current;
