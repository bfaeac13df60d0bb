/*
 * Makes a world-map overlay image complete enough to be played, and simple drawable files for its
 * effects. The image is built by loading an empty unit, filling its globals with step tables and
 * fixture values, and encoding them back into a new image. The unit's live globals are the
 * workspace, so building an image overwrites whatever a test had put there.
 */
#include "tests/support/wmap_playable_image.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "generated/effects/wmap_effect_loaders.h"
#include "generated/units/wmap_globals.h"
#include "tests/support/overlay_image.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/tim.h"
#include "tests/support/wmap_carousel_fixtures.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_effect_resource_fixtures.h"
#include "tests/support/wmap_event_fixtures.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_render_fixtures.h"

#include <algorithm>
#include <iterator>
#include <vector>

extern int32_t g_wmap_cursor_limits[4];

namespace kesh::test {

// Four sequences share one frame and hold it for good, so sequences 0 to 3 all show the same
// picture.
Bytes wmap_effect_sprite_bank() {
    std::vector<std::vector<WmapScriptEntry>> sequences(4, std::vector<WmapScriptEntry>{{0, 255}});
    return wmap_sprite_bank(sequences, {{WmapSpritePart{}}});
}

Bytes wmap_effect_model_file() {
    constexpr int16_t kDepth = 500;
    WmapModelFace front;
    front.code = 0x28;  // a flat quad
    WmapModelFace back = front;
    // Against the order 0, 1, 2, 3 this swaps the middle corners, which reverses the winding. With
    // both windings over the same square, a test that culls one facing still leaves the other to
    // draw.
    back.vertices = {0, 2, 1, 3};
    return wmap_model_file(
        {WmapModelMesh{{{-64, -64, kDepth}, {64, -64, kDepth}, {-64, 64, kDepth}, {64, 64, kDepth}}, {front, back}}});
}

// Lays usable content over the start of each file the set reads, chosen by the kind of room it is
// read into; whatever is neither texture nor bank gets the model.
std::map<int32_t, Bytes> wmap_effect_playable_files(const WmapEffectResourceSet &set) {
    std::map<int32_t, Bytes> files = wmap_effect_resource_files(set);
    const Bytes texture = tim_bytes(indexed_tim(4, 16, 16, 16));
    const Bytes bank = wmap_effect_sprite_bank();
    const Bytes model = wmap_effect_model_file();
    for (size_t i = 0; i < set.read_count; ++i) {
        const WmapEffectRead &read = set.reads[i];
        const Bytes &content = read.room == WmapEffectRoom::Texture ? texture
                               : read.room == WmapEffectRoom::Bank  ? bank
                                                                    : model;
        Bytes &file = files[read.resource];
        // File sizes do not change: a longer file keeps its own tail, and a shorter one takes only
        // the part that fits. When a set reads a resource twice, the later read's content ends up
        // at the start.
        std::copy_n(content.begin(), std::min(content.size(), file.size()), file.begin());
    }
    return files;
}

// A step's place in the array is its number: the waits named 2, 4, 6 and 8 sit at those indexes,
// so inserting or reordering an entry would shift the sequence.
void wmap_bind_land_focus_in_place() {
    const WmapSequenceStep focus[10] = {wmap_land_focus_reset,  wmap_begin_cell_focus,  wmap_land_focus_wait_2,
                                        wmap_land_focus_fade_out, wmap_land_focus_wait_4, wmap_land_focus_hold,
                                        wmap_land_focus_wait_6, wmap_land_focus_lock,   wmap_land_focus_wait_8,
                                        wmap_project_focus_position};
    std::copy(std::begin(focus), std::end(focus), g_wmap_land_focus_steps);
}

UnitImage wmap_playable_image() {
    // Code words encode through the function table of a loaded unit: an empty image is loaded first (which
    // clears every global of the unit), and stays the unit's window.
    static WmapImage loaded;
    // Has to precede the binds and installs below, because loading would clear what they set. The
    // object is static since the unit goes on using its bytes after this function returns.
    loaded.load();
    wmap_bind_effect_loaders_in_place();
    wmap_fx_bind_tables_in_place();
    wmap_bind_land_focus_in_place();
    wmap_bind_event_steps_in_place();
    wmap_install_route_headings();
    wmap_install_display_tables();
    wmap_install_land_tables(WmapLandTable{});
    std::fill(std::begin(g_wmap_land_count_tiers), std::end(g_wmap_land_count_tiers), 0);
    wmap_install_carousel_tables();
    wmap_install_preview_tables();
    g_wmap_cursor_limits[0] = 2;  // the close view's cursor runs over the 3 x 3 window
    UnitImage image = overlay_image(kesh_unit_wmap, kWorldMapOverlayId);
    const KeshUnit &unit = kesh_unit_wmap;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &row = unit.globals[i];
        // Globals without an encoder are run-time state with no bytes to write, so they are passed
        // over. The others are taken at their current values, which is why this loop follows all
        // the installs.
        if (row.encode != nullptr) {
            Bytes bytes(row.size);
            row.encode(bytes.data());
            image.bytes(row.address, bytes.data(), bytes.size());
        }
    }
    // Written last, so the first word holds the overlay's id even if an encoded global covers that
    // address.
    image.u32(unit.vram, kWorldMapOverlayId);
    return image;
}

}  // namespace kesh::test
