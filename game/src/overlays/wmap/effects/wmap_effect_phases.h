#pragma once
// The phase kinds the land effects share. A kind KIND is the pair wmap_fx_phase_KIND_setup (the phase's
// first frame, before its first drawing) and wmap_fx_phase_KIND_draw (every frame of the phase, the setup
// frame included); the generated members declare and name them, a data file's phase line gives the
// parameters below in order, and the engine counts the frames around them.
//
// A parameter that names one of the shared effect globals is a small index into one of these tables:
//   fade      0-5 g_wmap_effect_fade_a .. _f, 6-7 g_wmap_effect_flash_fade_a, _b, 8-10 g_wmap_aux_effect_fade_a
//             .. _c, 11 g_wmap_effect_wave_phase
//   rotation  0-7 g_wmap_effect_model_a_rotation .. _h_rotation, 8-9 g_wmap_land_effect_31_sequence_5_rotation
//             and _sequence_11_rotation
//   position  0-7 g_wmap_effect_model_a_position .. _h_position (models e and f have none)
//   table     0 g_wmap_load_buffer, 1-9 the pack that g_wmap_effect_model_pack_1 .. _9 addresses
//   bank      0-5 g_wmap_animation_bank_0 .. _5 (bank k lies k × 8,192 bytes into the animation area)
//   setting   0 velocity_min, 1 velocity_range, 2 lifetime_min, 3 lifetime_range, 4 spawn_interval,
//             5 radial_step, 6 first_motion, 7 texture_index, 8 sequence, 9 radius, 10 arc_apex_lifetime,
//             11 arc_peak, 12 arc_divisor, 13 arc_base, 14 fall_range (the g_wmap_particle_ settings)
//   field     0-9 the fields of a WmapParticleConfig from velocity_min to radius, numbered as the settings
//   at        0 g_wmap_focus_screen_position, 1-9 g_wmap_effect_sprite_position_a .. _i (screen positions)
//   frames    0 g_wmap_land_effect_27_model_frames (a table of model images)
// An index outside its table is reported once a phase and that part of the phase is left out.
//
// The kinds and their parameters (ACTOR, SLOT and motion numbers index the 256-record pools; a range
// beyond a pool is cut to it):
//
//   focus_sprite       ACTOR BANK SEQUENCE TARGET SHADE STEP TEXTURE OT [GAIN AT DX DY [X_RANGE Y_RANGE]]
//     sets up the actor with the bank (STEP kWmapFxKeep leaves its shade step as it was) and draws it on
//     the focused cell, or at screen position AT, every frame; GAIN is added to its shade after each
//     drawing. With DX, DY the setup first puts AT at the focused cell moved by DX, DY, and with the ranges
//     by (rand × X_RANGE) >> 15 and (rand × Y_RANGE) >> 15 more, x drawn first.
//   focus_sprite_fade  ACTOR TARGET STEP TEXTURE OT [GAIN AT]
//     a later phase of the same sprite: a new target shade (and step, unless kWmapFxKeep), drawn the same.
//   focus_sprite_sequence  ACTOR SEQUENCE TEXTURE OT [GAIN AT]
//     a later phase of the same sprite playing another sequence, which does not restart its animation.
//   flash_model        TABLE ROTATION FADE OT TPAGE CLUT BLEND FADE_STEP FADE_LIMIT FLAGS START [X_OFFSET Y_OFFSET]
//     the rotation from zero and the fade from START; each frame model 0 of the table drawn with the fade
//     as its colour scale (at the screen offsets), then the fade moved by FADE_STEP towards FADE_LIMIT,
//     never past it.
//   turning_model      TABLE ROTATION FADE OT TPAGE CLUT BLEND FADE_STEP FADE_LIMIT FLAGS X_OFFSET
//                      Y_OFFSET TURN [START_FADE START_DEPTH]
//     as flash_model, drawn with the offsets and a depth divisor of g_wmap_particle_velocity_min / 16,
//     which falls by 128 a frame down to 16 (with kWmapFxOwnDepth: depths as the model has them, and no
//     counter); the rotation's z turns by TURN after each drawing. With the start values the setup zeroes
//     the rotation and starts the fade and that depth counter.
//   spinning_models    TABLE_A ROTATION_A TURN_A TABLE_B ROTATION_B TURN_B FADE OT TPAGE CLUT BLEND FADE_STEP
//                      FADE_LIMIT FLAGS WAVE_A WAVE_B [START_FADE]
//     one model, or two (TABLE_B not -1), drawn through the map camera at the camera translation with the
//     fade as their colour scale, each rotation turning by its TURN after its drawing; the fade moves after
//     both (kWmapFxDrawAtZero: drawn at fade 0 too). With kWmapFxWaveFrames model A's image is
//     (g_wmap_cosine_wave[g_wmap_effect_wave_phase] + 128) >> 5 and model B's the same at g_wmap_effect_fade_e,
//     and after the drawing the two phases grow by WAVE_A and WAVE_B, AND 255; otherwise both draw image 0.
//     With START_FADE the setup zeroes the rotations (and the wave phases) and starts the fade.
//   hovering_model     TABLE POSITION ROTATION TURN FADE OT TPAGE CLUT BLEND FADE_STEP FADE_LIMIT FLAGS DESCENT
//                      FLOOR [START_FADE START_DEPTH]
//     a model at its own position: each frame the position's z falls by DESCENT, not below FLOOR, and the
//     model is drawn through the map camera, then its fade moves and its rotation turns by TURN (at fade 0
//     neither, unless kWmapFxDrawAtZero). With the start values the setup puts the rotation at
//     g_wmap_zero_rotation, the position at the camera translation with z START_DEPTH and the fade at
//     START_FADE.
//   focus_sprite_pair  FIRST SECOND BANK SEQUENCE SECOND_SEQUENCE TARGET SHADE SHADE_STEP DX DY TEXTURE OT
//     sets up actor FIRST with the bank and makes actor SECOND a whole copy of it playing SECOND_SEQUENCE;
//     both are drawn each frame on the focused cell moved by DX, DY (x kept to its 16 bits).
//   orbit_ring         FIRST COUNT TEXTURE OT BANK SEQUENCE TARGET SHADE SHADE_STEP RADIUS_SCALE Z_STEP Z_DIVISOR
//                      SPEED_MIN SPEED_RANGE
//     COUNT sprites circling the transformation in force: sprite k gets a random angle (AND 4095), z
//     Z_STEP × k / Z_DIVISOR, radius RADIUS_SCALE × rcos(2048 - 1024 × k / COUNT) and a random speed of
//     SPEED_MIN + rand(SPEED_RANGE) in its velocity, drawn for the random values in that order. Each frame
//     each is drawn at its polar point (ordering entry OT, or 0 while its angle is 0) and turns by its speed.
//   orbit_ring_fade    FIRST COUNT TEXTURE OT TARGET SHADE_STEP
//     a later phase of the ring: a new target shade and step for its sprites, drawn the same.
//   spiral_start       FIRST END FRAME Z_STEP DEPTH INTENSITY BANK SEQUENCE TARGET SHADE SHADE_STEP ANGLE
//                      ANGLE_SPREAD VELOCITY RADIUS LIFETIME Z TURN
//     sets g_wmap_particle_intensity and sets up the records FIRST..END-1 live, record k at the 16-bit angle
//     ANGLE + ANGLE_SPREAD × k, turning by TURN a frame; each frame wmap_update_spiral_particles moves and
//     draws them (FRAME is the texture entry).
//   spiral_fade        FIRST END FRAME Z_STEP DEPTH TARGET SHADE_STEP
//     a later phase of the spiral: a new target shade and step for its sprites, drawn the same.
//   trails_start       FIRST COUNT EXPIRE ELEMENT SPAWN_INTERVAL NEXT_SLOT SPAWN_TIMER INITIAL_ANGLE RADIAL_STEP
//                      ANGLE_STEP SHADE_STEP TARGET_SHADE DEPTH TEXTURE BANK SEQUENCE HEAD_TARGET HEAD_SHADE
//                      HEAD_SHADE_STEP RADIUS ANGLE_SPREAD
//     writes the WmapTrailConfig at element ELEMENT of the g_wmap_effect_params block, frees the COUNT
//     motions from FIRST and sets up a live head every 15 records, at RADIUS and the configuration's initial
//     angle, which grows by ANGLE_SPREAD a head; each frame wmap_update_particle_trails (EXPIRE is its
//     expire_by_shade) moves the heads and draws them and their copies.
//   trails_stop        FIRST COUNT EXPIRE ELEMENT HEAD_TARGET HEAD_SHADE_STEP
//     a later phase of the trails: the configuration copies no more and its heads stand still (spawn interval
//     -1, radial and angle steps 0), the heads fade to HEAD_TARGET by HEAD_SHADE_STEP; drawn the same.
//   spiral_copies_start  HEAD LAST BANK SEQUENCE TARGET SHADE SHADE_STEP RADIUS_STEP ANGLE_STEP COPY_EVERY TEXTURE
//                      OT AT
//     a point at record HEAD spiralling outward from the centre (its radius grows by RADIUS_STEP and its angle
//     by ANGLE_STEP a frame), kept in screen position AT and in its motion's last word. Every COPY_EVERY
//     frames its record becomes a copy in the next of HEAD + 1 .. LAST, and copying stops past LAST; every
//     copy but the newest is drawn where it was made. g_wmap_particle_velocity_min and _velocity_range are
//     borrowed as the copy count and the countdown to the next copy. The head itself is not drawn.
//   spiral_copies      HEAD LAST TEXTURE OT [TARGET SHADE_STEP]
//     a later phase: the copies drawn the same, each given TARGET and SHADE_STEP first when they are listed.
//   bouncing_start     FIRST END OFFSET FRAME DEPTH BANK SEQUENCES TARGET SHADE SHADE_STEP X_RANGE X_MIN Y_RANGE
//                      Y_MIN Z_RANGE Z_MIN SPEED_SHIFT SPEED_MIN LOW_X LOW_Y LOW_Z HIGH_X HIGH_Y HIGH_Z
//     sprites FIRST..END-1 bouncing about a box, their points an array of END + 1 WmapMovingPoint at byte
//     OFFSET of g_wmap_load_buffer (the box last: its low corner in `position`, its high one in `velocity`).
//     Each point, in order, gets a random position (x X_MIN + rand(X_RANGE), then y and z alike) and velocity
//     ((r >> SPEED_SHIFT) + SPEED_MIN for x, y and z), and its actor, set up with the bank, plays sequence
//     rand(SEQUENCES); the pad words are left as they are. Each frame wmap_update_bouncing_particles.
//   bouncing_fade      FIRST END OFFSET FRAME DEPTH TARGET SHADE_STEP
//     a later phase: a new target shade and step for its sprites, drawn the same.
//   model_stack        FADE OT TPAGE CLUT BLEND FADE_STEP FADE_LIMIT FRAMES CYCLE COUNTER START_FADE
//                      START_ROTATION [TABLE ROTATION Y_OFFSET TURN]...
//     models drawn one above the other through the map camera at the camera translation, each at its
//     Y_OFFSET, all with one image and the fade as their colour scale; after the drawing each listed rotation
//     turns by its TURN, the fade moves and the image steps on. The image counter is setting COUNTER: it
//     counts 0 .. CYCLE - 1 and over again, and the image is frame table FRAMES at the counter (the counter
//     itself with FRAMES -1). START_FADE other than kWmapFxKeep starts the fade there, the rotation
//     START_ROTATION at zero and the counter at 0.
//   fan                FIRST COUNT SPACING ELEMENT BANK SEQUENCE SEQUENCE_RANDOM TARGET SHADE SHADE_STEP ANGLE
//                      ANGLE_SPREAD LIFETIME RADIUS_STEP TURN APEX ARC_PEAK ARC_DIVISOR PEAK INITIAL STEP MODE
//                      TEXTURE SYSTEM_SEQUENCE
//     a fan of leaders every SPACING records of the COUNT from FIRST, flying out on the particle system
//     (mode MODE) and leaving fading copies in the SPACING - 1 records after each. The system runs on the
//     particle settings (ELEMENT -1) or the configuration at element ELEMENT: its first motion FIRST,
//     TEXTURE, SYSTEM_SEQUENCE and no spawning; its lifetime_min holds the leaders' angle while they are set
//     up, and its radius is the copy counter. Leader k is set up with the bank and sequence SEQUENCE +
//     rand % SEQUENCE_RANDOM (when that is not 0) and starts live at ANGLE + ANGLE_SPREAD × k with
//     LIFETIME. The arc values become APEX, ARC_PEAK and ARC_DIVISOR. Each frame, after the system, each
//     leader's lifetime falls by 1 while above 0, its radius grows by RADIUS_STEP and its angle by TURN,
//     and on even frame counts each leader is copied whole into the record after it that the counter
//     names, fading to 0, and the counter steps on.
//   flat_burst_start   FIRST END FRAME DEPTH VELOCITY_BASE VELOCITY_DIVISOR LIFETIME_BASE SEQUENCE GROW_MASK
//                      BANK SHADE
//     sets g_wmap_particle_intensity to 0 and g_wmap_particle_shade to SHADE, frees the records FIRST..END-1
//     and gives their slots the bank; each frame the intensity grows by 1 when the frame count has every
//     bit of GROW_MASK set, then wmap_update_flat_radial_burst spreads the records.
//   flat_burst_fade    FIRST END FRAME DEPTH VELOCITY_BASE VELOCITY_DIVISOR LIFETIME_BASE SEQUENCE FALL_MASK
//                      SHADE_STEP
//     the burst dying down: each frame g_wmap_particle_shade falls by SHADE_STEP and, when the frame count
//     has no bit of FALL_MASK set, the intensity by 1, neither below 0; then the same burst.
//   particles          ACTORS COUNT PEAK INITIAL STEP MODE FADE [FLAGS FADE_STEP FADE_LIMIT]
//     the particle system on the particle settings: COUNT particles from actor and slot ACTORS, motion mode
//     MODE (0 is the default form); the initial shade is INITIAL, or fade FADE's value when FADE is not -1,
//     and so is the peak shade when PEAK is kWmapFxFromFade. With kWmapFxNoneAtZero a frame on which the fade
//     is 0 runs no system. After a system has run, the fade moves by FADE_STEP towards FADE_LIMIT.
//   particles_stop     ACTORS COUNT PEAK INITIAL STEP MODE FADE [FLAGS FADE_STEP FADE_LIMIT]
//     first stops the settings spawning (g_wmap_particle_spawn_interval -1).
//   particles_start_fading  ACTORS COUNT PEAK INITIAL STEP MODE FADE INTENSITY BANK FLAGS FADE_STEP FADE_LIMIT
//                      [SETTING VALUE]...
//     the start of particles_start, drawn and faded as particles with FLAGS, FADE_STEP and FADE_LIMIT.
//   particles_start    ACTORS COUNT PEAK INITIAL STEP MODE FADE INTENSITY BANK [SETTING VALUE]...
//     first sets g_wmap_particle_intensity, the settings, fade FADE := INITIAL, clears the COUNT motions
//     from the first_motion setting and gives the COUNT slots from ACTORS the bank.
//   particles_spread_start  ACTORS COUNT PEAK INITIAL STEP MODE FADE INTENSITY BANK SEQUENCE TARGET SHADE
//                      SHADE_STEP LIFETIME Z RADIUS ANGLE ANGLE_SPREAD [SETTING VALUE]...
//     as particles_start, but the particles start live: each actor set up with the bank, and motion k from
//     the first_motion setting live for LIFETIME frames at Z and RADIUS, still, at the 16-bit angle ANGLE +
//     ANGLE_SPREAD × k (kWmapFxRandom: a random angle AND 4095 each, drawn in order).
//   particles_fade     ACTORS COUNT PEAK INITIAL STEP MODE FADE TARGET SHADE_STEP
//     first gives the COUNT actors a new target shade and step.
//   block_particles    ACTORS COUNT PEAK INITIAL STEP MODE ELEMENT
//     the particle system on the configuration that starts at element ELEMENT of the g_wmap_effect_params
//     block (a WmapParticleConfig), as it stands.
//   block_particles_start  ACTORS COUNT PEAK INITIAL STEP MODE ELEMENT INTENSITY BANK VELOCITY_MIN
//                      VELOCITY_RANGE LIFETIME_MIN LIFETIME_RANGE SPAWN_INTERVAL RADIAL_STEP FIRST_MOTION
//                      TEXTURE SEQUENCE RADIUS
//     first writes the configuration, sets g_wmap_particle_intensity (unless INTENSITY is kWmapFxKeep),
//     clears its COUNT motions and gives the COUNT slots from ACTORS the bank.
//   block_particles_spread_start  (as block_particles_start) SEQUENCE TARGET SHADE SHADE_STEP LIFETIME Z RADIUS
//                      ANGLE ANGLE_SPREAD
//     as block_particles_start, but the particles start live as particles_spread_start's do.
//   block_particles_write  ACTORS COUNT PEAK INITIAL STEP MODE ELEMENT INTENSITY BANK [FIELD VALUE]...
//     as block_particles_start, but writes only the fields named: the others keep what the block holds.
//   block_particles_stop   ACTORS COUNT PEAK INITIAL STEP MODE ELEMENT
//     first stops the configuration spawning (spawn interval -1).
//   radial_burst_start ACTORS FIRST END FADE VELOCITY_MIN VELOCITY_RANGE LIFETIME_MIN LIFETIME_RANGE INITIAL_Z
//                      FRAME SPAWN_INTERVAL INTENSITY BANK START_FADE
//     sets g_wmap_particle_intensity and the fade to START_FADE, frees motions FIRST..END-1 and gives the bank
//     to their slots counted from ACTORS (slot ACTORS + i goes with motion i); each frame
//     wmap_update_radial_burst on the actors and slots from ACTORS with the fade as its scale.
//   radial_burst       ACTORS FIRST END FADE VELOCITY_MIN VELOCITY_RANGE LIFETIME_MIN LIFETIME_RANGE INITIAL_Z
//                      FRAME SPAWN_INTERVAL [FADE_STEP FADE_LIMIT]
//     a later phase of the burst, its fade moved by FADE_STEP towards FADE_LIMIT after each frame.
//   falling            FIRST END SPAWN_INTERVAL SCALE_OVERRIDE VELOCITY_MIN VELOCITY_RANGE INITIAL_Z FRAME
//                      X_MIN X_RANGE Y_MIN Y_RANGE FADE_Z INITIAL_SCALE_TARGET INITIAL_SCALE SCALE_STEP GROUP
//     wmap_update_falling_particles with these arguments.
//   falling_start      (as falling) BANK SEQUENCE SPAWN_TIMER [SPAWN_COUNT SEQUENCE_RANDOM SEQUENCE_ALTERNATE]
//     first clears the records FIRST..END-1 and readies their actors with the bank and sprite sequence,
//     and lets the group spawn SPAWN_COUNT (1 when not given), its timer at SPAWN_TIMER. Actor i's sequence
//     is SEQUENCE, plus rand % SEQUENCE_RANDOM (a fresh value each, in order) and i % SEQUENCE_ALTERNATE
//     where those are not 0.
//   falling_stop       (as falling)
//     first stops the group spawning; the particles in flight go on.
//   cycling_model      TABLE FLAGS ROTATION FADE OT TPAGE CLUT BLEND X_OFFSET Y_OFFSET COUNTER COUNTER_STEP MASK
//                      TURN FADE_STEP FADE_LIMIT [START_FADE]
//     a model drawn every frame (at fade 0 too) with its depths as they are, after its transformation: the
//     effect camera (kWmapFxEffectCamera), the map camera at the camera translation (kWmapFxMapCamera) or the
//     rotation alone. Its image is (setting COUNTER / 16) AND MASK, the quotient truncated (image 0 with
//     COUNTER -1); after the drawing the rotation's z turns by TURN (ROTATION -1: none), the counter moves by
//     COUNTER_STEP and the fade by FADE_STEP towards FADE_LIMIT. With kWmapFxSettingFade FADE names a particle
//     setting; with kWmapFxSaveMatrix the transformation in force is pushed before and popped after it.
//     START_FADE starts the fade there and the counter and rotation at zero.
//   box_cloud          ELEMENT ROTATION TURN [FREE BANK COUNT FIRST X_MIN X_RANGE Y_MIN Y_RANGE Z_MIN Z_RANGE
//                      TARGET SHADE SHADE_STEP DEPTH TEXTURE SEQUENCE]
//     wmap_update_box_particles on the WmapBoxParticleConfig at element ELEMENT, made with the effect model
//     transform of the camera translation and rotation ROTATION, which then turns by TURN (ROTATION -1: the
//     transformation in force). With the whole list the setup writes the configuration, frees the motions
//     FIRST.. when FREE is not 0, gives their slots the bank and starts the rotation at zero.
//   box_cloud_fade     ELEMENT ROTATION TURN FIRST COUNT TARGET SHADE_STEP
//     a later phase of the cloud: a new target shade and step for its COUNT actors from FIRST, drawn the same.
//   spiral_trail       FIRST END SPACING BANK SEQUENCE TARGET SHADE SHADE_STEP RADIUS RADIUS_STEP ANGLE_STEP
//                      COPY_EVERY COPY_TARGET COPY_STEP TEXTURE OT RETIRE LIFETIME_MIN
//     heads every SPACING records from FIRST, spiralling inwards, each leaving a frozen copy of itself in
//     one of the SPACING - 1 records after it every COPY_EVERY frames; a record is retired once its shade
//     is RETIRE or less. g_wmap_particle_velocity_min and _velocity_range are borrowed as the copy offset
//     and countdown; g_wmap_particle_lifetime_min := LIFETIME_MIN.
//   shake              AMPLITUDE START STEP LIMIT
//     the land grid shaking: each frame x and y of the effect camera's rotation and translation offsets get
//     (r × A / 16) >> 15 each, a fresh random r each in that order, A being setting AMPLITUDE (START other
//     than kWmapFxKeep starts it there). Then A grows by STEP while it is below LIMIT, or with a negative
//     STEP falls by it, and once it is below 0 both offsets are cleared and the phase ends.
//   shake_stop         (none)
//     the setup clears both offsets' x and y (an end line's work).

