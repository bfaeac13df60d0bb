// The world map's objects that its unit's bindings fill from the image: those the map's parts declare in
// their headers and those of wmap_objects.h. The land effects' step tables are the effect generator's.
#include "game/src/overlays/wmap/wmap_objects.h"

#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_map_events.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"

// Declared by wmap_effect_backdrop.h.
int32_t g_wmap_mesh_transition_selection;
// No initialiser is given, so the language zeroes each object here before any code runs, and the
// bindings then put the image's values in. Because the declaring headers are included above, a
// definition whose type or array length differs from its extern stops the build.
int32_t g_wmap_mesh_transition_frames;
int32_t g_wmap_mesh_transition_direction;
int32_t g_wmap_mesh_previous_selection;

// Declared by wmap_effect_phases.h.
uint8_t *g_wmap_effect_model_pack_1;
// Only the pointers live here; the bytes they point to are stored elsewhere, and each pointer is
// null until something assigns it.
uint8_t *g_wmap_effect_model_pack_2;
uint8_t *g_wmap_effect_model_pack_3;
uint8_t *g_wmap_effect_model_pack_4;
uint8_t *g_wmap_effect_model_pack_5;
uint8_t *g_wmap_effect_model_pack_6;
uint8_t *g_wmap_effect_model_pack_7;
uint8_t *g_wmap_effect_model_pack_8;
uint8_t *g_wmap_effect_model_pack_9;

// Declared by wmap_effect_resources.h.
uint8_t *g_wmap_effect_empty_model_slot;
int32_t g_wmap_last_effect_resource_set;
// A plain byte array promises an alignment of one; alignas(8) makes the start fit for wider reads.
alignas(8) uint8_t g_wmap_effect_texture_buffer_0[33792];
alignas(8) uint8_t g_wmap_effect_texture_buffer_1[33792];
// Larger than the two before it by 6,144 bytes, so data that fits here may not fit in buffer 0 or
// 1.
alignas(8) uint8_t g_wmap_effect_texture_buffer_2[39936];

// Declared by wmap_land_layout.h.
uint16_t *g_wmap_land_scenes;
uint8_t *g_wmap_land_music_ids;
// The second index varies fastest: cell [2][3] is element 2 * 6 + 3 = 15 of 36. The cell effects
// below have the same 6 by 6 shape, so one pair of indices, each 0..5, is in range for both.
WmapCell g_wmap_cells[6][6];

// Declared by wmap_land_preview.h.
POLY_FT4 g_wmap_preview_saved_quads[4];
int32_t g_wmap_artifact_transfer_frame;
int32_t g_wmap_preview_travel_end;
int32_t g_wmap_preview_shape;
int32_t g_wmap_preview_x;
int32_t g_wmap_artifact_transfer_end;
int32_t g_wmap_preview_y;
int32_t g_wmap_selection_phase;
int32_t g_wmap_selected_artifact;
int32_t g_wmap_placement_preview_locked;
int32_t g_wmap_artifact_placement_active;
int32_t g_wmap_preview_draw_x;
int32_t g_wmap_preview_draw_y;
int32_t g_wmap_carousel_artifacts[kWmapCarouselSlots];
int32_t g_wmap_carousel_position;
int32_t g_wmap_preview_bob_frame;
int32_t g_wmap_preview_travel_frame;
int32_t g_wmap_artifact_placement_frame;
int32_t g_wmap_preview_artifact_visible;
int32_t g_wmap_preview_texture;

// Declared by wmap_land_selection.h.
int32_t g_wmap_carousel_mode;

// Declared by wmap_map_display.h.
WmapCacheEntry g_wmap_land_image_cache[17];
// 64 records against the image cache's 17, so an index into one is not a valid index into the
// other in general.
WmapLandDisplay g_wmap_land_display[64];
WmapEffectCell g_wmap_cell_effects[6][6];

