/*
 * Carries out control requests on the running scene by editing the graph that field_scene()
 * returns. Requests name things by index; the lookups turn an index into a pointer, or into null
 * plus a diagnostic, and the callers then do nothing. Animation requests mostly set flag bits, a
 * timer and a stop keyframe rather than stepping frames, and starting a sequence rewinds the
 * animation it names before setting it running. Moving an object or part also shifts the collision
 * nodes it owns by the same distance. The tint table and the primitive code last written to it are
 * shared between the two tint functions.
 */
#include "game/src/overlays/field/scene/scene_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/text_windows.h"

namespace {

constexpr uint8_t kStopAtKeyframeBit = FieldAnimFlags::kStopAtKeyframeBit;
constexpr uint8_t kRedrawBit = FieldAnimFlags::kUploadBit;

// Bits of a definition's kind flags.
constexpr uint8_t kDefDirectionBit = 0x08;
// Tested only when a loop is asked to finish: without it that request does nothing.
constexpr uint8_t kDefLoopBit = 0x10;
// The length of a keyframe comes from the definition's count table instead of the fixed 1 that a
// rewind otherwise puts in the timer.
constexpr uint8_t kDefTimedSpansBit = 0x20;
// A rewind goes to keyframe 0 even when the definition's start_frame is another value; `state`
// still takes start_frame.
constexpr uint8_t kDefKeyframeZeroBit = 0x40;

constexpr uint8_t kTileUpload = 3;
constexpr uint8_t kTileTweenPart = 5;
// As a sequence's stop keyframe, 255 means that the animation gets none.
constexpr uint8_t kNoKeyframe = 255;

// The bytes of a sequence definition, in the order the scene's sequences read them.
enum SeqDefByte : uint32_t {
    SEQ_LIST_KIND = 0,
    SEQ_ANIM_INDEX = 1,
    SEQ_REPEAT_COUNT = 2,
    SEQ_STOP_KEYFRAME = 3,
    SEQ_START_LINK = 4,
    SEQ_START_DELAY = 5,
    SEQ_FLAGS = 6,  // bit 3: runs backwards
};
// As a sequence's start link, 255 means that no other sequence follows.
constexpr uint8_t kNoLink = 255;
// A sequence counts as running while either of these low bits is set; starting writes 1 and
// stopping its chain clears both.
constexpr uint8_t kSeqStateMask = 0x3;

// Sequence definitions lie in the map file at any alignment: read by bytes.
uint8_t seq_byte(const FieldSeq &seq, SeqDefByte which) {
    return reinterpret_cast<const uint8_t *>(seq.def)[offsetof(FieldSeqDef, fields) + which];
}

void bad_index(FieldSceneList list, int32_t index) {
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_SCENE_INDEX, list, index);
}

FieldScene *scene() { return field_scene(); }

// List 3 gives the effects here, although field_control_animation takes the same number to mean
// sequences and never looks it up this way. An unknown list gives null, as an empty one does.
FieldAnim *list_head(int32_t list) {
    FieldScene *s = scene();
    if (s == nullptr) return nullptr;
    FieldAnim *heads[4] = {s->anims, s->strips, s->sprites, s->effects};
    return list >= 0 && list < 4 ? heads[list] : nullptr;
}

// The index-th animation of a list, or null with a diagnostic.
FieldAnim *animation_at(int32_t list, int32_t index) {
    FieldAnim *anim = list_head(list);
    // An index past the end runs off the list and leaves null. A negative index skips the loop and
    // leaves the head, hence the separate test below.
    for (int32_t i = 0; anim != nullptr && i < index; ++i) anim = anim->next;
    if (anim == nullptr || index < 0) {
        bad_index(FIELD_SCENE_LIST_ANIMATIONS, index);
        return nullptr;
    }
    return anim;
}

