// Stand-in for the scene animations' services until they are built: the span lookup walks the head and the
// spans for the timer a new animation starts with; tweens move nothing and frames are not blitted and nothing
// advances a frame, so a scene builds and shows its first frames as the map gives them.
#include "game/src/overlays/field/scene/scene_graph.h"

int32_t field_find_count_table_span(const FieldAnimDef *def, int32_t keyframe, int32_t *first_out) {
    int32_t first = 0;
    int32_t covered = def->head.span_count & FieldAnimHead::kCountMask;
    int32_t duration = def->head.duration;
    for (uint32_t span = 0; keyframe >= covered && covered <= def->flags.last_frame; ++span) {
        first = covered;
        duration = def->spans[span].duration;
        covered += def->spans[span].count & 0x7F;
    }
    if (first_out != nullptr) {
        *first_out = first;
    }
    return duration;
}

void field_apply_animation_tween(const FieldAnimDef *, FieldAnim *, int32_t) {}

void field_blit_animation_frame(const FieldAnimDef *, FieldAnim *, int32_t) {}

void field_update_scene_animations() {}
