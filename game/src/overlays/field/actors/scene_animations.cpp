// The scene's per-frame animation pass: the swinging parts with the heights of their collision nodes, the
// tile, palette and tint animations, the frame blits and the sequences that chain them; and the tween, the
// frame blit, the CLUT retarget and the cel tint that the scene's control also calls.
#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/actors/scene_animation_steps.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/libgte.h"
#include "src/field/map_decoder.h"
#include "src/gpu/draw_hooks.h"

namespace {

// The low two bits of a sequence's state: 0 is idle, 1 waits for its animation to stop, 2 counts
// the delay before the end link. The other bits are kept when the state changes.
constexpr uint8_t kSeqStateMask = 0x3;
constexpr uint8_t kNoLink = 255;
// A CLUT word holds its row from bit 6 up and its column in steps of 16 below that, so 472 * 64 =
// 0x7600.
constexpr uint16_t kClutBase = 0x7600;  // CLUT rows start at video-memory row 472
constexpr uint8_t kSlotMask = 0x1F;     // of a tile's clut_slot
// A zero-length keyframe is passed at once; a tween made of nothing but such keyframes stops after this many.
constexpr int32_t kMostPassesAFrame = 256;

// The bytes of a sequence definition.
enum SeqDefByte : uint32_t {
    SEQ_LIST_KIND = 0,
    SEQ_ANIM_INDEX = 1,
    SEQ_START_LINK = 4,
    SEQ_START_DELAY = 5,
    SEQ_END_LINK = 7,   // to check against disc data
    SEQ_END_DELAY = 8,
};

// The SeqDefByte values count from the definition's fields member, not from its start.
uint8_t seq_byte(const FieldSeq &seq, SeqDefByte which) {
    return reinterpret_cast<const uint8_t *>(seq.def)[offsetof(FieldSeqDef, fields) + which];
}

bool running(const FieldAnim &anim) { return anim.flags.control & FieldAnimFlags::kRunningBit; }

// Calls visit(tile index, column, row, record) for every present tile of the cel with a record.
template <typename Visit>
void for_cel_tiles(FieldPart &cel, Visit visit) {
    const FieldPartDef *def = cel.def;
    if (def == nullptr || cel.bits == nullptr || cel.records == nullptr) return;
    const uint32_t cols = def->single_tile() ? 1 : def->cols;
    // The presence bits may cover fewer tiles than the grid, so the walk stops at whichever ends
    // first.
    const uint32_t count = std::min(def->tile_count(), cel.bits_size * 8u);
    if (cols == 0) return;
    uint32_t index = 0;
    for (uint32_t t = 0; t < count && index < cel.instance_count; ++t) {
        // Records exist only for present tiles, so the record index advances apart from the tile
        // index: with tiles 0, 2 and 3 present, tile 3 has record 2.
        if (!cel.tile_present(t)) continue;
        // A visitor returns false to end the walk early.
        if (!visit(t, t % cols, t / cols, cel.records + size_t{index} * cel.record_bytes())) return;
        ++index;
    }
}

// The tile description of tile t of a cel, when the map gives one.
const FieldTileDesc *tile_of(const FieldPart &cel, uint32_t t) {
    // The cel must have a definition; inside for_cel_tiles that has been checked already.
    const FieldPartDef *def = cel.def;
    if (def->tiles == nullptr || t >= def->tile_count()) return nullptr;
    return &def->tiles[t];
}

bool animated(const FieldTileDesc *tile) { return tile != nullptr && (tile->clut_slot & FieldTileDesc::kPresentBit); }

// Changes three colour bytes and leaves the word's fourth, which in a GPU primitive's first colour
// word is the command code. The table is shared, so field_build_object_tints must have filled it
// for the right object first, and the entry is not checked here.
void put_tint(uint8_t *word, uint32_t entry) {
    const FieldTintColor &c = field_tint_table()[entry];
    word[0] = c.red;
    word[1] = c.green;
    word[2] = c.blue;
}

// Writes the tint table's entries into the cel's animated tiles in the definition's colour range.
void tint_cel(const FieldAnimDef *def, FieldPart &cel, int32_t shade) {
    const uint32_t first = def->tint.first_slot;
    // The range includes its last slot: a first slot of 4 with an offset of 3 covers colour
    // indices 4 to 7.
    const uint32_t last = first + def->tint.last_slot_offset;
    const bool common = cel.code_word != 0;
    for_cel_tiles(cel, [&](uint32_t t, uint32_t, uint32_t, uint8_t *record) {
        const FieldTileDesc *tile = tile_of(cel, t);
        if (!animated(tile)) return true;
        // The range test uses the tile's own colour index, while the shade only moves the entry
        // taken: shade 16 and index 5 give entry 21.
        const uint32_t entry = static_cast<uint32_t>(shade) + tile->color_index;
        const bool in_range = tile->color_index >= first && tile->color_index <= last && entry < kFieldTintColors;
        if (common) {
            // The cel's one colour comes from its first animated tile.
            if (in_range) {
                uint8_t word[4];
                std::memcpy(word, &cel.code_word, 4);
                put_tint(word, entry);
                std::memcpy(&cel.code_word, word, 4);
            }
            // The walk ends at the first animated tile even when its colour is out of range, so a
            // later tile cannot set the common colour.
            return false;
        }
        if (in_range) put_tint(record + 4, entry);
        return true;
    });
}

// Applies one visitor to every part of an object. The visitor is a plain function pointer, which
// is why retarget and tint_part wrap calls of other shapes.
void for_object_parts(FieldObj *obj, void (*visit)(const FieldAnimDef *, FieldPart &, int32_t), const FieldAnimDef *def,
                      int32_t frame) {
    if (obj == nullptr) return;
    for (uint32_t p = 0; p < obj->part_count; ++p) visit(def, obj->parts[p], frame);
}

void retarget(const FieldAnimDef *def, FieldPart &cel, int32_t frame) { field_retarget_cel_cluts(def, &cel, frame); }
void tint_part(const FieldAnimDef *def, FieldPart &cel, int32_t shade) { tint_cel(def, cel, shade); }

// --- Swinging parts.

int32_t swing_divisor(uint32_t mode) { return mode == 1 ? 289 : mode == 2 ? 161 : 257; }

// Moves the collision heights of the nodes on a swinging part, treating each vertex as the end of
// a lever about the pivot.
void swing_heights(FieldScene &scene, FieldPart &part, int32_t sine, uint32_t mode) {
    const int32_t width = scene.header != nullptr ? scene.header->width : 0;
    // Modes 1 and 2 pivot at the middle of the map's width, mode 3 at its left edge and mode 4 at
    // its right.
    const int32_t origin = mode <= 2 ? width / 2 : mode == 3 ? 0 : width;
    const int16_t *points = kesh_native_field_map_header.points;
    uint32_t seen = 0;
    // The search stops once as many nodes were found as the part counts, which spares the rest of
    // the scene's list.
    for (uint32_t n = 0; n < scene.node_count && seen < part.node_count; ++n) {
        FieldNode &node = scene.nodes[n];
        if (node.part != &part) continue;
        ++seen;
        struct Height {
            uint16_t vertex;
            int16_t height;
            int32_t &motion;
            int32_t &offset;
        };
        for (Height h : {Height{node.def->vertex_c, node.def->height0, node.motion_height0, node.height0_offset},
                         Height{node.def->vertex_b, node.def->height1, node.motion_height1, node.height1_offset}}) {
            // A vertex is two 16-bit values, of which the first is the x used for the lever; the
            // check below covers both.
            const int16_t *point = points != nullptr ? points + 2 * size_t{h.vertex} : nullptr;
            if (point == nullptr || !field_map_holds(point, 4)) continue;
            // The sine has 4096 for one, so dividing by 16 leaves heights in 256ths: a sine of 64
            // at a distance of 32 gives 128, half a unit.
            int32_t v = sine * (origin - point[0]) / 16;
            // Keeps base height plus offset from going below zero: a height of 2 allows no offset
            // under -512.
            if (v + 256 * h.height < 0) v = -256 * h.height;
            // The motion is the change since the previous frame, so it must be taken before the
            // stored offset is overwritten.
            h.motion = v - h.offset;
            h.offset = v;
        }
    }
}

void swing_parts(FieldScene &scene) {
    for (uint32_t o = 0; o < scene.object_count; ++o) {
        FieldObj &obj = scene.objects[o];
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            FieldPart &part = obj.parts[p];
            const uint32_t mode = part.def != nullptr ? part.def->pivot_mode() : 0;
            // A part without a period does not swing.
            if (mode < 1 || mode > 4 || part.sweep_period == 0) continue;
            part.sweep_phase = static_cast<uint16_t>(part.sweep_phase - 1);
            // Scales the phase to a full turn of 4096: phase 16 of a period of 64 gives 1024, a
            // quarter turn, where the sine peaks.
            const int32_t r = rsin(static_cast<int32_t>(uint32_t{part.sweep_phase} * 4096u / part.sweep_period));
            const int32_t d = swing_divisor(mode);
            // Negative swings are expressed as angles just under a full turn: in mode 3 a sine of
            // -4096 gives 4096 - 15 = 4081.
            const int32_t angle = r >= 0 ? r / d : 4096 - (-r) / d;
            part.rotation_angle = angle;
            // The heights use the sine of the part's final angle, not the sine that drove the
            // swing, so the nodes follow the rotation shown.
            if (part.node_count > 0) swing_heights(scene, part, rsin(angle), mode);
            // The phase counts down to 0 and is reloaded after use, so the next frame starts at
            // period - 1 and the swing repeats without a jump.
            if (part.sweep_phase == 0) part.sweep_phase = part.sweep_period;
        }
    }
}

