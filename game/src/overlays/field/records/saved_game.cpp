// Binding the field's and the screens' pointers to the saved game.
#include "game/src/overlays/field/records/saved_game.h"

void field_bind_saved_game_context() {
    SavedGameLayout *record = &kesh_saved_game_record();
    g_saved_game_ctx = record;
    g_field_game_state = record;
}