FieldSeq *sequence_at(int32_t index) {
    FieldScene *s = scene();
    if (s == nullptr || index < 0 || static_cast<uint32_t>(index) >= s->seq_count) {
        bad_index(FIELD_SCENE_LIST_SEQUENCES, index);
        return nullptr;
    }
    return &s->seqs[index];
}

// The kind number has this meaning only in the tile list, so the list is checked before the
// definition's kind.
bool is_movie(const FieldAnim &anim, int32_t list) {
    return list == FIELD_LIST_TILE_ANIMS && anim.def->flags.kind() == FIELD_TILE_ANIM_MOVIE;
}
bool running(const FieldAnim &anim) { return anim.flags.control & FieldAnimFlags::kRunningBit; }

// kHoldBit serves as the direction: set for backwards, cleared for forwards. A pending stop
// keyframe is left alone, so callers that want none must clear its bit themselves.
void set_running(FieldAnim &anim, bool backwards) {
    anim.flags.control = static_cast<uint8_t>((anim.flags.control & ~FieldAnimFlags::kHoldBit) |
                                              (backwards ? FieldAnimFlags::kHoldBit : 0) | FieldAnimFlags::kRunningBit);
}

// Drops any pending stop keyframe and repeat count, then runs in the definition's own direction.
// The keyframe is not touched, so a stopped animation resumes from where it stood;
// FIELD_ANIM_OP_RESTART calls rewind first.
void start(FieldAnim &anim, int32_t list) {
    anim.flags.control &= ~kStopAtKeyframeBit;
    anim.repeat_count = 0;
    if (is_movie(anim, list)) {
        // A movie that runs already goes on where it is.
        if (!running(anim)) {
            anim.flags.state = 0;
            anim.flags.control |= FieldAnimFlags::kRunningBit;
        }
        return;
    }
    set_running(anim, anim.def->flags.kind_flags & kDefDirectionBit);
}

// Puts the animation back at its definition's first frame without changing whether it runs. Movies
// are left as they are, so restarting one that is running has no effect on its position.
void rewind(FieldAnim &anim, int32_t list) {
    if (is_movie(anim, list)) return;
    const FieldAnimDef *def = anim.def;
    anim.flags.state = def->head.start_frame;
    anim.flags.keyframe = def->flags.kind_flags & kDefKeyframeZeroBit ? 0 : def->head.start_frame;
    // Needs the keyframe set just above, since the span looked up is that keyframe's.
    anim.timer = def->flags.kind_flags & kDefTimedSpansBit
                     ? static_cast<uint16_t>(field_find_count_table_span(def, anim.flags.keyframe, nullptr))
                     : 1;
    const uint8_t kind = def->flags.kind();
    // These kinds are flagged at once, because going back to the first frame changes what they
    // should show even if the animation is not started afterwards.
    if ((list == FIELD_LIST_TILE_ANIMS && kind == kTileUpload) || (list == FIELD_LIST_PALETTE_ANIMS && kind >= 2)) {
        anim.flags.control |= kRedrawBit;
    }
    if (list == FIELD_LIST_TILE_ANIMS && (kind == kTileTweenPart || kind == FIELD_TILE_ANIM_TWEEN_OBJECT)) {
        field_apply_animation_tween(def, &anim, 1);
    }
}

// Keyframe -1 stops at once by clearing the running bit. Any other value only records where to
// stop: the running bit stays as it was, so an animation that stands still is not set going by
// this.
void stop_at(FieldAnim &anim, int32_t keyframe) {
    anim.repeat_count = 0;
    if (keyframe == -1) {
        anim.flags.control &= ~FieldAnimFlags::kRunningBit;
        return;
    }
    anim.flags.stop_keyframe = static_cast<uint8_t>(keyframe);
    anim.flags.control |= kStopAtKeyframeBit;
}