#include <cstdint>

struct WmapFxPhase;

// The model packs the effects' loaders point into their resources (tables 1-9).
extern uint8_t *g_wmap_effect_model_pack_1, *g_wmap_effect_model_pack_2, *g_wmap_effect_model_pack_3;
extern uint8_t *g_wmap_effect_model_pack_4, *g_wmap_effect_model_pack_5, *g_wmap_effect_model_pack_6;
extern uint8_t *g_wmap_effect_model_pack_7, *g_wmap_effect_model_pack_8, *g_wmap_effect_model_pack_9;

// A shade step that the setup leaves as it was.
inline constexpr int32_t kWmapFxKeep = 65536;
// A particle system's peak shade that follows its fade, as its initial shade does.
inline constexpr int32_t kWmapFxFromFade = 65537;
// An angle spread that gives each particle a random angle.
inline constexpr int32_t kWmapFxRandom = 65538;

// A model kind's FLAGS.
inline constexpr int32_t kWmapFxFadeFirst = 1;     // the fade moves before the drawing, not after it
inline constexpr int32_t kWmapFxDrawAtZero = 2;    // drawn (and turned) at fade 0 too; otherwise skipped
inline constexpr int32_t kWmapFxNoMatrixSave = 4;  // the transformation is not pushed and popped around it
inline constexpr int32_t kWmapFxMapCamera = 8;     // through the map camera at the camera translation,
                                                   // otherwise the rotation alone at zero translation
