// Any saved land records, map state, land tables and layout bytes through the land grid and the party's
// travel: the layout load, the cell refresh, previews and labels, a placement, routes between any two cells
// and a walk along them, the artifact ring, days of growth and land entry. Nothing may be read or written
// outside its table; a short layout must fail the visit through the checkpoint.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "src/core/overlay_hooks.h"

extern uint8_t g_wmap_flag_event_lands[64];
extern uint8_t g_wmap_flag_event_current_lands[64];
extern int32_t g_wmap_selected_artifact, g_wmap_travel_sound_active;

namespace {

const uint8_t *s_input;
size_t s_size;

// The next `n` input bytes into `to`, zero once the input runs out.
void take(void *to, size_t n) {
    const size_t have = std::min(n, s_size);
    std::memset(to, 0, n);
    std::memcpy(to, s_input, have);
    s_input += have;
    s_size -= have;
}

int32_t take_byte() {
    uint8_t b = 0;
    take(&b, 1);
    return static_cast<int8_t>(b);
}

int visit() {
    // The first byte's low bit says whether the disc's read of the layout is as long as what is left of the
    // input (it may be short) or the whole file, padded with zeros.
    const bool read_as_given = (take_byte() & 1) != 0;
    SavedGameLayout &save = kesh_saved_game_record();
    take(save.lands, sizeof save.lands);
    take(&save.control, sizeof save.control);
    take(save.flag_bits, sizeof save.flag_bits);
    take(&save.options, sizeof save.options);
    take(&g_current_land, sizeof g_current_land);
    take(g_wmap_land_attributes, sizeof g_wmap_land_attributes);
    take(g_wmap_land_count_tiers, sizeof g_wmap_land_count_tiers);
    take(g_wmap_flag_event_lands, sizeof g_wmap_flag_event_lands);
    take(g_wmap_flag_event_current_lands, sizeof g_wmap_flag_event_current_lands);
    g_wmap_selected_artifact = take_byte();
    const int32_t cell_x = take_byte(), cell_y = take_byte();
    // What is left is the layout file.
    const size_t layout_bytes = read_as_given ? std::min(s_size, sizeof g_wmap_layout_buffer) : sizeof g_wmap_layout_buffer;
    take(g_wmap_layout_buffer, sizeof g_wmap_layout_buffer);
    wmap_take_land_layout(static_cast<int32_t>(layout_bytes));

    wmap_refresh_cells();
    int32_t out[kWmapPlacementLabelCodes];
    int32_t groups = 0;
    for (int32_t cell = 0; cell < 9; ++cell) {
        wmap_get_proposed_spirit_sprites(cell, cell_y, g_wmap_selected_artifact, cell_x, cell_y, out);
        wmap_build_placement_labels(cell, cell_x, cell_y, &groups, out, g_wmap_selected_artifact);
    }
    wmap_get_artifact_spirit_sprites(g_wmap_selected_artifact, out);
    wmap_place_land(cell_x, cell_y, g_wmap_selected_artifact);
    int32_t path_x[kWmapRouteCells], path_y[kWmapRouteCells];
    for (int32_t from = 0; from < 64; ++from) {
        for (int32_t to = 0; to < 64; ++to) {
            wmap_build_route(from % 8 - 1, from / 8 - 1, to % 8 - 1, to / 8 - 1, path_x, path_y);
        }
    }
    // The party walks from its start to the cell named, with the walking sound held back.
    int32_t x = 0, y = 0;
    wmap_get_starting_cell(&x, &y);
    for (WmapTraveler &t : g_wmap_travelers) {
        t = {};
    }
    wmap_set_traveler_position(0, x, y);
    WmapTraveler &party = g_wmap_travelers[0];
    const int32_t cells = wmap_build_route(x, y, cell_x, cell_y, party.path_x, party.path_y);
    party.destination_x = cell_x;
    party.destination_y = cell_y;
    if (cells > 1) {
        party.moving = 1;
        party.path_index = 1;
        party.next_cell_x = static_cast<int16_t>(party.path_x[1]);
        party.next_cell_y = static_cast<int16_t>(party.path_y[1]);
        party.target_x = static_cast<int16_t>((party.path_x[1] - 1) * 160);
        party.target_y = static_cast<int16_t>((party.path_y[1] - 1) * 160);
    }
    g_wmap_sequence_count = 1;
    g_wmap_travel_sound_active = 0;
    for (int frame = 0; frame < 40 * 12 && wmap_update_travelers() != 0; ++frame) {
    }
    int32_t visible[12];
    wmap_build_artifact_list(take_byte());
    for (int i = 0; i < 30; ++i) {
        wmap_scroll_artifact_list(i % 3, visible);
        wmap_get_selected_artifact();
    }
    wmap_get_land_count_tier();
    wmap_get_remaining_land_count();
    wmap_commit_land_entry(cell_x, cell_y);
    wmap_commit_land_entry(party.cell_x, party.cell_y);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    s_input = input;
    s_size = size;
    int32_t next = 0;
    run_wmap(visit, &next);
    return 0;
}