void control(FieldAnim &anim, int32_t list, int32_t keyframe, int32_t operation) {
    switch (operation) {
    case FIELD_ANIM_OP_START:
        start(anim, list);
        break;
    case FIELD_ANIM_OP_STOP:
        // Only an immediate stop silences the sound; a stop at a later keyframe lets it go on
        // until then.
        if (keyframe == -1 && list == FIELD_LIST_TILE_ANIMS && anim.def->flags.kind() == FIELD_TILE_ANIM_SOUND) {
            field_stop_tile_sound(&anim);
        }
        stop_at(anim, keyframe);
        break;
    case FIELD_ANIM_OP_RESTART:
        rewind(anim, list);
        start(anim, list);
        break;
    case FIELD_ANIM_OP_SEEK:
        // A seek to the current keyframe or to a negative one is ignored, so -1 can't reach
        // stop_at and be taken as an immediate stop. From keyframe 5, a seek to 2 runs backwards
        // with stop keyframe 2, and a seek to 9 runs forwards with stop keyframe 9.
        if (keyframe != anim.flags.keyframe && keyframe >= 0) {
            anim.repeat_count = 0;
            anim.timer = 1;
            set_running(anim, keyframe < anim.flags.keyframe);
            stop_at(anim, keyframe);
        }
        break;
    case FIELD_ANIM_OP_FINISH_LOOP: {
        const uint8_t flags = anim.def->flags.kind_flags;
        // The last keyframe in the direction of play ends the loop: 0 for a definition that runs
        // backwards, otherwise last_frame.
        if (flags & kDefLoopBit) stop_at(anim, flags & kDefDirectionBit ? 0 : anim.def->flags.last_frame);
        break;
    }
    default:
        break;
    }
}

// Stops every running sequence's animation, and forgets the sequences of `chain`.
void stop_chain(int32_t chain) {
    FieldScene *s = scene();
    if (s == nullptr) return;
    for (uint32_t i = 0; i < s->seq_count; ++i) {
        FieldSeq &seq = s->seqs[i];
        // Sequences of other chains pass this test too: their animations are stopped, but their
        // state stays set, so those chains still count as running.
        if ((seq.state & kSeqStateMask) == 0) continue;
        FieldAnim *anim = list_head(seq_byte(seq, SEQ_LIST_KIND));
        // Walks the list directly instead of through animation_at, so a definition that names a
        // missing animation is skipped without a diagnostic.
        for (int32_t k = 0; anim != nullptr && k < seq_byte(seq, SEQ_ANIM_INDEX); ++k) anim = anim->next;
        if (anim != nullptr) stop_at(*anim, -1);
        if (seq.chain == chain) seq.state &= static_cast<uint8_t>(~kSeqStateMask);
    }
}

// One sequence of a chain start; `started` marks the ones this start has begun, so that links that run in
// a circle without a delay end.
void start_one(FieldSeq &seq, int32_t chain, std::vector<bool> &started) {
    FieldScene *s = scene();
    // `seq` must be an element of the scene's own array, since its place there is the index into
    // `started`.
    const auto index = static_cast<size_t>(&seq - s->seqs);
    if (started[index]) return;
    started[index] = true;
    seq.phase_frames = 1;
    seq.state = static_cast<uint8_t>((seq.state & ~kSeqStateMask) | 1);
    seq.chain = static_cast<uint8_t>(chain);
    const int32_t list = seq_byte(seq, SEQ_LIST_KIND);
    FieldAnim *anim = list_head(list);
    for (int32_t k = 0; anim != nullptr && k < seq_byte(seq, SEQ_ANIM_INDEX); ++k) anim = anim->next;
    if (anim != nullptr) {
        // The rewind comes before the repeat count and stop keyframe, which are the sequence's
        // own. start() is not used here because it would clear both and take the direction from
        // the animation's definition instead of the sequence's flags.
        rewind(*anim, list);
        anim->repeat_count = seq_byte(seq, SEQ_REPEAT_COUNT);
        const uint8_t stop = seq_byte(seq, SEQ_STOP_KEYFRAME);
        anim->flags.control &= ~kStopAtKeyframeBit;
        if (stop != kNoKeyframe) {
            anim->flags.stop_keyframe = stop;
            anim->flags.control |= kStopAtKeyframeBit;
        }
        set_running(*anim, seq_byte(seq, SEQ_FLAGS) & kDefDirectionBit);
    }
    const uint8_t link = seq_byte(seq, SEQ_START_LINK);
    // Only links without a delay are followed here. If sequence 2 links to 5 and 5 back to 2, both
    // with delay 0, the second visit to 2 finds it marked and returns.
    if (link != kNoLink && seq_byte(seq, SEQ_START_DELAY) == 0 && link < s->seq_count) {
        start_one(s->seqs[link], chain, started);
    }
}