// --- Tile animations.

void queue_tile_upload(FieldAnim &anim) {
    const FieldAnimDef *def = anim.def;
    const uint32_t w = def->tile.rect_width, h = def->tile.rect_height;
    // A grid cell is 4 words by 16 rows, 128 bytes. A rectangle of 2 by 3 cells takes 768 bytes a
    // frame, so state 2 starts at byte 1536.
    const uint64_t frame_bytes = uint64_t{128} * w * h;
    const auto *frame = static_cast<const uint8_t *>(def->data);
    if (frame == nullptr || w == 0 || h == 0) return;
    frame += frame_bytes * anim.flags.state;
    // A frame that runs outside the map's data is skipped rather than uploaded.
    if (!field_map_holds(frame, frame_bytes)) return;
    // Cells count from video-memory position (320, 256): cell (3, 2) lands at (332, 288).
    anim.upload.rect = {static_cast<int16_t>(4 * def->tile.rect_x + 320), static_cast<int16_t>(16 * def->tile.rect_y + 256),
                        static_cast<int16_t>(4 * w), static_cast<int16_t>(16 * h)};
    anim.upload.data = frame;
    // The queued request is the animation's own member and points straight at the map's data, so
    // both must stay in place until the list is drawn.
    field_queue_vram_upload(&anim.upload);
}

