#pragma once
// The world map's step machines: a step is a function without arguments or result, and a step table's
// entries come from the overlay image. A sequence or callback slot holds a run function: called with 1 to
// reset or install and with 0 once a frame, it returns non-zero to keep running and 0 when it is done.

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