inline constexpr int32_t kWmapFxWaveFrames = 16;   // spinning models: images from the cosine wave
inline constexpr int32_t kWmapFxOwnDepth = 64;     // turning model: drawn at its own depths, no depth counter
// A settings particle kind's FLAGS.
inline constexpr int32_t kWmapFxNoneAtZero = 32;     // a frame on which the fade is 0 runs no system
inline constexpr int32_t kWmapFxNoneBelowOne = 128;  // one on which it is below 1 runs none, and the fade
                                                     // moves all the same
// A cycling model's FLAGS (with kWmapFxMapCamera).
inline constexpr int32_t kWmapFxEffectCamera = 256;  // through the effect camera
inline constexpr int32_t kWmapFxSettingFade = 512;   // its FADE is a particle setting
inline constexpr int32_t kWmapFxSaveMatrix = 1024;   // the transformation is pushed and popped around it

// Screen position `index` of the `at` table, or null.
int32_t *wmap_fx_screen_position(int32_t index);

// For the members' own kinds: the shared tables and records, read as the shared kinds read them.
struct SVECTOR;
struct VECTOR;
// Parameter `i` of the phase; 0 where its data line ends before it.
int32_t wmap_fx_param(const WmapFxPhase &phase, uint32_t i);
// Entry `index` of the tables above (bank 0-5, fade, rotation, position, model table), or null outside it.
uint8_t *wmap_fx_bank(int32_t index);
int32_t *wmap_fx_fade(int32_t index);
SVECTOR *wmap_fx_rotation(int32_t index);
VECTOR *wmap_fx_position(int32_t index);
void *wmap_fx_model_table(int32_t index);
// The words of the parameter block from word `element` on, when `words` of them lie in the block; else null.
int32_t *wmap_fx_block_words(int32_t element, int32_t words);
// The particle setting of that index (the setting table above), or null outside it.
int32_t *wmap_fx_setting(int32_t index);
// A fade moved by `step` towards `limit`, never past it (a step of 0 or more goes no higher than the limit).
int32_t wmap_fx_moved(int32_t value, int32_t step, int32_t limit);
// The focused cell's screen position moved by dx, dy: x and y each kept to their 16 bits.
int32_t wmap_fx_focus_moved(int32_t dx, int32_t dy);
// Sprite actor i set up with the bank (`step` kWmapFxKeep leaves its shade step), and one frame of it:
// its animation stepped and its sprite drawn. An index outside the pools does nothing.
void wmap_fx_set_up_actor(int32_t i, uint8_t *bank, int32_t sequence, int32_t target, int32_t shade, int32_t step);
void wmap_fx_draw_actor(int32_t i, int32_t screen_position, int32_t texture, int32_t ot);