// A cel cycle shows one part of the grid part's object at a time, counted from the grid part.
void cycle_cels(FieldAnim &anim, uint8_t old_state) {
    auto *first = static_cast<FieldPart *>(anim.cels);
    if (first == nullptr || first->object == nullptr) return;
    FieldObj &obj = *first->object;
    // The part's index in its object; states count from it, and a state that passes the object's
    // last part changes nothing.
    const auto base = static_cast<uint32_t>(first - obj.parts);
    // Hiding comes before showing, so a keyframe that keeps the same state leaves its part
    // visible.
    if (base + old_state < obj.part_count) obj.parts[base + old_state].visible = 0;
    if (base + anim.flags.state < obj.part_count) obj.parts[base + anim.flags.state].visible = 1;
}

// Carries a tween through keyframes that last no time. With the timer at 0 each one applies its
// whole movement before the next is taken, so no displacement is lost.
void tween_pass(FieldAnim &anim) {
    for (int32_t pass = 0; anim.timer == 0 && running(anim) && pass < kMostPassesAFrame; ++pass) {
        field_apply_animation_tween(anim.def, &anim, 1);
        field_advance_animation_keyframe(anim.def, &anim);
    }
}

void update_tile_animations(FieldScene &scene) {
    for (FieldAnim *anim = scene.anims; anim != nullptr; anim = anim->next) {
        const uint8_t kind = anim->def->flags.kind();
        // Handled before the running test, so an upload asked for on a stopped animation still
        // goes out once. The bit is dropped for the other kinds too.
        if (anim->flags.control & FieldAnimFlags::kUploadBit) {
            if (kind == FIELD_TILE_ANIM_UPLOAD) queue_tile_upload(*anim);
            anim->flags.control &= static_cast<uint8_t>(~FieldAnimFlags::kUploadBit);
        }
        if (!running(*anim)) continue;
        --anim->timer;
        if (kind == FIELD_TILE_ANIM_TWEEN_PART || kind == FIELD_TILE_ANIM_TWEEN_OBJECT) {
            // Tweens move on every frame, including the one where the timer reaches 0, so the full
            // movement is in place before the keyframe advances.
            field_apply_animation_tween(anim->def, anim, 1);
        } else if (kind == FIELD_TILE_ANIM_MOVIE) {
            field_step_movie_tile(anim);
            // Movie tiles keep their own time; resetting the timer to 1 and skipping the rest
            // keeps the keyframe from advancing here.
            anim->timer = 1;
            continue;
        }
        if (anim->timer != 0) continue;
        // Advancing may change the state, and the blit and the cel cycle both need the one that
        // was showing.
        const uint8_t old_state = anim->flags.state;
        field_advance_animation_keyframe(anim->def, anim);
        switch (kind) {
        case FIELD_TILE_ANIM_BLIT:
            if (anim->flags.state != old_state) field_blit_animation_frame(anim->def, anim, anim->flags.state);
            break;
        case FIELD_TILE_ANIM_CEL_CYCLE: cycle_cels(*anim, old_state); break;
        case FIELD_TILE_ANIM_UPLOAD: queue_tile_upload(*anim); break;
        case FIELD_TILE_ANIM_TWEEN_PART:
        case FIELD_TILE_ANIM_TWEEN_OBJECT: tween_pass(*anim); break;
        case FIELD_TILE_ANIM_SOUND: field_play_tile_sound(anim); break;
        default: break;
        }
    }
}

