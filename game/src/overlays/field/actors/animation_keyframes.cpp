// The keyframe machine the scene's animations advance by, and the spans that give each keyframe its time and
// its frame.
#include "game/src/overlays/field/actors/scene_animation_steps.h"

namespace {

constexpr uint8_t kLoopBit = 0x10;          // of kind_flags
constexpr uint8_t kMappedFramesBit = 0x40;  // keyframes name frames through the spans

bool loops(const FieldAnimDef *def) { return def->flags.kind_flags & kLoopBit; }

void stop(FieldAnim *anim, uint8_t bits) { anim->flags.control &= static_cast<uint8_t>(~bits); }

// The end of a definition that does not interpolate: one repeat less, or the end of the run.
void end_rule(FieldAnim *anim) {
    // The count holds the repeats after the first run, so a value of 2 plays the definition three
    // times.
    if (anim->repeat_count > 0) {
        --anim->repeat_count;
    } else {
        stop(anim, FieldAnimFlags::kRunningBit);
    }
}

}  // namespace

// Starts with the head as the first span and walks on while the keyframe lies past what is
// covered. With a head count of 4 and a next span of 3, keyframe 5 falls in that span with first =
// 4, and field_animation_frame_of then names the frame range_start + 1.
FieldAnimSpan field_animation_span(const FieldAnimDef *def, int32_t keyframe) {
    // The map decoder keeps spans until they cover the last frame, so the walk ends inside them.
    FieldAnimSpan span{def->head.duration, 0, def->head.start_frame};
    int32_t covered = def->head.span_count & FieldAnimHead::kCountMask;
    for (uint32_t i = 0; keyframe >= covered && covered <= def->flags.last_frame; ++i) {
        span = {def->spans[i].duration, covered, def->spans[i].range_start};
        covered += def->spans[i].count & 0x7F;
    }
    return span;
}

int32_t field_find_count_table_span(const FieldAnimDef *def, int32_t keyframe, int32_t *first_out) {
    const FieldAnimSpan span = field_animation_span(def, keyframe);
    if (first_out != nullptr) *first_out = span.first;
    return span.duration;
}

// These kinds end their run when they leave the last keyframe, so the blend out of it still plays.
// The others end on reaching it, through end_rule.
bool field_animation_interpolates(const FieldAnimDef *def) {
    const uint8_t kind = def->flags.kind();
    if (def->flags.handler_group == 0) return kind == FIELD_TILE_ANIM_TWEEN_PART || kind == FIELD_TILE_ANIM_TWEEN_OBJECT;
    return def->flags.handler_group == 1 && kind == FIELD_PALETTE_ANIM_BLEND;
}

uint8_t field_animation_frame_of(const FieldAnimDef *def, int32_t keyframe) {
    if (!(def->flags.kind_flags & kMappedFramesBit)) return static_cast<uint8_t>(keyframe);
    const FieldAnimSpan span = field_animation_span(def, keyframe);
    return static_cast<uint8_t>(keyframe + span.range_start - span.first);
}

// Picks the next keyframe by direction, then applies the stop keyframe, and last sets the timer
// and the frame from the result. That order matters, because the timer must hold the time of the
// new keyframe and not of the one just left.
void field_advance_animation_keyframe(const FieldAnimDef *def, FieldAnim *anim) {
    uint8_t &control = anim->flags.control;
    int32_t k = anim->flags.keyframe;
    const int32_t last = def->flags.last_frame;
    const bool interpolates = field_animation_interpolates(def);
    // A hold is used up by one call: the keyframe stays and gets its full time once more.
    if (control & FieldAnimFlags::kHoldBit) {
        control &= static_cast<uint8_t>(~FieldAnimFlags::kHoldBit);
    } else if ((control & FieldAnimFlags::kPingPongBit) && (control & FieldAnimFlags::kBackwardBit)) {
        if (k > 0) {
            --k;
            if (k == 0 && !loops(def) && !interpolates) end_rule(anim);
        } else {
            // The turn at the bottom goes straight to keyframe 1, so a looping run with last frame
            // 2 shows 0, 1, 2, 1, 0, 1 and does not show 0 twice.
            if (loops(def)) {
                k = 1;
            } else if (interpolates && anim->repeat_count > 0) {
                --anim->repeat_count;
                k = 1;
            } else if (interpolates) {
                stop(anim, FieldAnimFlags::kRunningBit | FieldAnimFlags::kHoldBit);
            }
            control &= static_cast<uint8_t>(~FieldAnimFlags::kBackwardBit);
        }
    } else if (control & FieldAnimFlags::kPingPongBit) {
        if (k < last) {
            ++k;
        } else if (k > 0 || loops(def)) {
            // A ping-pong of one keyframe turns on the spot.
            if (k > 0) --k;
            control |= FieldAnimFlags::kBackwardBit;
        } else {
            stop(anim, FieldAnimFlags::kBackwardBit | FieldAnimFlags::kHoldBit | FieldAnimFlags::kRunningBit);
        }
    } else if (k >= last) {
        // Wraps first and decides afterwards, so an interpolating run that has no repeats left
        // stops on keyframe 0.
        k = 0;
        if (!loops(def) && interpolates) {
            if (anim->repeat_count > 0) {
                --anim->repeat_count;
            } else {
                stop(anim, FieldAnimFlags::kPingPongBit | FieldAnimFlags::kHoldBit | FieldAnimFlags::kRunningBit);
            }
        }
    } else {
        ++k;
        if (k == last && !loops(def) && !interpolates) end_rule(anim);
    }
    anim->flags.keyframe = static_cast<uint8_t>(k);
    // The stop keyframe counts only once the repeats are used up. Its request bit is cleared with
    // the running bit, so it does not stop a later run.
    if ((control & FieldAnimFlags::kRunningBit) && anim->repeat_count == 0 &&
        (control & FieldAnimFlags::kStopAtKeyframeBit) && k == anim->flags.stop_keyframe) {
        stop(anim, FieldAnimFlags::kRunningBit | FieldAnimFlags::kStopAtKeyframeBit);
    }
    // Set even when the run has just stopped, so the frame shown matches the final keyframe.
    anim->timer = static_cast<uint16_t>(field_animation_span(def, k).duration);
    anim->flags.state = field_animation_frame_of(def, k);
}
