// Starting a placed land's effect: its textures go up, the land's image is asked for, and the effect's
// run function starts as a sequence.
#include "game/src/overlays/wmap/effects/wmap_land_effect_loader.h"

#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "src/cd/cdrom.h"

#include <iterator>

extern WmapLandDisplay g_wmap_land_display[64];

namespace {

// The run function of each selection's effect; the selections without an effect of their own start the
// plain land entry. Selections 2 and 22 take their own paths and never read their entries.
constexpr WmapSequenceCallback kStartTable[] = {
    wmap_land_effect_00_run, wmap_land_effect_01_run, wmap_run_land_entry,     wmap_land_effect_03_run,
    wmap_land_effect_04_run, wmap_land_effect_05_run, wmap_run_land_entry,     wmap_land_effect_07_run,
    wmap_land_effect_08_run, wmap_land_effect_09_run, wmap_land_effect_10_run, wmap_land_effect_11_run,
    wmap_land_effect_12_run, wmap_land_effect_13_run, wmap_run_land_entry,     wmap_land_effect_15_run,
    wmap_land_effect_16_run, wmap_land_effect_17_run, wmap_land_effect_18_run, wmap_land_effect_19_run,
    wmap_run_land_entry,     wmap_land_effect_21_run, wmap_run_land_entry,     wmap_land_effect_23_run,
    wmap_land_effect_24_run, wmap_land_effect_25_run, wmap_land_effect_26_run, wmap_land_effect_27_run,
    wmap_run_land_entry,     wmap_run_land_entry,     wmap_land_effect_30_run, wmap_land_effect_31_run,
    wmap_land_effect_32_run, wmap_land_effect_33_run,
};
static_assert(std::size(kStartTable) == 34);

// Selection 2's effect draws without the third texture buffer.
constexpr uint32_t kTwoTextureSelection = 2;
// Artifact 22 places land 16, whose image its effect shows.
constexpr uint32_t kArtifact22Selection = 22;
constexpr uint32_t kArtifact22Land = 16;
constexpr WmapSequenceCallback kArtifact22Effect = wmap_land_effect_22_run;

// Each buffer bounds its own image: the buffers are the map's own, which the image does not place.
template <size_t N>
void upload(uint8_t (&buffer)[N]) {
    wmap_upload_tim_bytes(buffer, N);
}

void show_land_image(uint32_t display) {
    if (display < std::size(g_wmap_land_display)) {
        wmap_resolve_land_image(g_wmap_land_display[display].resource_id);
    }
}

}  // namespace

void wmap_start_land_effect(uint32_t selection) {
    g_wmap_land_image_cache_missed = 0;
    cdrom_wait_queue_empty();
    upload(g_wmap_effect_texture_buffer_0);
    upload(g_wmap_effect_texture_buffer_1);
    WmapSequenceCallback run;
    if (selection == kTwoTextureSelection) {
        show_land_image(selection);
        run = wmap_land_effect_02_run;
    } else {
        upload(g_wmap_effect_texture_buffer_2);
        if (selection == kArtifact22Selection) {
            show_land_image(kArtifact22Land);
            run = kArtifact22Effect;
        } else {
            show_land_image(selection);
            run = selection < std::size(kStartTable) ? kStartTable[selection] : wmap_run_land_entry;
        }
    }
    wmap_start_sequence(run);
}