// --- Palette, tint and blit lists.

void update_palette_animations(FieldScene &scene) {
    for (FieldAnim *anim = scene.strips; anim != nullptr; anim = anim->next) {
        const uint8_t kind = anim->def->flags.kind();
        // The pending upload is prepared before the timer moves, so a bit set further down is
        // served on the next pass. It is also served when the animation is stopped.
        if (anim->flags.control & FieldAnimFlags::kUploadBit) field_prepare_palette_upload(anim);
        if (!running(*anim)) continue;
        --anim->timer;
        // A blend's colours change between keys, so they are uploaded again for every running
        // frame, not just at keyframes.
        if (kind == FIELD_PALETTE_ANIM_BLEND) anim->flags.control |= FieldAnimFlags::kUploadBit;
        if (anim->timer != 0) continue;
        field_advance_animation_keyframe(anim->def, anim);
        if (kind == FIELD_PALETTE_ANIM_CEL_CLUT) {
            // The two CLUT kinds point tiles at other palettes by rewriting their records; the
            // remaining kinds change the colours themselves and ask for an upload.
            field_retarget_cel_cluts(anim->def, static_cast<FieldPart *>(anim->cels), anim->flags.state);
        } else if (kind == FIELD_PALETTE_ANIM_CEL_LIST_CLUT) {
            for_object_parts(static_cast<FieldObj *>(anim->cels), retarget, anim->def, anim->flags.state);
        } else {
            anim->flags.control |= FieldAnimFlags::kUploadBit;
        }
    }
}