// The nodes an object or part owns, at most `limit` of them.
template <typename Visit>
void for_owned_nodes(const FieldObj *object, const FieldPart *part, uint32_t limit, Visit visit) {
    FieldScene *s = scene();
    if (s == nullptr) return;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < s->node_count && seen < limit; ++i) {
        FieldNode &node = s->nodes[i];
        // A node that names both an object and a part belongs to the part, so moving the object's
        // nodes passes it by.
        if ((object != nullptr && node.obj == object && node.part == nullptr) || (part != nullptr && node.part == part)) {
            visit(node);
            ++seen;
        }
    }
}

// Offsets wrap as the console's 32-bit words do.
void add_wrapping(int32_t &to, int32_t d) { to = static_cast<int32_t>(static_cast<uint32_t>(to) + static_cast<uint32_t>(d)); }

// Adds `delta` to both the motion and the offset fields of each owned node, so the two keep their
// distance from each other. An axis other than 0, 1 or 2 changes nothing.
void shift_nodes(const FieldObj *object, const FieldPart *part, uint32_t limit, int32_t delta, int32_t axis) {
    if (delta == 0) return;
    for_owned_nodes(object, part, limit, [&](FieldNode &node) {
        if (axis == 0) {
            add_wrapping(node.motion_x, delta);
            add_wrapping(node.offset_x, delta);
        } else if (axis == 2) {
            add_wrapping(node.motion_z, delta);
            add_wrapping(node.offset_z, delta);
        } else if (axis == 1) {
            // An object's heights count downwards, a part's upwards.
            const int32_t d = part != nullptr ? delta : static_cast<int32_t>(0u - static_cast<uint32_t>(delta));
            add_wrapping(node.motion_height0, d);
            add_wrapping(node.motion_height1, d);
            add_wrapping(node.height0_offset, d);
            add_wrapping(node.height1_offset, d);
        }
    });
}

// Moves the four corner values together and clamps each to 0..2047. A value that hits a bound
// loses the difference: 2040 moved by 20 gives 2047, and moving back by 20 gives 2027.
void rebias_part(FieldPart &part, int32_t d) {
    for (int16_t *clut : {&part.clut_bl, &part.clut_tl, &part.clut_br, &part.clut_tr}) {
        *clut = static_cast<int16_t>(std::clamp<int32_t>(*clut + d, 0, 2047));
    }
}

// `colour` is a scale where 256 leaves the channel as it is: 128 * 256 * 256 is 0x800000, which
// shifts down to 128. With 512 the product passes 0xFEFFFF and the result is held at 255. The
// product is taken in 64 bits because a large scale would overflow 32.
uint8_t scaled(uint8_t channel, int32_t colour) {
    const int64_t product = int64_t{channel} * colour * 256;
    return product > 0xFEFFFF ? 255 : static_cast<uint8_t>(product >> 16);
}

// The primitive code last put into the tint table. field_build_tint_colors stamps it on the
// entries it fills, so new colours keep the current code.
uint8_t s_code = 0;

}  // namespace

