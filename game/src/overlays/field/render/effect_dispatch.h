#pragma once
// The effect records' render dispatch: each live record drawn by the renderer its state names, and the
// geometric renderers of marker lines, rings, star fans and jagged radial lines. Every renderer takes
// (record, cursor, ordering table), writes its primitives at the cursor only when all of them fit the
// frame half's primitive area, links them at the record's depth followed by one draw-mode primitive, and
// returns the cursor after what it wrote.

#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

struct FieldRenderContext;
struct FieldMotionRecord;
struct FieldObjectPart;

inline constexpr int kFieldEffectRecordsDrawn = 256;

// The bytes each geometric renderer writes.
inline constexpr size_t kFieldDrawModeBytes = sizeof(DR_TPAGE);
inline constexpr size_t kFieldMarkerBytes = sizeof(LINE_G2) + kFieldDrawModeBytes;
inline constexpr size_t kFieldRingBytes = 32 * 3 * sizeof(POLY_G3) + kFieldDrawModeBytes;
inline constexpr size_t field_fan_bytes(int32_t points) { return points * 4 * sizeof(POLY_G3) + kFieldDrawModeBytes; }
inline constexpr size_t field_radial_lines_bytes(int32_t lines) { return lines * sizeof(LINE_F2) + kFieldDrawModeBytes; }
static_assert(kFieldMarkerBytes == 56 && kFieldRingBytes == 32 * 120 + 24 && field_fan_bytes(1) == 160 + 24 &&
              field_radial_lines_bytes(1) == 32 + 24);

// The points of a fan (its part's effect_animation_active when 2..32, else 2) and the lines of radial
// lines (the record's animation_active within 1..20).
int32_t field_fan_points(const FieldObjectPart &part);
int32_t field_radial_line_count(const FieldMotionRecord &record);

// Draws records 0..255 into the context's ordering table and moves its packet cursor past them.
void field_render_effects(FieldRenderContext *context);

uint8_t *field_render_effect_marker(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_ring(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_fan(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_radial_lines(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
// The draw-mode primitive alone, at the record's depth.
uint8_t *field_emit_effect_texture_page(FieldMotionRecord *record, FieldObjectPart *part, uint8_t *cursor,
                                        OT_TYPE *ordering_table);