void update_tint_animations(FieldScene &scene) {
    for (FieldAnim *anim = scene.sprites; anim != nullptr; anim = anim->next) {
        // The short circuit matters: a stopped animation's timer is not counted down.
        if (!running(*anim) || --anim->timer != 0) continue;
        field_advance_animation_keyframe(anim->def, anim);
        if (anim->def->flags.kind() == FIELD_TINT_ANIM_CEL_LIST) {
            auto *obj = static_cast<FieldObj *>(anim->cels);
            if (obj == nullptr || obj->def == nullptr) continue;
            // One build of the shared table serves all parts of the object, so it has to come
            // before the loop.
            field_build_object_tints(*obj);
            for_object_parts(obj, tint_part, anim->def, anim->flags.state);
        } else {
            // A single cel takes its tints from the animation's owner, where the list kind takes
            // them from the object it colours.
            field_tint_animation_cel(anim->def, static_cast<FieldPart *>(anim->cels), static_cast<FieldObj *>(anim->owner),
                                     anim->flags.state);
        }
    }
}

void update_frame_blits(FieldScene &scene) {
    for (FieldAnim *anim = scene.effects; anim != nullptr; anim = anim->next) {
        if (!running(*anim) || --anim->timer != 0) continue;
        field_advance_animation_keyframe(anim->def, anim);
        // Unlike the blit kind among the tile animations, this one copies its frame at every
        // keyframe, even if the state did not change.
        field_blit_animation_frame(anim->def, anim, anim->flags.state);
    }
}

// --- Sequences.

void start_linked(FieldScene &scene, FieldSeq &seq, uint8_t link) {
    // A link of 255 means none, and one past the scene's sequences is ignored. The chain value is
    // handed on to the sequence started.
    if (link != kNoLink && link < scene.seq_count) field_start_sequence(&scene.seqs[link], seq.chain);
}

void update_sequences(FieldScene &scene) {
    for (uint32_t i = 0; i < scene.seq_count; ++i) {
        FieldSeq &seq = scene.seqs[i];
        const uint8_t state = seq.state & kSeqStateMask;
        if (state == 0) continue;
        if (state == 1) {
            // The counter is compared for equality, so the start link fires on one frame instead
            // of on each frame after the delay. If the animation stops before the delay is
            // reached, state 1 is left and the start link does not fire.
            if (seq.phase_frames == seq_byte(seq, SEQ_START_DELAY)) start_linked(scene, seq, seq_byte(seq, SEQ_START_LINK));
            if (field_get_animation_state(seq_byte(seq, SEQ_LIST_KIND), seq_byte(seq, SEQ_ANIM_INDEX)) == FIELD_ANIM_STOPPED) {
                const bool ends = seq_byte(seq, SEQ_END_LINK) == kNoLink;
                seq.state = static_cast<uint8_t>((seq.state & ~kSeqStateMask) | (ends ? 0 : 2));
                // The reset is followed by the increment at the loop's end, so an end delay of 3
                // fires three frames after the stop was noticed.
                if (!ends) seq.phase_frames = 0;
            }
        } else if (state == 2 && seq.phase_frames == seq_byte(seq, SEQ_END_DELAY)) {
            const uint8_t link = seq_byte(seq, SEQ_END_LINK);
            start_linked(scene, seq, link);
            // A sequence whose end link names itself has just been started again, and clearing its
            // state would undo that.
            if (link != i) seq.state &= static_cast<uint8_t>(~kSeqStateMask);
        }
        ++seq.phase_frames;
    }
}

}  // namespace