FieldObj *field_get_object(int32_t index) {
    FieldScene *s = scene();
    if (s == nullptr || index < 0 || static_cast<uint32_t>(index) >= s->object_count) {
        bad_index(FIELD_SCENE_LIST_OBJECTS, index);
        return nullptr;
    }
    return &s->objects[index];
}

// A bad object index is recorded by field_get_object and a bad part index here, so a failed lookup
// leaves one diagnostic.
FieldPart *field_get_object_part(int32_t object, int32_t part) {
    FieldObj *obj = field_get_object(object);
    if (obj == nullptr) return nullptr;
    if (part < 0 || static_cast<uint32_t>(part) >= obj->part_count) {
        bad_index(FIELD_SCENE_LIST_PARTS, part);
        return nullptr;
    }
    return &obj->parts[part];
}

FieldObj *field_find_object_by_definition(const FieldObjDef *def) {
    FieldScene *s = scene();
    for (uint32_t o = 0; s != nullptr && o < s->object_count; ++o) {
        if (s->objects[o].def == def) return &s->objects[o];
    }
    return nullptr;
}

FieldPart *field_find_grid_part(const FieldPartDef *def, FieldObj **object_out) {
    FieldScene *s = scene();
    for (uint32_t o = 0; s != nullptr && o < s->object_count; ++o) {
        FieldObj &obj = s->objects[o];
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            if (obj.parts[p].def == def) {
                if (object_out != nullptr) *object_out = &obj;
                return &obj.parts[p];
            }
        }
    }
    return nullptr;
}

void field_set_object_position(int32_t object, int32_t part, const FieldPos *position, int32_t rebias) {
    FieldObj *obj = field_get_object(object);
    if (obj == nullptr) return;
    FieldPart *p = part == -1 ? nullptr : field_get_object_part(object, part);
    if (part != -1 && p == nullptr) return;
    int32_t *x = p != nullptr ? &p->x : &obj->x;
    int32_t *y = p != nullptr ? &p->y : &obj->y;
    int32_t *z = p != nullptr ? &p->z : &obj->z;
    // Kept because the rebias below needs the depth from before the move.
    const int32_t old_z = *z;
    const uint32_t limit = p != nullptr ? p->node_count : obj->flags.node_count;
    const FieldObj *owner = p != nullptr ? nullptr : obj;
    // The shifts must come before the new position is stored, as each delta is the target minus
    // the old value. An object at x 2560 sent to position 12 gives 3072 - 2560 = 512 for its
    // nodes.
    shift_nodes(owner, p, limit, 256 * position->x - *x, 0);
    shift_nodes(owner, p, limit, 256 * position->y - *y, 1);
    shift_nodes(owner, p, limit, 256 * position->z - *z, 2);
    *x = 256 * position->x;
    *y = 256 * position->y;
    *z = 256 * position->z;
    if (rebias == 0) return;
    // In whole units, positive when z decreases: from 10 to 4 gives 6, which raises the corner
    // values by 6.
    const int32_t d = old_z / 256 - position->z;
    if (p != nullptr) {
        rebias_part(*p, d);
        return;
    }
    // The object's corners and those of every object after it in the scene.
    FieldScene *s = scene();
    // Starts at the object itself, whose index is its distance from the start of the array.
    for (uint32_t o = static_cast<uint32_t>(obj - s->objects); o < s->object_count; ++o) {
        for (uint32_t k = 0; k < s->objects[o].part_count; ++k) rebias_part(s->objects[o].parts[k], d);
    }
}

// On a bad index `*position` is left unwritten, so the caller's old values remain. The division
// truncates: a stored -300 reads as -1.
void field_get_object_position(int32_t object, int32_t part, FieldPos *position) {
    FieldObj *obj = field_get_object(object);
    if (obj == nullptr) return;
    FieldPart *p = part == -1 ? nullptr : field_get_object_part(object, part);
    if (part != -1 && p == nullptr) return;
    const int32_t x = p != nullptr ? p->x : obj->x;
    const int32_t y = p != nullptr ? p->y : obj->y;
    const int32_t z = p != nullptr ? p->z : obj->z;
    *position = {static_cast<int16_t>(x / 256), static_cast<int16_t>(y / 256), static_cast<int16_t>(z / 256)};
}