// Declared by wmap_map_events.h.
int32_t g_wmap_land_event_11_pending;
int32_t g_wmap_land_event_21_pending;
int32_t g_wmap_land_event_09_pending;
int32_t g_wmap_land_event_13_pending;
int32_t g_wmap_land_event_16_pending;
int32_t g_wmap_land_event_12_pending;
int32_t g_wmap_land_event_15_pending;
int32_t g_wmap_land_event_24_pending;
int32_t g_wmap_land_event_27_pending;
int32_t g_wmap_land_event_10_active;
int32_t g_wmap_special_return_pending;
alignas(8) uint8_t g_wmap_pending_arrival_events[8];
int32_t g_wmap_special_travel_pending;

// Declared by wmap_sprite_render.h.
WmapSpriteActor g_wmap_sprite_actors[256];
// The actors, these animation slots and g_wmap_actor_motions all have 256 elements, so an index of
// 0..255 is in range for all three; a change of one length has to be made in the others too.
WmapAnimationSlot g_wmap_actor_animations[256];

// Declared by wmap_party_travel.h.
WmapTraveler g_wmap_travelers[4];

// Declared by wmap_sequence_runtime.h.
WmapSequenceCallback g_wmap_sequences[16];
// The element type is that of g_wmap_sequences, but the length is a constant of its own: a bound
// of 16 belongs only to the sequences.
WmapSequenceCallback g_wmap_callbacks[kWmapCallbackSlots];
int32_t g_wmap_sequence_count;
int32_t g_wmap_sequence_busy;
uint32_t g_wmap_land_focus_step;
int32_t g_wmap_land_focus_timer;

// Declared by wmap_main.h.
POLY_G4 g_wmap_backdrop_gradient;
// The 32,000-byte budget is counted in console sizes while this buffer fills in native ones, which
// are larger. 800 textured quads use up the budget at 40 bytes each, yet take 800 * 56 = 44,800
// bytes here. The alignment lets primitives be built in place from the first byte.
alignas(8) uint8_t g_wmap_packet_buffer_0[kWmapPacketBufferBytes];
alignas(8) uint8_t g_wmap_packet_buffer_1[kWmapPacketBufferBytes];
// In a frame's tiles, quads and rows are the same storage: rows[2][3] is quads[2 * 26 + 3], that
// is quads[55], so writing one changes the other.
WmapFrame g_wmap_frames[2];
// Null until set. The packet cursor lives in the frame, so this must point at one of the two
// frames before a primitive is allocated.
WmapFrame *g_wmap_current_frame;
// Counts console sizes, not the distance the cursor has moved: a sprite and a textured quad add 20
// + 40 = 60. The budget is per frame, so the count has to start again at 0 with each one.
int32_t g_wmap_packet_bytes;
int32_t g_wmap_pending_event_count;
uint32_t g_wmap_exit_panel_color;
int32_t g_wmap_cursor_column;
int32_t g_wmap_cursor_row;
int32_t g_wmap_input_locked;
int32_t g_wmap_frame_count;
// Zeroed storage already means a mode here: 0 is WMAP_EXIT_SCREEN_PANELS, not "none chosen".
int32_t g_wmap_exit_mode;
int32_t g_wmap_buttons_repeat;
// The sense is inverted, so zeroed storage means that the mesh is drawn.
int32_t g_wmap_transition_mesh_hidden;
int32_t g_wmap_buttons_held;
int32_t g_wmap_view_scroll_mode;
WmapView g_wmap_view;
// Zero is WMAP_FADE_HOLD; switching the fade off takes an explicit WMAP_FADE_DISABLED, 3.
int32_t g_wmap_screen_fade_mode;
int32_t g_wmap_exit_frame;
// The four targets are separate objects, not an array, so a pointer to one must not be stepped on
// to the next.
WmapColor3 g_wmap_backdrop_target_color_0;
WmapColor3 g_wmap_backdrop_target_color_1;
WmapColor3 g_wmap_backdrop_target_color_2;
WmapColor3 g_wmap_backdrop_target_color_3;
int32_t g_wmap_backdrop_target_level;
int32_t g_wmap_artifact_shadows_enabled;