// Places a part or an object along its current key by elapsed time. It moves the target only by
// the difference from what this keyframe has already added, so movement from elsewhere is kept.
// With apply_to_target at 0 it just records the offsets, leaving position and visibility alone.
void field_apply_animation_tween(const FieldAnimDef *def, FieldAnim *anim, int32_t apply_to_target) {
    const auto *key = static_cast<const FieldTweenKey *>(def->data);
    if (key == nullptr || anim->cels == nullptr) return;
    key += anim->flags.state;
    if (!field_map_holds(key, sizeof *key)) return;
    const bool part_tween = def->flags.kind() == FIELD_TILE_ANIM_TWEEN_PART;
    // At least 1, so that a zero-length span does not divide by zero; with its timer at 0 it then
    // yields the whole movement.
    const int64_t duration = std::max(field_animation_span(def, anim->flags.keyframe).duration, 1);
    // A timer past its span's duration (a zero-length span counted down past 0) has not begun the keyframe.
    const int64_t t = std::max<int64_t>(duration - anim->timer, 0) * 256;
    // Targets are in 256ths of the key's units, worked in 64 bits so the product cannot overflow.
    // With duration 8, timer 6 and x = 4, t is 512 and the target 256, a quarter of the full 1024.
    const int32_t target[3] = {static_cast<int32_t>(key->x * t / duration), static_cast<int32_t>(key->y * t / duration),
                               static_cast<int32_t>(key->z * t / duration)};
    int32_t *offsets[3] = {&anim->tween_x, &anim->tween_y, &anim->tween_z};
    if (apply_to_target != 0) {
        const bool visible = key->visibility & FieldTweenKey::kVisibleBit;
        // The same pointer is viewed both ways, but just the view that matches the tween's kind
        // may be used.
        auto *part = static_cast<FieldPart *>(anim->cels);
        auto *obj = static_cast<FieldObj *>(anim->cels);
        if (part_tween) {
            part->visible = visible;
        } else {
            obj->flags.low_flags = static_cast<uint8_t>((obj->flags.low_flags & ~FieldObjFlags::kEnabledBit) |
                                                        (visible ? FieldObjFlags::kEnabledBit : 0));
        }
        int32_t *positions[3] = {part_tween ? &part->x : &obj->x, part_tween ? &part->y : &obj->y,
                                 part_tween ? &part->z : &obj->z};
        for (int32_t axis = 0; axis < 3; ++axis) {
            const int32_t delta = target[axis] - *offsets[axis];
            // Positions wrap as the console's 32-bit words do: a looping tween may carry a part anywhere.
            *positions[axis] = static_cast<int32_t>(static_cast<uint32_t>(*positions[axis]) + static_cast<uint32_t>(delta));
            if (part_tween) {
                // The collision nodes get the same delta as the position, so they stay with the
                // picture.
                field_move_part_nodes(part, delta, axis);
            } else {
                field_move_object_nodes(obj, delta, axis);
            }
        }
    }
    // The next keyframe starts from its own base.
    for (int32_t axis = 0; axis < 3; ++axis) *offsets[axis] = anim->timer == 0 ? 0 : target[axis];
}

void field_blit_animation_frame(const FieldAnimDef *def, FieldAnim *anim, int32_t frame) {
    auto *cel = static_cast<FieldPart *>(anim->cels);
    // Frames the definition does not have are not shown.
    if (cel == nullptr || anim->frame_data == nullptr || frame < 0 || frame >= def->flags.frame_count) return;
    const uint32_t bytes = cel->record_bytes();
    // Frames lie back to back, each with frame_tile_count records: frame 2 with 6 tiles of 40
    // bytes starts at byte 480.
    const uint8_t *source = anim->frame_data + size_t{static_cast<uint32_t>(frame)} * anim->frame_tile_count * bytes;
    uint32_t taken = 0;
    const uint32_t x0 = def->tile.rect_x, y0 = def->tile.rect_y;
    for_cel_tiles(*cel, [&](uint32_t, uint32_t col, uint32_t row, uint8_t *record) {
        // Tiles are visited row by row, so the first one below the rectangle ends the walk.
        if (row >= y0 + def->tile.rect_height) return false;
        if (row < y0 || col < x0 || col >= x0 + def->tile.rect_width) return true;
        if (taken == anim->frame_tile_count) return false;
        // The hook is called while the record still holds its old bytes.
        kesh_draw_field_tile_copied(record, source);
        std::memcpy(record, source, bytes);
        // The source advances only for tiles present inside the rectangle, so a frame's records
        // must be packed in that same order.
        source += bytes;
        ++taken;
        return true;
    });
}

