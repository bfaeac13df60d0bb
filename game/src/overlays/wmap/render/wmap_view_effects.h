#pragma once
// The map view, its tint, the frame fades, the exit panels and the screen-centre burst.

#include <cstdint>

struct SVECTOR;
struct VECTOR;

// The view modes.
enum WmapViewMode : int32_t {
    WMAP_VIEW_OFF = -1,
    WMAP_VIEW_CLOSE = 0,
    WMAP_VIEW_WHOLE_MAP = 1,
    WMAP_VIEW_ZOOMING_IN = 2,
    WMAP_VIEW_ZOOMING_OUT = 3,
};

// The zoom between the close view and the whole map, once a frame.
void wmap_update_view_zoom();
int32_t wmap_update_map_view(int32_t initialize);
// Writes one colour word (colour and primitive code) into every drawn tile of both frames.
void wmap_set_map_color(uint32_t color);
// The ground eases towards `color`; one tint runs at a time, a second start only changes its target.
void wmap_start_map_tint(uint32_t color);
// A callback: the full-screen fade moves 2 a frame towards its target; it stays installed.
int32_t wmap_run_overlay_fade(int32_t initialize);
void wmap_draw_entry_fade();
void wmap_update_exit_panels();
void wmap_draw_exit_fade();
// The six panel corners through the current transform (left top, centre top, left bottom, centre bottom,
// right top, right bottom) and the two panel quads.
void wmap_project_exit_panel_corners(VECTOR *left_top, VECTOR *centre_top, VECTOR *left_bottom,
                                     VECTOR *centre_bottom, VECTOR *right_top, VECTOR *right_bottom);
// The burst from the screen centre: motions 0 to 109 with sprite actors and slots 6 to 115. The init frees
// them, points the slots at animation bank 0 and starts spawning at intensity 1; the update spawns, moves,
// draws and ages the particles by one frame and returns how many it drew.
void wmap_init_burst_particles();
int32_t wmap_update_burst_particles();
// Land focus steps 1 and 9: the scroll to the focused cell starts, and its screen position is kept.
void wmap_begin_cell_focus();
void wmap_project_focus_position();
// The screen position (x in the low, y in the high 16 bits) of the view's origin through the current
// transform; the view's projection scale is not 0.
int32_t wmap_project_view_origin();
// The rotation and translation loaded as the current geometry transform.
void wmap_make_transform_current(const SVECTOR &rotation, VECTOR translation);
// Renders a frame that only runs the callbacks: the other frame buffer, its callbacks, drawn after the
// fourth vertical blank.
void wmap_render_callback_frame();
// The one-step view sequence: started with `initialize`, it runs its step and ends once the step is past 1.
int32_t wmap_run_view_sequence(int32_t initialize);
void wmap_reset_view_sequence();
void wmap_advance_view_sequence();
