// Stand-in for the workshop lists until their code is built: opening them says so and stops the game with the
// error status.
#include "game/src/overlays/gosub/gosub.h"

#include "src/core/overlay.h"

void gosub_open_screen_sequence(void *, const int32_t *) { kesh_overlay_fail("The workshop lists (gosub_open_screen_sequence) aren't built yet, so the game stops here."); }
int32_t gosub_update_frame(FieldRenderHalf *) { kesh_overlay_fail("The workshop lists (gosub_update_frame) aren't built yet, so the game stops here."); }
