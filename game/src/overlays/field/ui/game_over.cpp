// The hand-over to the game-over screen: the screen fades to black and the sound away for 60 frames while
// the disc seeks the screen's overlay, which is then read into the field's disc buffer and entered.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/return_to_title.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/overlay.h"
#include "src/input/published_state.h"

namespace {

constexpr int32_t kHandOverFrames = 60;
constexpr int16_t kFadeFrames = 60;
constexpr int32_t kSoundFadeTicks = 120;
constexpr uint32_t kOverlayArea = 0x80140000;  // the field's disc buffer
constexpr uint32_t kScreenWorkArea = 0x80160000;

}  // namespace

void field_begin_gover_transition(int32_t image, int32_t music, int32_t clip) {
    if (g_field_gover_load_countdown != 0) {
        return;
    }
    g_field_gover_image_resource_id = image;
    g_field_gover_music_resource_id = music;
    g_field_gover_audio_clip_id = clip;
    field_reset_actor_resources();
    field_set_fade_target(0, 0, 0, kFadeFrames);
    cdrom_queue_seek(CD_RES_GOVER_BIN);
    g_field_gover_load_countdown = kHandOverFrames;
    kesh_sound_fade_song_volume(0, kSoundFadeTicks, 0);
    kesh_sound_fade_all_effects_volume(kSoundFadeTicks, 0);
}

void field_update_gover_load() {
    if (g_field_gover_load_countdown == 0 || --g_field_gover_load_countdown != 0) {
        return;
    }
    kesh_input_stop_vibration();
    cdrom_stream(CD_RES_GOVER_BIN, kesh_native_arena_place(kOverlayArea));
    cdrom_wait_queue_empty();
    kesh_native_gover_entry(kesh_native_arena_place(kScreenWorkArea), g_field_gover_image_resource_id,
                            g_field_gover_music_resource_id, g_field_gover_audio_clip_id);
    field_reset_actor_resources();
}
