#pragma once
// The world map's objects that its code shares and its unit's bindings fill from the image, where no header
// of the map's parts declares them (wmap_objects.cpp defines them, beside those the parts' headers declare).

#include <cstdint>

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

// A colour word of a primitive: red, green, blue and the command code.
struct WmapColor {
    uint8_t r, g, b, code;
};

// The map: the land preview's lines, the map's modes and flags, the focus and the land images.
extern LINE_F2 g_wmap_preview_lines[16];
extern int32_t g_wmap_information_groups;
extern int32_t g_wmap_vehicle_phase;
extern int32_t g_wmap_map_button_mask;
extern int32_t g_wmap_land_image_load_count;
extern int32_t g_wmap_land_label_updates_enabled;
extern int32_t g_wmap_spirit_selection;
extern int32_t g_wmap_vehicle_screen_position;
extern int32_t g_wmap_view_scroll_enabled;
extern int32_t g_wmap_vehicle_flap_sound_enabled;
extern int32_t g_wmap_party_moving;
extern int32_t g_wmap_game_start_delay;
extern int32_t g_wmap_spirit_brightness;
extern uint8_t g_wmap_land_image_pack[kWmapLandImagePackBytes];
extern int32_t g_wmap_focus_origin_x;
extern int32_t g_wmap_focus_origin_y;
extern int32_t g_wmap_scripted_travel_active;
extern int32_t g_wmap_status_panel_mode;
extern int32_t g_wmap_land_image_load_locked;

// Travel: the party's cell, travellers and hero.
extern VECTOR g_wmap_zero_translation;
extern int32_t g_wmap_party_cell_dirty;
extern int32_t g_wmap_second_traveler_enabled;
extern int32_t g_wmap_party_visible;
extern int32_t g_wmap_hero_type;
extern int32_t g_wmap_third_traveler_enabled;

// Drawing: the day and label sprites, the projection, the tint and the shades.
extern SPRT g_wmap_outgoing_day_name_sprite;
extern SPRT g_wmap_label_sprite;
extern SPRT g_wmap_outgoing_day_icon_sprite;
extern SPRT g_wmap_day_name_sprite;
extern SPRT g_wmap_day_icon_sprite;
extern SPRT g_wmap_outgoing_label_sprite;
extern int32_t g_wmap_projection_distance;
extern WmapColor g_wmap_tint;
extern int32_t g_wmap_tint_blending;
extern int32_t g_wmap_auxiliary_label_mode;
extern int32_t g_wmap_tint_speed;
extern int32_t g_wmap_travel_day;
extern int32_t g_wmap_auxiliary_label_draw_mode;
extern int32_t g_wmap_entry_fade_level;
extern int32_t g_wmap_map_shadow_level;

