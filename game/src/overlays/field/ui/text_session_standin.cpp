// Stand-in for drawing the pause screen until it is built: the paused field shows its frame without the
// hints and labels, and as no label is ever recorded, ending the pause has only its sound to give.
#include "game/src/overlays/field/ui/text_session.h"

#include "src/audio/sound_boundary.h"

void field_draw_text_session(FieldRenderHalf *) {}

void field_restore_label_actor_parts() { kesh_sound_play_sound(126); }
