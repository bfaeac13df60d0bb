// The placement preview: the hand that bobs over the cursor's cell, travels between the map and the ring,
// picks the chosen artifact up and puts it back, the artifact it carries, the label of the land under the
// cursor and the marker of an empty cell.
#include "game/src/overlays/wmap/map/wmap_land_preview.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <algorithm>
#include <cstdlib>


namespace {

// The bob counter is masked to 0..255 before this start is added, so the wave table is read at
// indices 32..287 and must hold at least 288 entries.
constexpr int32_t kBobWaveStart = 32;
constexpr int32_t kBobDivisor = 32;
constexpr int32_t kPickupPan = 143;
constexpr int32_t kReturnPan = 152;
constexpr int32_t kForegroundEntry = 5;
constexpr int32_t kBackgroundEntry = 6;
constexpr int32_t kBehindRingEntry = 13;
constexpr int32_t kMarkerEntry = 173;
constexpr int32_t kMarkerSize = 32;
constexpr int32_t kSecondCopyV = 32;
constexpr uint8_t kFullShade = 0x80;
constexpr uint8_t kMarkerCode = 0x2E;   // textured quad, semi-transparent
constexpr int32_t kArtifactPage = 174;
constexpr int32_t kFreeScroll = 2;
constexpr int32_t kFramesPerSlot = kWmapCarouselFrames / kWmapCarouselSlots;

// The selection doubles as a table index: 0..63 is a carried artifact and anything else counts as
// none. The return offsets are also read at the next index, so that table needs an entry 64.
bool has_artifact() { return g_wmap_selected_artifact >= 0 && g_wmap_selected_artifact < kWmapLands; }

// -1 is the idle value of the transfer counter, which pick-up and put-back share; the phase tells
// which frame table it indexes.
bool pickup_playing() { return g_wmap_artifact_transfer_frame != -1; }

// --- Where the preview stands.

void update_bob() {
    ++g_wmap_preview_bob_frame;
    if (g_wmap_selection_phase >= WMAP_SELECT_ON_CAROUSEL) {
        // From the carousel phase upward the hand is held still, so the path and transfer
        // positions are drawn exactly as their tables give them.
        g_wmap_preview_bob_y = 0;
    } else if (g_wmap_artifact_placement_frame == 0) {
        g_wmap_preview_bob_y = g_wmap_cosine_wave[(g_wmap_preview_bob_frame & 0xFF) + kBobWaveStart] / kBobDivisor;
    } else if (g_wmap_preview_bob_y != 0) {
        // A placement is running, so the bob settles towards zero by one pixel a call instead of
        // jumping: -3 goes to -2, -1, then 0.
        g_wmap_preview_bob_y += g_wmap_preview_bob_y > 0 ? -1 : 1;
    }
}

void stand_on_path_point() {
    // The clamp limits the table index and leaves the travel counter itself unchanged, so the
    // callers' comparisons with the travel end still see the real count.
    const int32_t i = std::clamp(g_wmap_preview_travel_frame, 0, static_cast<int32_t>(kWmapPreviewPathPoints) - 1);
    g_wmap_preview_x = g_wmap_preview_travel_frames[i].x;
    g_wmap_preview_y = g_wmap_preview_travel_frames[i].y;
}

// Plays one transfer frame from `frames`; false when the frame lies outside its table.
template <size_t N>
bool play_transfer_frame(const WmapArtifactTransferFrame (&frames)[N]) {
    const int32_t i = g_wmap_artifact_transfer_frame;
    // The sign is tested before the cast, because a negative index such as -1 would turn into a
    // huge unsigned one. On failure the preview state is left untouched.
    if (i < 0 || static_cast<size_t>(i) >= N) {
        return false;
    }
    // The counter is not advanced here; each caller does that after reading the same frame's
    // sound.
    const WmapArtifactTransferFrame &f = frames[i];
    g_wmap_preview_x = f.x;
    g_wmap_preview_y = f.y;
    g_wmap_preview_shape = f.shape;
    g_wmap_preview_texture = f.texture;
    g_wmap_preview_foreground = f.foreground;
    return true;
}

void play_frame_sound(int32_t sound_id, int32_t pan) {
    if (sound_id >= 0) {
        wmap_play_sound(sound_id, pan);
    }
}

// Travelling to the ring: along the path, then, holding an artifact, the frames that put it back.
void travel_to_carousel() {
    // Here the travel end is the upper bound, and the counter climbs to it by one point a call.
    // Input stays locked until the phase changes below.
    if (g_wmap_preview_travel_frame < g_wmap_preview_travel_end) {
        ++g_wmap_preview_travel_frame;
        stand_on_path_point();
        return;
    }
    stand_on_path_point();
    if (!has_artifact()) {
        g_wmap_selection_phase = WMAP_SELECT_ON_CAROUSEL;
        g_wmap_input_locked = 0;
        return;
    }
    const int32_t artifact = g_wmap_selected_artifact;
    // Artifact n owns the frames from offsets[n] up to offsets[n + 1] - 1. With offsets 10 and 18
    // it plays 10..17: the ring slot is filled at 16, and the sound, the reset and the unlock come
    // at 17.
    if (g_wmap_artifact_transfer_frame == -1) {
        g_wmap_artifact_transfer_frame = g_wmap_artifact_return_offsets[artifact];
        g_wmap_artifact_transfer_end = g_wmap_artifact_return_offsets[artifact + 1] - 1;
    }
    const bool played = play_transfer_frame(g_wmap_artifact_return_frames);
    // Kept before the counter moves or is reset, since the end tests and the sound lookup below
    // need the frame just played.
    const int32_t frame = g_wmap_artifact_transfer_frame;
    const bool last = !played || frame >= g_wmap_artifact_transfer_end;
    // One frame before the end the artifact is back on the ring (at the end, for a path too short for it).
    if (frame == g_wmap_artifact_transfer_end - 1 || last) {
        // The wrapped carousel frame divided by the frames per slot gives a slot number; the
        // remainder on the next line brings the shifted number back inside the ring's array.
        const int32_t slot = wmap_wrap_index(g_wmap_carousel_frame, 0, kWmapCarouselFrames - 1) / kFramesPerSlot + 43;
        g_wmap_carousel_artifacts[slot % kWmapCarouselSlots] = artifact;
        g_wmap_preview_artifact_visible = 0;
    }
    if (last) {
        // An unplayed frame may lie outside the table, so its sound must not be looked up.
        if (played) {
            play_frame_sound(g_wmap_artifact_return_frames[frame].sound_id, kReturnPan);
        }
        g_wmap_artifact_transfer_frame = -1;
        // Dropping the selection ends the carrying. The ring slot has been filled from the local
        // copy by now, so the artifact is not lost.
        g_wmap_selected_artifact = -1;
        g_wmap_selection_phase = WMAP_SELECT_ON_CAROUSEL;
        g_wmap_input_locked = 0;
        return;
    }
    ++g_wmap_artifact_transfer_frame;
}

// Travelling back to the map: the chosen artifact's pick-up frames first, then along the path backwards.
void travel_to_map() {
    // One pick-up frame is played a call, and the early return holds the path back until they are
    // done. The call that finds them finished goes straight on to the first path point.
    if (pickup_playing()) {
        const int32_t frame = g_wmap_artifact_transfer_frame;
        if (frame <= g_wmap_artifact_transfer_end && play_transfer_frame(g_wmap_artifact_pickup_frames)) {
            play_frame_sound(g_wmap_artifact_pickup_frames[frame].sound_id, kPickupPan);
            ++g_wmap_artifact_transfer_frame;
            return;
        }
        g_wmap_artifact_transfer_frame = -1;
        const int32_t front = wmap_carousel_front_slot();
        // The ring gives up its copy in the same call that makes the carried one visible, so the
        // artifact is neither shown twice nor missing for a frame.
        g_wmap_carousel_artifacts[front] = -1;
        g_wmap_preview_artifact_visible = 1;
    }
    stand_on_path_point();
    // On the way back the travel end is the lower bound. From counter 2 with end 0, three calls
    // stand on points 2, 1 and 0, and the third hands over to the map phase and unlocks input.
    if (g_wmap_preview_travel_frame <= g_wmap_preview_travel_end) {
        g_wmap_selection_phase = WMAP_SELECT_ON_MAP;
        g_wmap_input_locked = 0;
        return;
    }
    --g_wmap_preview_travel_frame;
}

void place_preview() {
    switch (g_wmap_selection_phase) {
    case WMAP_SELECT_ON_MAP: {
        // The table is indexed by the cursor's cell within the visible window, not by its grid
        // cell.
        const WmapScreenPoint &p = g_wmap_preview_map_positions[wmap_cursor_window_cell()];
        g_wmap_preview_x = p.x;
        g_wmap_preview_y = p.y;
        break;
    }
    case WMAP_SELECT_ON_CAROUSEL:
        stand_on_path_point();
        break;
    case WMAP_SELECT_TO_CAROUSEL:
        travel_to_carousel();
        break;
    case WMAP_SELECT_TO_MAP:
        travel_to_map();
        break;
    default:
        break;
    }
}

// While the view scrolls to a focused cell the preview moves with the map: by where the view's origin was
// at the focus's start less where it is now.
void follow_scroll() {
    // The scroll offset goes into separate draw coordinates, recomputed from the resting position
    // on each call, so it cannot accumulate.
    g_wmap_preview_draw_x = g_wmap_preview_x;
    g_wmap_preview_draw_y = g_wmap_preview_y;
    if (g_wmap_view_scroll_mode != kFreeScroll || g_wmap_view.projection_scale == 0) {
        return;
    }
    // The projection uses the current transform, so the camera's must be set first.
    wmap_make_transform_current(g_wmap_camera_rotation, g_wmap_camera_translation);
    const int32_t sxy = wmap_project_view_origin();
    // The projected point is packed with x in the low and y in the high 16 bits; both are signed,
    // hence the narrowing casts.
    g_wmap_preview_projection_x = static_cast<int16_t>(sxy);
    g_wmap_preview_projection_y = static_cast<int16_t>(static_cast<uint32_t>(sxy) >> 16);
    g_wmap_preview_draw_x += g_wmap_focus_origin_x - g_wmap_preview_projection_x;
    g_wmap_preview_draw_y += g_wmap_focus_origin_y - g_wmap_preview_projection_y;
}

// --- What the preview draws.

int32_t quad_entry() {
    // The foreground flag, set by the transfer frames, overrides the choice by phase.
    if (g_wmap_preview_foreground != 0) {
        return kForegroundEntry;
    }
    const bool behind_ring = g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL ||
                             (g_wmap_selection_phase == WMAP_SELECT_TO_MAP && pickup_playing());
    return behind_ring ? kBehindRingEntry : kBackgroundEntry;
}

void draw_preview_quad() {
    const int32_t shape_index = g_wmap_preview_shape;
    const int32_t texture_index = g_wmap_preview_texture;
    if (shape_index < 0 || static_cast<size_t>(shape_index) >= kWmapPreviewShapes || texture_index < 0 ||
        static_cast<size_t>(texture_index) >= kWmapPreviewTextures) {
        return;
    }
    const WmapPreviewShape &shape = g_wmap_preview_quad_shapes[shape_index];
    const WmapPreviewTexture &texture = g_wmap_preview_textures[texture_index];
    int32_t x = g_wmap_preview_draw_x;
    // The placement counter lowers the hand one pixel for each frame it counts; the carried
    // artifact's position does not include it.
    int32_t y = g_wmap_preview_draw_y + g_wmap_artifact_placement_frame + g_wmap_preview_bob_y;
    if (has_artifact()) {
        x += g_wmap_artifact_images[g_wmap_selected_artifact].preview_x;
        y += g_wmap_artifact_images[g_wmap_selected_artifact].preview_y;
    }
    // Odd frames use saved quads 0 and 1, even frames 2 and 3, so a quad still linked into the
    // previous frame's list is not overwritten.
    const int parity = (g_wmap_frame_count & 1) != 0 ? 0 : 1;
    // Every texture but number 0 is drawn twice at the same corners, the second copy taken 32 rows
    // lower in the texture. AddPrim puts the newest primitive first in its entry, so the second
    // copy is drawn beneath the first.
    const int copies = texture_index != 0 ? 2 : 1;
    const int32_t entry = quad_entry();
    for (int c = 0; c < copies; ++c) {
        POLY_FT4 &quad = g_wmap_preview_saved_quads[parity * 2 + c];
        quad = g_wmap_preview_quad_template;
        int16_t *corners[4][2] = {{&quad.x0, &quad.y0}, {&quad.x1, &quad.y1}, {&quad.x2, &quad.y2},
                                  {&quad.x3, &quad.y3}};
        for (int k = 0; k < 4; ++k) {
            *corners[k][0] = static_cast<int16_t>(x + shape.corner[k][0]);
            *corners[k][1] = static_cast<int16_t>(y + shape.corner[k][1]);
        }
        const auto u0 = texture.u;
        const auto u1 = static_cast<uint8_t>(texture.u + texture.width);
        const auto v0 = static_cast<uint8_t>(texture.v + c * kSecondCopyV);
        const auto v1 = static_cast<uint8_t>(v0 + texture.height);
        quad.u0 = quad.u2 = u0;
        quad.u1 = quad.u3 = u1;
        quad.v0 = quad.v1 = v0;
        quad.v2 = quad.v3 = v1;
        AddPrim(&g_wmap_current_frame->ordering_table[entry], &quad);
    }
}

void draw_carried_artifact() {
    if (!has_artifact() || g_wmap_preview_artifact_visible == 0) {
        return;
    }
    const WmapArtifactImage &image = g_wmap_artifact_images[g_wmap_selected_artifact];
    // A locked preview stays at its stored point, free of both scroll and bob.
    const bool locked = g_wmap_placement_preview_locked != 0;
    const int32_t x = locked ? g_wmap_placement_preview_x : g_wmap_preview_draw_x;
    const int32_t y = locked ? g_wmap_placement_preview_y : g_wmap_preview_draw_y + g_wmap_preview_bob_y;
    if (wmap_link_artifact_sprite(image, x + image.x_offset, y + image.y_offset, kForegroundEntry) != nullptr) {
        wmap_queue_texture_page(kArtifactPage, kForegroundEntry);
    }
}

void draw_empty_marker(int32_t window_cell) {
    auto *quad = wmap_packet_alloc<POLY_FT4>();
    if (quad == nullptr) {
        return;
    }
    *quad = g_wmap_preview_quad_template;
    // Shade and code are set after the template is copied, since the copy would overwrite them;
    // the texture coordinates remain the template's.
    quad->r0 = quad->g0 = quad->b0 = kFullShade;
    quad->code = kMarkerCode;
    const uint32_t at = g_wmap_empty_marker_positions[window_cell];
    const auto x = static_cast<int16_t>(at);
    const auto y = static_cast<int16_t>(at >> 16);
    quad->x0 = quad->x2 = x;
    quad->x1 = quad->x3 = static_cast<int16_t>(x + kMarkerSize);
    quad->y0 = quad->y1 = y;
    quad->y2 = quad->y3 = static_cast<int16_t>(y + kMarkerSize);
    AddPrim(&g_wmap_current_frame->ordering_table[kMarkerEntry], quad);
}

void update_cursor_cell() {
    if (g_wmap_selection_phase != WMAP_SELECT_ON_MAP) {
        return;
    }
    int32_t x = 0, y = 0;
    const bool on_grid = wmap_cursor_cell(&x, &y);
    // Off the grid the cell coordinates are not used and the land counts as none, which clears the
    // label; the marker below additionally requires a real cell.
    const int32_t land = on_grid ? wmap_get_land_at_cell(x, y) : kWmapNoLand;
    const bool empty = land == kWmapNoLand;
    if (g_wmap_land_label_updates_enabled != 0) {
        wmap_set_map_label(empty ? -1 : land);
    }
    if (empty && on_grid && g_wmap_view_scroll_mode != kFreeScroll && g_wmap_event_active == 0) {
        draw_empty_marker(wmap_cursor_window_cell());
    }
}

}  // namespace

void wmap_update_land_preview() {
    // Returning before the bob and travel steps freezes the whole preview, counters included,
    // while an event hides the overlay.
    if (g_wmap_event_active != 0 && g_wmap_placement_overlay_hidden != 0) {
        return;
    }
    // Order matters: placing sets the resting position, following derives the draw position from
    // it, and the drawing reads both that and the bob. These steps also run when the quad is not
    // drawn, so travel still finishes and unlocks input.
    update_bob();
    place_preview();
    follow_scroll();
    if (g_wmap_view_mode == WMAP_VIEW_CLOSE && g_wmap_event_active == 0) {
        draw_preview_quad();
    }
    if (g_wmap_placement_overlay_hidden == 0) {
        draw_carried_artifact();
        update_cursor_cell();
    }
}