void field_retarget_cel_cluts(const FieldAnimDef *def, FieldPart *cel, int32_t frame) {
    if (cel == nullptr || cel->def == nullptr || cel->def->rows == 0) return;
    const uint8_t mode = def->palette.clut_mode;
    // The mode also chooses the slot arithmetic below, so a cel of another colour depth is left
    // alone.
    if (cel->def->depth() != mode) return;
    const uint32_t first = def->palette.clut_slot, length = def->palette.length;
    for_cel_tiles(*cel, [&](uint32_t t, uint32_t, uint32_t, uint8_t *record) {
        const FieldTileDesc *tile = tile_of(*cel, t);
        if (!animated(tile)) return true;
        const uint32_t slot = tile->clut_slot & kSlotMask;
        // Tiles whose own slot lies outside the animation's range keep their palette.
        if (slot < first || slot >= first + length) return true;
        // Each frame is a run of length slots, and the tile keeps its place in the run: slot 2
        // with length 8 in frame 2 becomes 18.
        const uint32_t e = slot + static_cast<uint32_t>(frame) * length;
        // Outside mode 0 a slot fills a whole row. In mode 0 sixteen slots share a row: slot 18
        // gives 2 + 4 * 16 = 66, so 0x7642, the third palette of row 473.
        const auto word = static_cast<uint16_t>(mode != 0 ? 64 * e + kClutBase : (e & 15) + 4 * (e & 0x3FF0) + kClutBase);
        std::memcpy(record + 2, &word, 2);
        return true;
    });
}

void field_tint_animation_cel(const FieldAnimDef *def, FieldPart *cel, FieldObj *tint_source, int32_t shade) {
    if (cel == nullptr || tint_source == nullptr || tint_source->def == nullptr) return;
    // The table may still hold another object's tints, so it is rebuilt before the cel is
    // coloured.
    field_build_object_tints(*tint_source);
    tint_cel(def, *cel, shade);
}

// Gives the stored frames of an object's blit animations the object's current tints; without this
// the next blit would copy the old colours back over the cel.
void field_recolour_animation_frames(const FieldObj &obj) {
    FieldScene *scene = field_scene();
    if (scene == nullptr || obj.def == nullptr) return;
    field_build_object_tints(obj);
    for (FieldAnim *anim = scene->anims; anim != nullptr; anim = anim->next) {
        const FieldAnimDef *def = anim->def;
        auto *cel = static_cast<FieldPart *>(anim->cels);
        // Blits with frames of their own: the cel records of kind 1 are the part's, recoloured with it.
        if (def->flags.kind() != FIELD_TILE_ANIM_BLIT || cel == nullptr || cel->object != &obj || anim->frame_data == nullptr ||
            cel->code_word != 0 || def->data == nullptr || cel->def == nullptr) {
            continue;
        }
        const auto *tiles = static_cast<const FieldTileDesc *>(def->data);
        const uint32_t w = def->tile.rect_width, h = def->tile.rect_height;
        const uint32_t cols = cel->def->single_tile() ? 1 : cel->def->cols, rows = cel->def->single_tile() ? 1 : cel->def->rows;
        const uint32_t bytes = cel->record_bytes();
        uint8_t *record = anim->frame_data;
        for (uint32_t f = 0; f < def->flags.frame_count; ++f) {
            // Counted anew for each frame, while the record pointer runs on through all frames.
            uint32_t taken = 0;
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) {
                    const uint32_t col = def->tile.rect_x + x, row = def->tile.rect_y + y;
                    // These tests select the same tiles in the same order as
                    // field_blit_animation_frame, which keeps each record paired with its tile.
                    if (col >= cols || row >= rows || !cel->tile_present(row * cols + col) || taken == anim->frame_tile_count) continue;
                    // The descriptions cover every cell of the rectangle, present or not, unlike
                    // the records. For 4 by 2 cells, frame 1, y = 1 and x = 2 give (1 * 2 + 1) * 4
                    // + 2 = 14.
                    put_tint(record + 4, tiles[(f * h + y) * w + x].color_index);
                    record += bytes;
                    ++taken;
                }
            }
        }
    }
}

// Runs one frame of the scene's animations, or nothing without a scene. Each call counts the
// timers down by one, so calling it twice in a frame doubles their speed.
void field_update_scene_animations() {
    FieldScene *scene = field_scene();
    if (scene == nullptr) return;
    swing_parts(*scene);
    update_tile_animations(*scene);
    update_palette_animations(*scene);
    update_tint_animations(*scene);
    update_frame_blits(*scene);
    // Sequences come last, so they judge the animations by their state after this frame's step.
    update_sequences(*scene);
}