#define WMAP_FX_KIND(kind)                                   \
    void wmap_fx_phase_##kind##_setup(const WmapFxPhase &phase); \
    void wmap_fx_phase_##kind##_draw(const WmapFxPhase &phase);
WMAP_FX_KIND(focus_sprite)
WMAP_FX_KIND(focus_sprite_fade)
WMAP_FX_KIND(focus_sprite_sequence)
WMAP_FX_KIND(flash_model)
WMAP_FX_KIND(turning_model)
WMAP_FX_KIND(spinning_models)
WMAP_FX_KIND(hovering_model)
WMAP_FX_KIND(focus_sprite_pair)
WMAP_FX_KIND(orbit_ring)
WMAP_FX_KIND(orbit_ring_fade)
WMAP_FX_KIND(spiral_start)
WMAP_FX_KIND(spiral_fade)
WMAP_FX_KIND(trails_start)
WMAP_FX_KIND(trails_stop)
WMAP_FX_KIND(spiral_copies_start)
WMAP_FX_KIND(spiral_copies)
WMAP_FX_KIND(bouncing_start)
WMAP_FX_KIND(bouncing_fade)
WMAP_FX_KIND(model_stack)
WMAP_FX_KIND(fan)
WMAP_FX_KIND(flat_burst_start)
WMAP_FX_KIND(flat_burst_fade)
WMAP_FX_KIND(particles)
WMAP_FX_KIND(particles_stop)
WMAP_FX_KIND(particles_start)
WMAP_FX_KIND(particles_start_fading)
WMAP_FX_KIND(particles_spread_start)
WMAP_FX_KIND(particles_fade)
WMAP_FX_KIND(block_particles)
WMAP_FX_KIND(block_particles_start)
WMAP_FX_KIND(block_particles_spread_start)
WMAP_FX_KIND(block_particles_write)
WMAP_FX_KIND(block_particles_stop)
WMAP_FX_KIND(radial_burst_start)
WMAP_FX_KIND(radial_burst)
WMAP_FX_KIND(falling)
WMAP_FX_KIND(falling_start)
WMAP_FX_KIND(falling_stop)
WMAP_FX_KIND(spiral_trail)
WMAP_FX_KIND(cycling_model)
WMAP_FX_KIND(box_cloud)
WMAP_FX_KIND(box_cloud_fade)
WMAP_FX_KIND(shake)
WMAP_FX_KIND(shake_stop)
#undef WMAP_FX_KIND