// Declared by wmap_objects.h.
LINE_F2 g_wmap_preview_lines[16];
int32_t g_wmap_information_groups;
int32_t g_wmap_vehicle_phase;
int32_t g_wmap_map_button_mask;
int32_t g_wmap_land_image_load_count;
int32_t g_wmap_land_label_updates_enabled;
int32_t g_wmap_spirit_selection;
int32_t g_wmap_vehicle_screen_position;
int32_t g_wmap_view_scroll_enabled;
int32_t g_wmap_vehicle_flap_sound_enabled;
int32_t g_wmap_party_moving;
int32_t g_wmap_game_start_delay;
int32_t g_wmap_spirit_brightness;
// The extern in wmap_objects.h leaves the alignment out, which the language allows, so this
// definition alone guarantees it.
alignas(8) uint8_t g_wmap_land_image_pack[kWmapLandImagePackBytes];
int32_t g_wmap_focus_origin_x;
int32_t g_wmap_focus_origin_y;
int32_t g_wmap_scripted_travel_active;
int32_t g_wmap_status_panel_mode;
int32_t g_wmap_land_image_load_locked;
// Not const: it stays a zero vector only while no code writes through it, and a write would reach
// every user.
VECTOR g_wmap_zero_translation;
int32_t g_wmap_party_cell_dirty;
int32_t g_wmap_second_traveler_enabled;
int32_t g_wmap_party_visible;
int32_t g_wmap_hero_type;
int32_t g_wmap_third_traveler_enabled;
SPRT g_wmap_outgoing_day_name_sprite;
SPRT g_wmap_label_sprite;
SPRT g_wmap_outgoing_day_icon_sprite;
SPRT g_wmap_day_name_sprite;
SPRT g_wmap_day_icon_sprite;
SPRT g_wmap_outgoing_label_sprite;
int32_t g_wmap_projection_distance;
// The fourth byte is a command code, so copying all four bytes over a primitive's colour word
// replaces its command as well as its colour.
WmapColor g_wmap_tint;
int32_t g_wmap_tint_blending;
int32_t g_wmap_auxiliary_label_mode;
int32_t g_wmap_tint_speed;
int32_t g_wmap_travel_day;
int32_t g_wmap_auxiliary_label_draw_mode;
int32_t g_wmap_entry_fade_level;
int32_t g_wmap_map_shadow_level;
MATRIX g_wmap_effect_camera_matrix;
VECTOR g_wmap_effect_camera_translation_target;
// A borrowed view of parameters stored elsewhere; null until assigned, and it carries no length.
int32_t *g_wmap_effect_params;
VECTOR g_wmap_effect_model_c_position;
VECTOR g_wmap_effect_model_d_position;
VECTOR g_wmap_effect_model_g_position;
VECTOR g_wmap_effect_camera_translation_step;
VECTOR g_wmap_effect_camera_translation_offset;
VECTOR g_wmap_camera_translation;
VECTOR g_wmap_effect_model_b_position;
WmapMotion *g_wmap_land_effect_01_ring_motions;
VECTOR g_wmap_effect_model_a_position;
VECTOR g_wmap_effect_model_h_position;
int32_t g_wmap_falling_spawn_timers[4];
int32_t g_wmap_overlay_fade_level;
int32_t g_wmap_models_use_effect_camera;
int32_t g_wmap_land_display_limit;
int32_t g_wmap_falling_spawn_counts[4];
// SVECTOR components have 16 bits where the translations' VECTOR components have 32, so a rotation
// worked out in 32 bits must fit in -32768..32767 before it is stored.
SVECTOR g_wmap_effect_camera_rotation_target;
// The same type as g_wmap_view, so one assignment saves or restores the origin and the projection
// scale together.
WmapView g_wmap_saved_view;
int32_t g_wmap_vehicle_cell_x;
int32_t g_wmap_vehicle_cell_y;
int32_t g_wmap_focus_screen_position;
int32_t g_wmap_overlay_fade_target;
int32_t g_wmap_focus_cell_x;
int32_t g_wmap_focus_cell_y;
SVECTOR g_wmap_effect_camera_rotation_step;
int32_t g_wmap_particle_velocity_min;
int32_t g_wmap_particle_velocity_range;
int32_t g_wmap_particle_lifetime_min;
int32_t g_wmap_particle_lifetime_range;
int32_t g_wmap_particle_spawn_interval;
SVECTOR g_wmap_zero_rotation;
int32_t g_wmap_particle_radial_step;
int32_t g_wmap_particle_first_motion;
int32_t g_wmap_particle_texture_index;
int32_t g_wmap_particle_sequence;
SVECTOR g_wmap_camera_rotation;
int32_t g_wmap_particle_radius;
int32_t g_wmap_view_mode;
SVECTOR g_wmap_effect_camera_rotation_offset;
int32_t g_wmap_forced_animated_land_id;
int32_t g_wmap_particle_shade;
int32_t g_wmap_event_active;
SVECTOR g_wmap_effect_model_c_rotation;
SVECTOR g_wmap_effect_model_d_rotation;
int32_t g_wmap_auxiliary_labels_hidden;
int32_t g_wmap_particle_arc_apex_lifetime;
int32_t g_wmap_particle_arc_peak;
// Starts at zero like its neighbours; integer division by zero is undefined, so it needs a value
// before anything divides by it.
int32_t g_wmap_particle_arc_divisor;
int32_t g_wmap_particle_arc_base;
int32_t g_wmap_particle_fall_range;
int32_t g_wmap_effect_camera_move_active;
int32_t g_wmap_effect_sprite_position_a;
int32_t g_wmap_effect_sprite_position_b;
int32_t g_wmap_effect_sprite_position_c;
int32_t g_wmap_scroll_remaining_x;
int32_t g_wmap_scroll_remaining_y;
int32_t g_wmap_special_land_event;
int32_t g_wmap_effect_fade_e;
int32_t g_wmap_effect_fade_a;
int32_t g_wmap_effect_fade_b;
int32_t g_wmap_effect_fade_c;
int32_t g_wmap_effect_fade_d;
int32_t g_wmap_overlay_fade_depth;
int32_t g_wmap_placement_overlay_hidden;
int32_t g_wmap_spirit_target_brightness;
int32_t g_wmap_land_image_cache_missed;
// Raw records of 20 bytes: record 3 starts at byte 60. The alignment of 8 holds for the array's
// start, but odd records fall on multiples of 4 only, so nothing in a record may rely on more than
// 4.
alignas(8) uint8_t g_wmap_actor_motions[256][20];
int32_t g_wmap_particle_intensity;
int32_t g_wmap_effect_fade_f;
int32_t g_wmap_effect_flash_fade_a;
int32_t g_wmap_effect_flash_fade_b;
// Models e and f have a rotation but no position object here, unlike a to d, g and h.
SVECTOR g_wmap_effect_model_e_rotation;
SVECTOR g_wmap_effect_model_f_rotation;
SVECTOR g_wmap_effect_model_a_rotation;
SVECTOR g_wmap_effect_model_b_rotation;
int32_t g_wmap_effect_model_frame;
int32_t g_wmap_effect_wave_phase;
int32_t g_wmap_aux_effect_fade_c;
int32_t g_wmap_aux_effect_fade_a;
int32_t g_wmap_aux_effect_fade_b;
SVECTOR g_wmap_effect_model_g_rotation;
SVECTOR g_wmap_effect_model_h_rotation;
int32_t g_wmap_unused_tally;
int32_t g_wmap_unused_frame_word;
int32_t g_wmap_spirit_unused_phase;
int32_t g_wmap_view_unused_word;