// Only the nodes move: the object's own x, y and z stay, so a later field_set_object_position
// measures its shift from the unchanged position.
void field_move_object_nodes(FieldObj *object, int32_t delta, int32_t axis) {
    if (object != nullptr) shift_nodes(object, nullptr, object->flags.node_count, delta, axis);
}

void field_move_part_nodes(FieldPart *part, int32_t delta, int32_t axis) {
    if (part != nullptr) shift_nodes(nullptr, part, part->node_count, delta, axis);
}

void field_set_object_visible(int32_t object, int32_t part, int32_t visible) {
    // An object's visibility is one bit among its low flags and the others are kept; a part has a
    // field of its own.
    if (part == -1) {
        if (FieldObj *obj = field_get_object(object)) {
            obj->flags.low_flags = static_cast<uint8_t>((obj->flags.low_flags & ~FieldObjFlags::kEnabledBit) |
                                                        (visible != 0 ? FieldObjFlags::kEnabledBit : 0));
        }
    } else if (FieldPart *p = field_get_object_part(object, part)) {
        p->visible = static_cast<uint8_t>(visible);
    }
}

// Works on parts only: -1 does not stand for the object here and is recorded as a bad index.
void field_set_part_transform(int32_t object, int32_t part, const FieldPartTransform *transform) {
    if (FieldPart *p = field_get_object_part(object, part)) {
        p->scale_x = transform->scale_x;
        p->scale_y = transform->scale_y;
        p->row_angle = transform->row_angle;
        p->column_angle = transform->column_angle;
        p->rotation_angle = transform->rotation_angle;
    }
}

void field_get_part_transform(int32_t object, int32_t part, FieldPartTransform *transform) {
    if (FieldPart *p = field_get_object_part(object, part)) {
        *transform = {static_cast<uint16_t>(p->scale_x), static_cast<uint16_t>(p->scale_y),
                      static_cast<uint16_t>(p->row_angle), static_cast<uint16_t>(p->column_angle),
                      static_cast<uint16_t>(p->rotation_angle)};
    }
}

void field_control_animation(int32_t list, int32_t index, int32_t keyframe, int32_t operation) {
    if (list == FIELD_LIST_SEQUENCES) {
        // For sequences the keyframe is ignored, and every operation other than stop starts the
        // sequence, with its index as the chain number.
        if (operation == FIELD_ANIM_OP_STOP) {
            stop_chain(index);
        } else if (FieldSeq *seq = sequence_at(index)) {
            field_start_sequence(seq, index);
        }
        return;
    }
    if (FieldAnim *anim = animation_at(list, index)) control(*anim, list, keyframe, operation);
}

void field_start_sequence(FieldSeq *seq, int32_t chain) {
    if (scene() == nullptr) return;
    // The marks last for one call, so a sequence that is already running can be started afresh by
    // the next.
    std::vector<bool> started(scene()->seq_count, false);
    start_one(*seq, chain, started);
}

int32_t field_is_sequence_chain_idle(int32_t chain) {
    FieldScene *s = scene();
    for (uint32_t i = 0; s != nullptr && i < s->seq_count; ++i) {
        if ((s->seqs[i].state & kSeqStateMask) != 0 && s->seqs[i].chain == chain) return 0;
    }
    return 1;
}

