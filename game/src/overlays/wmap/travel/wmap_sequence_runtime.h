#pragma once
// The world map's step machines: a step is a function without arguments or result, and a step table's
// entries come from the overlay image. A sequence or callback slot holds a run function: called with 1 to
// reset or install and with 0 once a frame, it returns non-zero to keep running and 0 when it is done.

#include <cstddef>
#include <cstdint>

using WmapSequenceStep = void (*)();
using WmapSequenceCallback = int32_t (*)(int32_t);

inline constexpr int32_t kWmapSequenceSlots = 14;
inline constexpr int32_t kWmapCallbackSlots = 8;

// The sequence slots (14 used of the 16 the image declares) and the callback slots.
extern int32_t g_wmap_sequence_active[16];
extern WmapSequenceCallback g_wmap_sequences[16];
extern int32_t g_wmap_callback_active[kWmapCallbackSlots];
extern WmapSequenceCallback g_wmap_callbacks[kWmapCallbackSlots];
// The running sequences, and the flag a sequence holds while its owner must wait.
extern int32_t g_wmap_sequence_count;
extern int32_t g_wmap_sequence_busy;

// Puts the sequence into the first free slot and calls it with 1; false, with one line a visit, when all
// 14 are taken.
bool wmap_start_sequence(WmapSequenceCallback sequence);
void wmap_update_sequences();
// Installs the callback in the first free slot; its install call's result is its active flag. A full
// table ignores the install.
void wmap_install_callback(WmapSequenceCallback callback);
void wmap_update_callbacks();
// Clears every slot and numbers the sprite actors and animation slots; leaves the sequence count.
void wmap_init_sequences();
// Starts a new visit's line for dropped starts.
void wmap_reset_dropped_starts();

struct CVECTOR;

// The colour with r, g and b scaled by scale / 128 (each kept to 8 bits, cd as it was) as one word, r in
// the low byte; scale -1 leaves it unchanged.
int32_t wmap_scale_color(CVECTOR color, int32_t scale);
// The first cell showing land `value`, rows (second index) in the outer order; 1 with the first index in
// `row_out` and the second in `column_out`, else 0 and nothing written.
int32_t wmap_find_land_cell(int32_t value, int32_t *row_out, int32_t *column_out);

// --- Step machines.

// One call of a step machine's run function over its step table: reset puts the counter and timer at 1;
// a frame call runs the step at the counter, or finishes (0) once the counter is past the table. A step
// the image left unbound finishes the machine with one line.
int32_t wmap_run_step_machine(int32_t reset, const WmapSequenceStep *steps, uint32_t count, uint32_t *step,
                              int32_t *timer, const char *machine);
// A wait step: counts the timer down and advances on the frame where it was 1.
void wmap_wait_step(uint32_t *step, int32_t *timer);

// A machine's counter and timer, for steps whose work several machines share.
struct WmapStepMachine {
    uint32_t *step;
    int32_t *timer;

    // The reset step's work: counter and timer at 1.
    void restart() const {
        *step = 1;
        *timer = 1;
    }
    void advance(uint32_t by = 1) const { *step += by; }
    void set_timer(int32_t frames) const { *timer = frames; }
    void wait() const { wmap_wait_step(step, timer); }
};

extern WmapSequenceStep g_wmap_land_focus_steps[10];
extern WmapSequenceStep g_wmap_land_entry_steps[4];
extern WmapSequenceStep g_wmap_land_return_steps[6];
extern uint32_t g_wmap_land_focus_step;
extern int32_t g_wmap_land_focus_timer;
extern uint32_t g_wmap_land_entry_step;
extern int32_t g_wmap_land_entry_timer;
extern uint32_t g_wmap_land_return_step;
extern int32_t g_wmap_land_return_timer;

// The land focus: scrolls the view to the focused cell, fades the panels and keeps the cell's screen
// position; every land effect and the land entry start it.
int32_t wmap_run_land_focus(int32_t reset);
void wmap_land_focus_reset();
void wmap_land_focus_wait_2();
void wmap_land_focus_fade_out();
void wmap_land_focus_wait_4();
void wmap_land_focus_hold();
void wmap_land_focus_wait_6();
void wmap_land_focus_lock();
void wmap_land_focus_wait_8();

// The land entry: the arrival of a land without an effect of its own, the focus and nothing more.
int32_t wmap_run_land_entry(int32_t reset);
void wmap_land_entry_reset();
void wmap_land_entry_start_focus();
void wmap_land_entry_wait();
void wmap_land_entry_finish();

// The scroll back to the vehicle's cell. The image binds these steps; no run function starts them.
void wmap_land_return_reset();
void wmap_land_return_start();
void wmap_land_return_wait_sequences();
void wmap_land_return_scroll_back();
void wmap_land_return_wait_scroll();
void wmap_land_return_finish();

// Scrolls the view until the vehicle's cell is at the centre of the 3 x 3 window (its origin one cell up and
// left of the cell); true when the view has some way to go.
bool wmap_scroll_to_vehicle_cell();

// --- Sprite animation.

struct WmapSpriteActor;
struct WmapAnimationSlot;

// Advances the actor's animation by one call: the new frame's number when one starts, else -1. The
// slot's bank is read only inside the unit object holding it; an entry that leaves it, a script whose
// first entry ends it, or an animation past 31 is no frame (-1, the actor holds).
int32_t wmap_step_actor_animation(WmapSpriteActor *actor, WmapAnimationSlot *slot);
// The bytes from `p` to the end of the map object holding it (a unit object or one of the map's run-time
// buffers); 0 when none holds it. What the renderers read of a bank or a model file stays inside these.
size_t wmap_bytes_held(const uint8_t *p);

// --- Transforms.

struct VECTOR;
struct SVECTOR;

// Through the effect camera while models use it, else through the map camera.
void wmap_set_model_transform(VECTOR *translation, SVECTOR *rotation);
// The map camera at `translation` composed with the model's rotation, loaded as the current transform.
void wmap_set_camera_model_transform(VECTOR *translation, SVECTOR *rotation);
// The rotation of `rotation` without translation, loaded.
void wmap_set_map_rotation(SVECTOR *rotation);
// The point of the cell (cell_x, cell_y) in the map camera's units, z 0: false, with nothing written, while
// the view has no projection scale.
bool wmap_cell_point(int32_t cell_x, int32_t cell_y, SVECTOR *point);
// Projects the focus cell through the current transform; the screen position stays in the geometry unit.
void wmap_project_focus_cell();
// The focus position of effects that skip the land focus.
void wmap_reset_focus_screen_position();
void wmap_draw_model_default(void *resource_table, int32_t resource_index, int32_t ot_index, int32_t tpage,
                             int32_t clut, int32_t blend_mode, int32_t color_scale);
// Copies the ten particle settings into the effect parameter block and runs the particle system on it.
void wmap_update_particles_from_settings(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t count,
                                         int32_t peak_shade, int32_t initial_shade, int32_t shade_step,
                                         uint32_t mode);
void wmap_update_default_particles_from_settings(WmapSpriteActor *actors, WmapAnimationSlot *animations,
                                                 int32_t count, int32_t peak_shade, int32_t initial_shade,
                                                 int32_t shade_step);
