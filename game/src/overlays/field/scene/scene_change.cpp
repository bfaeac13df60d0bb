// What a scene leaves behind and the party's palettes a scene chooses.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <algorithm>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"

void field_scene_reset() {
    SceneState &state = field_scene_state();
    state.map_id = 0;
    state.object_index = 0;
    state.pixel_lookup_selector = 0;
    field_workspace().fade_mode = 0;
    field_text_init();
}

void field_set_party_palettes() {
    g_field_party_palette_index = std::min(g_field_party_palette_index, kFieldPartyPaletteCount - 1);
    const int32_t index = std::max(g_field_party_palette_index, 0);
    for (int member = 0; member < 2; ++member) {
        // A member who is not one of the regular characters keeps the palette its images came with.
        g_field_resource_entries[member].attribute =
            g_field_player_records[member].character_kind != 0 ? 0 : g_field_party_palettes[index];
    }
}