int32_t field_get_animation_state(int32_t list, int32_t index) {
    if (list == FIELD_LIST_SEQUENCES) {
        return field_is_sequence_chain_idle(index) != 0 ? FIELD_ANIM_STOPPED : FIELD_ANIM_RUNNING;
    }
    const FieldAnim *anim = animation_at(list, index);
    if (anim == nullptr) return FIELD_ANIM_STOPPED;
    // Tested before the running bit, so a movie whose state is 0 answers finished whether or not
    // that bit is set, unless kSavedRunningBit is.
    if (is_movie(*anim, list) && anim->flags.state == 0 && !(anim->flags.control & FieldAnimFlags::kSavedRunningBit)) return FIELD_ANIM_FINISHED;
    if (!running(*anim)) return FIELD_ANIM_STOPPED;
    return anim->flags.control & kStopAtKeyframeBit ? FIELD_ANIM_STOPPING : FIELD_ANIM_RUNNING;
}

void field_play_effect_animation(int32_t index, int32_t forward) {
    // The fourth animation list, which the sequences' list number also names.
    FieldAnim *anim = animation_at(FIELD_LIST_SEQUENCES, index);
    if (anim == nullptr) return;
    const uint8_t flags = anim->def->flags.kind_flags;
    // `forward` matters only to definitions with timed spans. At keyframe 0 there is nothing to
    // play backwards, so the animation is left alone.
    if (forward == 0 && (flags & kDefTimedSpansBit)) {
        if (anim->flags.keyframe != 0) {
            anim->timer = 1;
            set_running(*anim, true);
        }
        return;
    }
    if (anim->flags.keyframe == anim->def->flags.last_frame) return;
    // A timer of 1 replaces whatever was left of the current keyframe's time.
    anim->timer = 1;
    set_running(*anim, false);
    if (!(flags & kDefTimedSpansBit) && anim->flags.keyframe == 0) anim->flags.control |= FieldAnimFlags::kHoldBit;
}

void field_build_tint_colors(const uint8_t *colours, uint32_t count, int32_t red, int32_t green, int32_t blue) {
    FieldTintColor *table = field_tint_table();
    // `count` is capped at the table's 256 entries, so a larger one can't write past it.
    for (uint32_t i = 0; i < count && i < kFieldTintColors; ++i) {
        const uint8_t *c = colours + 4 * i;
        table[i] = {scaled(c[0], red), scaled(c[1], green), scaled(c[2], blue), s_code};
    }
}

void field_set_tint_primitive_code(int32_t kind, uint32_t count) {
    // The GPU code a part kind's primitives take: 16-pixel sprites, sprites, textured quads, Gouraud quads.
    constexpr uint8_t kCodes[] = {0x7C, 0x64, 0x2C, 0x2C, 0x2C, 0x2C, 0x3C};
    // A kind outside the table takes the nearest end: -1 gives 0x7C and 9 gives 0x3C.
    const uint8_t code = kCodes[std::clamp<int32_t>(kind, 0, static_cast<int32_t>(std::size(kCodes)) - 1)];
    // Rewriting the entries is skipped while the code stays the same, so a run of parts that share
    // a code costs one pass over the table.
    if (code == s_code) {
        return;
    }
    FieldTintColor *table = field_tint_table();
    for (uint32_t i = 0; i < count && i < kFieldTintColors; ++i) {
        table[i].code = code;
    }
    s_code = code;
}

void field_set_node_enabled(int32_t node, int32_t enabled) {
    FieldScene *s = scene();
    if (s == nullptr || node < 0 || static_cast<uint32_t>(node) >= s->node_count) {
        bad_index(FIELD_SCENE_LIST_NODES, node);
        return;
    }
    FieldNode &n = s->nodes[node];
    // Must be set before the rasterising below, which is handed this node.
    n.active = static_cast<uint8_t>(enabled);
    if (s->group_work != nullptr) {
        // The cursor is a local copy of the workspace top, so an advance made through it does not
        // move the top itself.
        auto *cursor = static_cast<uint8_t *>(field_workspace().top);
        field_collision_rasterize_groups(&cursor, &n);
    }
}
