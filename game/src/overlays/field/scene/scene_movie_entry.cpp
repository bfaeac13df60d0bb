// The field entries after a movie: the movie overlay's movie 0, then the scene state's map and object.
#include "game/src/main/field_loop.h"
#include "game/src/main/main_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/cd/cdrom.h"
#include "src/gpu/graphics_boundary.h"
#include "src/movie/movie.h"

void field_init_with_fmv(int32_t, FieldRenderHalf *buffers) {
    kesh_graphics_wait(0);
    cdrom_stream(kFieldMovieOverlayResource, g_field_cd_buffer);
    kesh_native_movie_play(0);
    const SceneState &state = field_scene_state();
    field_load_map(state.map_id);
    field_init_ctx(buffers, state.object_index);
    field_text_reset_windows();
}

void field_init_with_fmv_alloc() { field_init_with_fmv(0, get_field_render_buffers()); }
