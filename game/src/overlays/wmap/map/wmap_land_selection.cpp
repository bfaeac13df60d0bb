// Choosing an artifact and placing its land: on the map the player opens the ring of artifacts still held,
// turns it, chooses one, carries it back under the cursor and places it on a free cell, whose land then
// rises in its effect. And the ring itself: its faces, its artifacts from the back to the front, their
// shadows, and its slide in and out.
#include "game/src/overlays/wmap/map/wmap_land_selection.h"

#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_loader.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_transition.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "psrt/gpu.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"

#include <algorithm>
#include <iterator>


namespace {

constexpr int32_t kButtonPlace = 0x0020;    // also chooses on the ring
constexpr int32_t kButtonBack = 0x0040;     // opens the ring holding an artifact, closes it, stops a placement
constexpr int32_t kButtonOpen = 0x0080;     // opens the ring with empty hands
constexpr int32_t kButtonRight = 0x2000;
constexpr int32_t kButtonLeft = 0x8000;
constexpr int32_t kPlacementButtons = kButtonBack;  // all a placement lets through
constexpr int32_t kAllButtons = -1;

// 48 frames shared by 12 slots make 4, so a turn of one slot moves the ring by 4 frames, and a
// frame divided by 4 gives its slot: frame 14 belongs to slot 3.
constexpr int32_t kFramesPerSlot = kWmapCarouselFrames / kWmapCarouselSlots;
constexpr int32_t kPlacementLastFrame = 30;  // the frame that places the land
constexpr int32_t kLabelArtifacts = 64;      // an artifact's label is its land id + 64
constexpr int32_t kCenterPan = 128;
constexpr int32_t kTurnPan = 143;
constexpr uint32_t kSongFadeTicks = 60;
// The land artifact 22 places: its effect is its own, its land another's.
constexpr int32_t kSharedLandArtifact = 22;
constexpr int32_t kSharedLand = 16;

enum SelectionSound : int32_t {
    kSoundOpen = 4,
    kSoundTurnRight = 8,
    kSoundTurnLeft = 9,
    kSoundPlace = 22,
    kSoundClose = 24,
};

void clear_buttons() {
    g_wmap_buttons_held = 0;
    g_wmap_buttons_repeat = 0;
}

// The upper bound is passed inclusively as 47, since the result goes on to index the 48 entries of
// g_wmap_carousel_angles.
int32_t wrap_frame(int32_t frame) { return wmap_wrap_index(frame, 0, kWmapCarouselFrames - 1); }

// The frame is stored back wrapped before the lookup, so the index stays inside the table. Only vy
// of the rotation changes: the ring turns about its upright axis and keeps its tilt.
void show_ring_angle() {
    g_wmap_carousel_frame = wrap_frame(g_wmap_carousel_frame);
    g_wmap_carousel_rotation.vy = g_wmap_carousel_angles[g_wmap_carousel_frame];
}

// wmap_cursor_cell has to come first in the condition, because its false result is what keeps a
// cell off the grid from being read. The permission itself was worked out by choose_artifact for
// the artifact now held.
bool cell_accepts_artifact() {
    int32_t x = 0, y = 0;
    return wmap_cursor_cell(&x, &y) && g_wmap_cells[x][y].placement_allowed != 0;
}

// The window cell's path between the map and the ring: its first point and its last.
void window_path(int32_t *first, int32_t *last) {
    constexpr auto points = static_cast<int32_t>(kWmapPreviewPathPoints);
    // A path runs from its cell's bound to one before the next cell's, which is why the table has
    // ten bounds for nine cells. With bounds 14 and 28 the path is points 14..27. The last point
    // is held at or above the first, so an empty range still yields one point.
    const int32_t cell = wmap_cursor_window_cell();
    *first = std::clamp(g_wmap_preview_travel_frame_bounds[cell], 0, points - 1);
    *last = std::clamp(g_wmap_preview_travel_frame_bounds[cell + 1] - 1, *first, points - 1);
}

void start_travel_to_carousel() {
    window_path(&g_wmap_preview_travel_frame, &g_wmap_preview_travel_end);
}

// The same path as start_travel_to_carousel with its ends exchanged: the frame starts at the last
// point and the end is the first.
void start_travel_to_map() {
    int32_t first = 0, last = 0;
    window_path(&first, &last);
    g_wmap_preview_travel_frame = last;
    g_wmap_preview_travel_end = first;
}

// --- On the map.

void open_carousel() {
    // Leaving WMAP_SELECT_ON_MAP hands the following updates to update_carousel_phase, as
    // wmap_update_artifact_selection sends every other phase there.
    g_wmap_selection_phase = WMAP_SELECT_TO_CAROUSEL;
    wmap_set_map_label(-1);
    start_travel_to_carousel();
    wmap_select_mesh_motion(0);
    wmap_start_mesh_transition(1);
    // With this flag down update_map_phase cannot begin a placement; choose_artifact raises it
    // again for the next artifact.
    g_wmap_artifact_placement_active = 0;
    g_wmap_artifact_transfer_frame = -1;
    wmap_play_sound(kSoundOpen, kCenterPan);
}

// The caller must have found that the cell under the cursor takes the artifact: the result of
// wmap_cursor_cell is dropped here and x and y are used as they come.
void place_land() {
    int32_t x = 0, y = 0;
    wmap_cursor_cell(&x, &y);
    g_wmap_focus_cell_x = x;
    g_wmap_focus_cell_y = y;
    g_wmap_input_locked = 1;
    clear_buttons();
    g_wmap_placement_preview_locked = 1;
    // The preview's current drawing position is copied at the moment of placing and the lock
    // raised with it, so the locked position is the one last drawn.
    g_wmap_placement_preview_x = g_wmap_preview_draw_x;
    g_wmap_placement_preview_y = g_wmap_preview_draw_y;
    g_wmap_event_active = 1;
    kesh_sound_fade_song_volume_from(0, kSongFadeTicks, 127, 1);
    const int32_t artifact = g_wmap_selected_artifact;
    wmap_start_land_effect(static_cast<uint32_t>(artifact));
    // For artifact 22 the effect above starts as number 22 while the layout receives land 16;
    // other artifacts use one number for both.
    wmap_place_land(x, y, artifact == kSharedLandArtifact ? kSharedLand : artifact);
    // The callback answers 1 while g_wmap_sequence_count is not zero, then restores the map and
    // clears g_wmap_event_active, which was set above.
    wmap_install_callback(wmap_begin_land_placement);
}

// One call may open the ring, start or stop a placement, and advance a running one, in that order.
// The buttons are read once at the top, so clear_buttons in the middle does not change the tests
// that follow.
void update_map_phase() {
    const int32_t repeat = g_wmap_buttons_repeat;
    const bool chosen = g_wmap_selected_artifact != -1;
    const bool placing = g_wmap_artifact_placement_frame != 0;
    const bool opens = chosen ? (repeat & kButtonBack) != 0 : (repeat & kButtonOpen) != 0;
    if (opens && g_wmap_party_moving == 0 && !placing) {
        open_carousel();
    }
    // open_carousel has just lowered the active flag if the ring opened in this call, so pressing
    // both buttons together opens the ring and starts no placement.
    if (g_wmap_artifact_placement_active != 0 && (repeat & kButtonPlace) != 0 && chosen && cell_accepts_artifact() &&
        !placing) {
        g_wmap_artifact_placement_frame = 1;
        wmap_play_sound(kSoundPlace, kCenterPan);
        // While the count runs the mask lets just the back button through, and that button stops
        // the placement below.
        g_wmap_map_button_mask = kPlacementButtons;
        clear_buttons();
    } else if ((repeat & kButtonBack) != 0 && placing) {
        // The disc queue is drained before the count and the button mask are put back, so stopping
        // a placement can hold up this call.
        cdrom_wait_queue_empty();
        g_wmap_artifact_placement_frame = 0;
        g_wmap_map_button_mask = kAllButtons;
    }
    const int32_t frame = g_wmap_artifact_placement_frame;
    // The press sets the count to 1 and this step makes it 2 in the same call, so 30 is reached on
    // the 29th call and the land is placed there. One more call takes the count to 31, outside the
    // range, so a single count places one land. If the cell stops accepting the artifact the count
    // stands still.
    if (frame >= 1 && frame <= kPlacementLastFrame && cell_accepts_artifact()) {
        g_wmap_artifact_placement_frame = frame + 1;
        if (g_wmap_artifact_placement_frame == kPlacementLastFrame) {
            place_land();
        }
    }
}

// --- On the ring.

void start_turn(int32_t step, int32_t sound) {
    // Begins a turn by one slot, step being 1 or -1. The list and g_wmap_carousel_position change
    // at once, while the visible angle follows over the next 4 updates: from position 3 and frame
    // 12, a step of 1 gives position 4 now and frame 16 after the turn. Input stays locked until
    // update_carousel_phase has used up the frames.
    g_wmap_carousel_turn_step = step;
    g_wmap_carousel_turn_frames = kFramesPerSlot;
    g_wmap_input_locked = 1;
    wmap_play_sound(sound, kTurnPan);
    wmap_scroll_artifact_list(step > 0 ? 1 : 0, g_wmap_carousel_artifacts);
    g_wmap_carousel_position = wmap_wrap_index(g_wmap_carousel_position + step, 0, kWmapCarouselSlots - 1);
}

// Leaves the ring with empty hands: the choice is dropped and the preview's artifact hidden, in
// contrast to choose_artifact, which travels to the map with the artifact.
void close_carousel() {
    wmap_set_map_label(-1);
    g_wmap_selection_phase = WMAP_SELECT_TO_MAP;
    g_wmap_input_locked = 1;
    start_travel_to_map();
    wmap_start_mesh_transition(0);
    g_wmap_selected_artifact = -1;
    g_wmap_preview_artifact_visible = 0;
    wmap_play_sound(kSoundClose, kCenterPan);
    clear_buttons();
}

void choose_artifact() {
    const int32_t artifact = wmap_get_selected_artifact();
    g_wmap_selected_artifact = artifact;
    g_wmap_preview_bob_frame = 0;
    // A number outside the lands counts as no choice. The return comes before the phase changes,
    // so the player stays on the ring, and before the number indexes the transfer bounds.
    if (artifact < 0 || artifact >= kWmapLands) {
        g_wmap_selected_artifact = -1;
        return;
    }
    g_wmap_artifact_placement_active = 1;
    for (int32_t x = 0; x < kWmapGridSize; ++x) {
        for (int32_t y = 0; y < kWmapGridSize; ++y) {
            // Permission is worked out for the whole grid at the moment of choosing, so later
            // checks under the cursor are a plain lookup. The highlight modes go back to 0 with
            // it, and wmap_draw_lands sets them anew.
            g_wmap_cells[x][y].placement_allowed = static_cast<int16_t>(wmap_can_place_land(x, y, artifact));
            g_wmap_cell_effects[x][y].mode = 0;
        }
    }
    g_wmap_selection_phase = WMAP_SELECT_TO_MAP;
    g_wmap_input_locked = 1;
    clear_buttons();
    // The pick-up's frames run from the artifact's bound to one before the next artifact's, the
    // end included; the table therefore needs one bound beyond the last artifact.
    g_wmap_artifact_transfer_frame = g_wmap_artifact_transfer_frame_bounds[artifact];
    g_wmap_artifact_transfer_end = g_wmap_artifact_transfer_frame_bounds[artifact + 1] - 1;
    start_travel_to_map();
    wmap_start_mesh_transition(0);
    // The effect's resources are asked for at the choice, ahead of place_land, which starts the
    // effect when the count has run.
    wmap_queue_effect_resources(artifact);
}

// A running turn is advanced first, then the buttons are read, and the label comes last, so it
// shows the slot that a turn begun in this call brings forward.
void update_carousel_phase() {
    if (g_wmap_carousel_turn_frames > 0) {
        g_wmap_carousel_frame = wrap_frame(g_wmap_carousel_frame + g_wmap_carousel_turn_step);
        show_ring_angle();
        if (--g_wmap_carousel_turn_frames == 0) {
            g_wmap_input_locked = 0;
            // The repeat word is emptied before it is read below, so the call that ends a turn
            // starts no other action.
            g_wmap_buttons_repeat = 0;
        }
    }
    const int32_t repeat = g_wmap_buttons_repeat;
    if ((repeat & (kButtonBack | kButtonOpen)) != 0) {
        close_carousel();
    } else if ((repeat & kButtonRight) != 0) {
        start_turn(1, kSoundTurnRight);
    } else if ((repeat & kButtonLeft) != 0) {
        start_turn(-1, kSoundTurnLeft);
    } else if ((repeat & kButtonPlace) != 0) {
        choose_artifact();
    }
    // close_carousel and choose_artifact have changed the phase by now if they ran, and the label
    // is then left alone. On the ring an artifact of land 5 gets label 69.
    if (g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL) {
        const int32_t front = wmap_carousel_front_slot();
        if (wmap_carousel_slot_held(front)) {
            wmap_set_map_label(g_wmap_carousel_artifacts[front] + kLabelArtifacts);
        }
    }
}

// --- Drawing the ring.

constexpr uint8_t kFullShade = 0x80;
// A shade of 0x80 leaves a texel's colour as it is on the console's GPU, so 0x40 draws the
// shadow's picture at half brightness.
constexpr uint8_t kShadowShade = 0x40;
constexpr uint8_t kFaceCode = 0x24;       // textured triangle
constexpr uint8_t kSpriteCode = 0x66;     // textured sprite, semi-transparent
constexpr uint8_t kShadowCode = 0x2E;     // textured quad, semi-transparent
constexpr uint16_t kFacePage = 27;
constexpr int32_t kArtifactPage = 174;
constexpr uint16_t kArtifactClut = 32748;
constexpr uint16_t kShadowClut = 32704;
// Higher entries are drawn earlier: the faces at 30 come first, the shadows at 29 fall on them,
// and the artifacts at 11 stand over both.
constexpr int32_t kFaceEntry = 30;
constexpr int32_t kShadowEntry = 29;
constexpr int32_t kArtifactEntry = 11;
constexpr int32_t kShadowSlant = 10;      // the shadow's far edge leans this far right
// The two limits lie apart so that the steps of 6 overrun them. From 96, sliding out passes 102
// and 144 and hides the ring at 150; sliding in from 150 ends at 96, the first value below 101.
constexpr int32_t kSlideStep = 6;
constexpr int32_t kSlideOutEnd = 147;
constexpr int32_t kSlideInEnd = 101;

int16_t screen_x(int32_t xy) { return static_cast<int16_t>(xy); }
// The shift is made unsigned and the sign comes back in the cast to 16 bits: for 0xFFF60020 the x
// is 32 and the y is -10.
int16_t screen_y(int32_t xy) { return static_cast<int16_t>(static_cast<uint32_t>(xy) >> 16); }

void draw_face(int32_t f) {
    const WmapCarouselFace &face = g_wmap_carousel_faces[f];
    // A vertex number of 97 or more would read past the vertex table, so such a face is left out.
    if (std::any_of(std::begin(face.vertex), std::end(face.vertex),
                    [](uint16_t v) { return v >= kWmapCarouselVertices; })) {
        return;
    }
    Psrt_GteLdv3(&g_wmap_carousel_vertices[face.vertex[0]], &g_wmap_carousel_vertices[face.vertex[1]],
                 &g_wmap_carousel_vertices[face.vertex[2]]);
    Psrt_GteRtpt();
    Psrt_GteNclip();
    int32_t winding = 0;
    // The sign of the projected area tells which way the face looks. Faces turned away or seen
    // edge-on stop here, before they take room in the frame's packet memory.
    Psrt_GteStopz(&winding);
    if (winding <= 0) {
        return;
    }
    int32_t xy[3] = {};
    Psrt_GteStsxy3(&xy[0], &xy[1], &xy[2]);
    auto *prim = wmap_packet_alloc<POLY_FT3>();
    if (prim == nullptr) {
        return;
    }
    // SetPolyFT3 writes the packet's length and code, so colour and code have to be set after it.
    SetPolyFT3(prim);
    prim->r0 = prim->g0 = prim->b0 = kFullShade;
    prim->code = kFaceCode;
    const WmapCarouselTexture &texture = g_wmap_carousel_textures[f];
    int16_t *corners[3][2] = {{&prim->x0, &prim->y0}, {&prim->x1, &prim->y1}, {&prim->x2, &prim->y2}};
    uint8_t *texels[3][2] = {{&prim->u0, &prim->v0}, {&prim->u1, &prim->v1}, {&prim->u2, &prim->v2}};
    for (int k = 0; k < 3; ++k) {
        *corners[k][0] = screen_x(xy[k]);
        *corners[k][1] = screen_y(xy[k]);
        *texels[k][0] = static_cast<uint8_t>(texture.uv[k][0]);
        *texels[k][1] = static_cast<uint8_t>(texture.uv[k][1]);
    }
    prim->clut = texture.clut;
    prim->tpage = kFacePage;
    AddPrim(&g_wmap_current_frame->ordering_table[kFaceEntry], prim);
}

void draw_shadow(const WmapArtifactImage &image, int32_t x, int32_t y) {
    auto *quad = wmap_packet_alloc<POLY_FT4>();
    if (quad == nullptr) {
        return;
    }
    SetPolyFT4(quad);
    quad->r0 = quad->g0 = quad->b0 = kShadowShade;
    quad->code = kShadowCode;
    // The shadow is the sprite turned upside down, its upper edge moved 10 pixels right. With y
    // 100, height 32 and shadow_y 30 the far edge lies at 130 and shows the picture's bottom, and
    // the near edge at 162 shows its top.
    const int32_t left = x + image.shadow_x;
    const int32_t near_y = y + image.height + image.shadow_y;  // where the texture's top lands
    const int32_t far_y = y + image.shadow_y;                  // and its bottom
    const auto u0 = static_cast<uint8_t>(image.u);
    const auto u1 = static_cast<uint8_t>(image.u + image.width);
    const auto v_top = static_cast<uint8_t>(image.v);
    const auto v_bottom = static_cast<uint8_t>(image.v + image.height);
    quad->x0 = static_cast<int16_t>(left + kShadowSlant);
    quad->x1 = static_cast<int16_t>(left + image.width + kShadowSlant);
    quad->y0 = quad->y1 = static_cast<int16_t>(far_y);
    quad->x2 = static_cast<int16_t>(left);
    quad->x3 = static_cast<int16_t>(left + image.width);
    quad->y2 = quad->y3 = static_cast<int16_t>(near_y);
    quad->u0 = quad->u2 = u0;
    quad->u1 = quad->u3 = u1;
    quad->v0 = quad->v1 = v_bottom;
    quad->v2 = quad->v3 = v_top;
    quad->clut = kShadowClut;
    quad->tpage = kArtifactPage;
    AddPrim(&g_wmap_current_frame->ordering_table[kShadowEntry], quad);
}

void draw_slot(int32_t slot) {
    // This check must come before the slot's number is used as an index, since empty slots hold
    // -1.
    if (!wmap_carousel_slot_held(slot)) {
        return;
    }
    const WmapRingPoint &point = g_wmap_artifact_positions[slot];
    const int32_t xy = wmap_project_point(point.x, 0, point.z);
    const WmapArtifactImage &image = g_wmap_artifact_images[g_wmap_carousel_artifacts[slot]];
    const int32_t x = screen_x(xy) + image.x_offset;
    const int32_t y = screen_y(xy) + image.y_offset;
    // No shadow is drawn for an artifact that found no room in the frame.
    if (wmap_link_artifact_sprite(image, x, y, kArtifactEntry) != nullptr && g_wmap_artifact_shadows_enabled != 0) {
        draw_shadow(image, x, y);
    }
}

// The ring slides out towards the corner or in from it; false once it is gone.
bool slide_ring() {
    VECTOR &t = g_wmap_carousel_translation;
    switch (g_wmap_carousel_mode) {
    case WMAP_CAROUSEL_SLIDE_OUT:
        t.vx += kSlideStep;
        t.vy += kSlideStep;
        // The call that passes the limit already answers false, so the ring is missing from that
        // very frame; sliding in, the ring is drawn from the first call on.
        if (t.vx > kSlideOutEnd) {
            g_wmap_carousel_mode = WMAP_CAROUSEL_HIDDEN;
            return false;
        }
        return true;
    case WMAP_CAROUSEL_SLIDE_IN:
        t.vx -= kSlideStep;
        t.vy -= kSlideStep;
        if (t.vx < kSlideInEnd) {
            g_wmap_carousel_mode = WMAP_CAROUSEL_SHOWN;
        }
        return true;
    case WMAP_CAROUSEL_SHOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool wmap_cursor_cell(int32_t *x, int32_t *y) {
    *x = g_wmap_view.x / 48 + g_wmap_cursor_column;
    *y = g_wmap_view.y / 48 + g_wmap_cursor_row;
    return *x >= 0 && *x < kWmapGridSize && *y >= 0 && *y < kWmapGridSize;
}

// Cells are numbered by rows: row 2, column 1 is cell 7. Clamping both parts keeps the result in
// 0..8, so callers may read the entry after it in a table of ten bounds.
int32_t wmap_cursor_window_cell() {
    return std::clamp(g_wmap_cursor_row, 0, 2) * 3 + std::clamp(g_wmap_cursor_column, 0, 2);
}

int32_t wmap_carousel_front_slot() {
    // This follows g_wmap_carousel_position, which changes at the start of a turn, so the answer
    // is already the new slot while the ring still moves.
    return wmap_wrap_index(g_wmap_carousel_position + 32767, 0, kWmapCarouselSlots - 1);
}

bool wmap_carousel_slot_held(int32_t slot) {
    if (slot < 0 || slot >= kWmapCarouselSlots) {
        return false;
    }
    const int32_t land = g_wmap_carousel_artifacts[slot];
    return land >= 0 && land < kWmapLands;
}

// A SPRT packet carries no texture page, so a caller has to queue the artifacts' page for the same
// entry, as wmap_draw_artifact_carousel does after its slots.
SPRT *wmap_link_artifact_sprite(const WmapArtifactImage &image, int32_t x, int32_t y, int32_t entry) {
    auto *sprite = wmap_packet_alloc<SPRT>();
    if (sprite == nullptr) {
        return nullptr;
    }
    SetSprt(sprite);
    sprite->r0 = sprite->g0 = sprite->b0 = kFullShade;
    sprite->code = kSpriteCode;
    sprite->x0 = static_cast<int16_t>(x);
    sprite->y0 = static_cast<int16_t>(y);
    sprite->u0 = static_cast<uint8_t>(image.u);
    sprite->v0 = static_cast<uint8_t>(image.v);
    sprite->w = image.width;
    sprite->h = image.height;
    sprite->clut = kArtifactClut;
    AddPrim(&g_wmap_current_frame->ordering_table[entry], sprite);
    return sprite;
}

void wmap_update_artifact_selection() {
    if (g_wmap_selection_phase == WMAP_SELECT_ON_MAP) {
        update_map_phase();
    } else {
        update_carousel_phase();
    }
}

void wmap_reset_artifact_carousel() {
    g_wmap_carousel_frame = wrap_frame(g_wmap_carousel_frame);
    g_wmap_artifact_list_count = wmap_build_artifact_list(g_wmap_carousel_frame / kFramesPerSlot);
    std::fill(std::begin(g_wmap_carousel_artifacts), std::end(g_wmap_carousel_artifacts), -1);
    // Turns the ring slot by slot until an artifact is selected. The limit of 13 rounds ends the
    // loop when there is none to find.
    for (int turn = 0; turn <= kWmapCarouselSlots && wmap_get_selected_artifact() == -1; ++turn) {
        g_wmap_carousel_frame = wrap_frame(g_wmap_carousel_frame + kFramesPerSlot);
        wmap_scroll_artifact_list(1, g_wmap_carousel_artifacts);
        show_ring_angle();
    }
    // Position and frame agree again from here: each turn changes one by a slot and the other by 4
    // frames.
    g_wmap_carousel_position = g_wmap_carousel_frame / kFramesPerSlot;
}

void wmap_draw_artifact_carousel() {
    if (!slide_ring()) {
        return;
    }
    // The slide has moved the translation by now; the faces and the slots' floor points are both
    // projected with this transform.
    wmap_make_transform_current(g_wmap_carousel_rotation, g_wmap_carousel_translation);
    for (int32_t f = 0; f < kWmapCarouselFaces; ++f) {
        draw_face(f);
    }
    const int32_t front = wrap_frame(g_wmap_carousel_frame) / kFramesPerSlot;
    // AddPrim puts a packet at the head of its entry, so what is linked last is drawn first. With
    // front 3 the slots are linked 2, 1, 0, 11 and so on down to 3; slot 3 is thus drawn first and
    // slot 2 over the rest.
    for (int32_t k = front + kWmapCarouselSlots; k >= front + 1; --k) {
        draw_slot((k + kWmapCarouselSlots - 1) % kWmapCarouselSlots);
    }
    wmap_queue_texture_page(kArtifactPage, kShadowEntry);
    wmap_queue_texture_page(kArtifactPage, kArtifactEntry);
}