// The land effects and the view: the effect camera and models, the particles, fades and sprite places,
// the focus cells and the actors' motions.
extern MATRIX g_wmap_effect_camera_matrix;
extern VECTOR g_wmap_effect_camera_translation_target;
extern int32_t *g_wmap_effect_params;
extern VECTOR g_wmap_effect_model_c_position;
extern VECTOR g_wmap_effect_model_d_position;
extern VECTOR g_wmap_effect_model_g_position;
extern VECTOR g_wmap_effect_camera_translation_step;
extern VECTOR g_wmap_effect_camera_translation_offset;
extern VECTOR g_wmap_camera_translation;
extern VECTOR g_wmap_effect_model_b_position;
extern WmapMotion *g_wmap_land_effect_01_ring_motions;
extern VECTOR g_wmap_effect_model_a_position;
extern VECTOR g_wmap_effect_model_h_position;
extern int32_t g_wmap_falling_spawn_timers[4];
extern int32_t g_wmap_overlay_fade_level;
extern int32_t g_wmap_models_use_effect_camera;
extern int32_t g_wmap_land_display_limit;
extern int32_t g_wmap_falling_spawn_counts[4];
extern SVECTOR g_wmap_effect_camera_rotation_target;
extern WmapView g_wmap_saved_view;
extern int32_t g_wmap_vehicle_cell_x;
extern int32_t g_wmap_vehicle_cell_y;
extern int32_t g_wmap_focus_screen_position;
extern int32_t g_wmap_overlay_fade_target;
extern int32_t g_wmap_focus_cell_x;
extern int32_t g_wmap_focus_cell_y;
extern SVECTOR g_wmap_effect_camera_rotation_step;
extern int32_t g_wmap_particle_velocity_min;
extern int32_t g_wmap_particle_velocity_range;
extern int32_t g_wmap_particle_lifetime_min;
extern int32_t g_wmap_particle_lifetime_range;
extern int32_t g_wmap_particle_spawn_interval;
extern SVECTOR g_wmap_zero_rotation;
extern int32_t g_wmap_particle_radial_step;
extern int32_t g_wmap_particle_first_motion;
extern int32_t g_wmap_particle_texture_index;
extern int32_t g_wmap_particle_sequence;
extern SVECTOR g_wmap_camera_rotation;
extern int32_t g_wmap_particle_radius;
extern int32_t g_wmap_view_mode;
extern SVECTOR g_wmap_effect_camera_rotation_offset;
extern int32_t g_wmap_forced_animated_land_id;
extern int32_t g_wmap_particle_shade;
extern int32_t g_wmap_event_active;
extern SVECTOR g_wmap_effect_model_c_rotation;
extern SVECTOR g_wmap_effect_model_d_rotation;
extern int32_t g_wmap_auxiliary_labels_hidden;
extern int32_t g_wmap_particle_arc_apex_lifetime;
extern int32_t g_wmap_particle_arc_peak;
extern int32_t g_wmap_particle_arc_divisor;
extern int32_t g_wmap_particle_arc_base;
extern int32_t g_wmap_particle_fall_range;
extern int32_t g_wmap_effect_camera_move_active;
extern int32_t g_wmap_effect_sprite_position_a;
extern int32_t g_wmap_effect_sprite_position_b;
extern int32_t g_wmap_effect_sprite_position_c;
extern int32_t g_wmap_scroll_remaining_x;
extern int32_t g_wmap_scroll_remaining_y;
extern int32_t g_wmap_special_land_event;
extern int32_t g_wmap_effect_fade_e;
extern int32_t g_wmap_effect_fade_a;
extern int32_t g_wmap_effect_fade_b;
extern int32_t g_wmap_effect_fade_c;
extern int32_t g_wmap_effect_fade_d;
extern int32_t g_wmap_overlay_fade_depth;
extern int32_t g_wmap_placement_overlay_hidden;
extern int32_t g_wmap_spirit_target_brightness;
extern int32_t g_wmap_land_image_cache_missed;
extern uint8_t g_wmap_actor_motions[256][20];
extern int32_t g_wmap_particle_intensity;
extern int32_t g_wmap_effect_fade_f;
extern int32_t g_wmap_effect_flash_fade_a;
extern int32_t g_wmap_effect_flash_fade_b;
extern SVECTOR g_wmap_effect_model_e_rotation;
extern SVECTOR g_wmap_effect_model_f_rotation;
extern SVECTOR g_wmap_effect_model_a_rotation;
extern SVECTOR g_wmap_effect_model_b_rotation;
extern int32_t g_wmap_effect_model_frame;
extern int32_t g_wmap_effect_wave_phase;
extern int32_t g_wmap_aux_effect_fade_c;
extern int32_t g_wmap_aux_effect_fade_a;
extern int32_t g_wmap_aux_effect_fade_b;
extern SVECTOR g_wmap_effect_model_g_rotation;
extern SVECTOR g_wmap_effect_model_h_rotation;

// Words of the image that the map's code keeps but does not read.
extern int32_t g_wmap_unused_tally;
extern int32_t g_wmap_unused_frame_word;
extern int32_t g_wmap_spirit_unused_phase;
extern int32_t g_wmap_view_unused_word;
