// The objects' colour scale with the scene fade it drives, and the scripts' sequence control. Apart from the
// other control operations, since the programs that bring fakes of these two still link those.
#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/little_endian.h"

namespace {

// A fade goes from none to out, faded out, in and back to none. Faded out holds until a fade in
// begins, as the update has no step for it.
enum FadeMode : int32_t { FADE_NONE = 0, FADE_OUT = 1, FADED_OUT = 2, FADE_IN = 3 };
// The 256 levels take 32 updates.
constexpr int32_t kFadeStep = 8;
constexpr int32_t kNeutral = 256;
constexpr uint8_t kSavedRunningBit = 0x80;
constexpr uint8_t kSeqStateMask = 0x3;
constexpr uint8_t kSeqSavedShift = 2;
// Parts whose tile records carry colours: 16-pixel sprites and the quads.
constexpr uint8_t kSpriteKind = 1;
constexpr uint8_t kLastQuadKind = 5;
constexpr uint32_t kHiddenParts = 2;  // of object 0, while faded out

// The object's palette (u16 count, 2 spare bytes, then red, green, blue, spare a colour), the part inside the
// map buffer only.
void rebuild_tints(const FieldObj &obj) {
    const uint8_t *palette = obj.def->shared_source;
    const uint8_t *start = kesh_native_arena_place(kFieldMapBufferAddress);
    const uint8_t *end = start + kFieldMapBufferBytes;
    // A palette past the buffer's end gives a negative difference and is turned away here too, so
    // the room worked out next can't wrap.
    if (palette == nullptr || palette < start || end - palette < 4) return;
    const uint32_t room = static_cast<uint32_t>((end - palette - 4) / 4);
    const uint32_t count = std::min({uint32_t{kesh::le::read_u16(palette)}, room, kFieldTintColors});
    // A scale of 256 leaves the object's own colour; a red of 128 at scale 64 becomes 128 * 64 /
    // 256 = 32.
    field_build_tint_colors(palette + 4, count, obj.red * obj.red_scale / 256, obj.green * obj.green_scale / 256,
                            obj.blue * obj.blue_scale / 256);
}

// Writes three bytes of the four and leaves the last, the code byte. The colour comes from the one
// tint table, which must hold this object's tints by then.
void put_colour(uint8_t *word, uint8_t colour_index) {
    const FieldTintColor &c = field_tint_table()[colour_index];
    word[0] = c.red;
    word[1] = c.green;
    word[2] = c.blue;
}

void recolour_part(FieldPart &part) {
    if (part.kind == kSpriteKind || part.kind > kLastQuadKind || part.records == nullptr || part.def->tiles == nullptr) return;
    const bool common = part.code_word != 0;
    if (part.shared != nullptr && !common) return;
    const uint32_t tiles = part.def->tile_count();
    uint8_t *record = part.records;
    for (uint32_t t = 0; t < tiles; ++t) {
        if (!part.tile_present(t)) continue;
        const uint8_t index = part.def->tiles[t].color_index;
        if (common) {
            // One colour for the part: its first present tile's, the code byte kept.
            uint8_t word[4];
            std::memcpy(word, &part.code_word, 4);
            put_colour(word, index);
            std::memcpy(&part.code_word, word, 4);
            return;
        }
        put_colour(record + 4, index);
        // The pointer moves for present tiles alone, as an absent tile has no record: with tiles 0
        // and 2 present, tile 2 owns the second record.
        record += part.record_bytes();
    }
}

// True when the scale changed and the object was recoloured.
bool scale_object(FieldObj &obj, int32_t red, int32_t green, int32_t blue) {
    if (obj.red_scale == red && obj.green_scale == green && obj.blue_scale == blue) return false;
    obj.red_scale = red;
    obj.green_scale = green;
    obj.blue_scale = blue;
    // The scales are stored first because the tints are worked out from them, and the tints come
    // before the parts because put_colour reads the table.
    rebuild_tints(obj);
    for (uint32_t p = 0; p < obj.part_count; ++p) recolour_part(obj.parts[p]);
    return true;
}

// The next link is read after the visit, so a visitor must leave the animation alive and linked.
template <typename Visit>
void for_each_animation(FieldScene &scene, Visit visit) {
    for (FieldAnim *head : {scene.anims, scene.strips, scene.sprites, scene.effects}) {
        for (FieldAnim *anim = head; anim != nullptr; anim = anim->next) visit(*anim);
    }
}

void hide_first_parts(FieldObj &obj) {
    for (uint32_t p = 0; p < std::min(obj.part_count, kHiddenParts); ++p) obj.parts[p].visible = 0;
}

// Faded out: every object but the first disabled, every animation stopped and every sequence idle, each
// keeping what it was for the fade in.
void finish_fade_out(FieldScene &scene) {
    FieldObj &first = scene.objects[0];
    // An enabled object 0 ends the work here, which also keeps a second run from replacing the
    // saved states with the stopped ones.
    if (first.flags.low_flags & FieldObjFlags::kEnabledBit) return;
    first.flags.low_flags |= FieldObjFlags::kEnabledBit;
    hide_first_parts(first);
    for (uint32_t o = 1; o < scene.object_count; ++o) {
        uint8_t &flags = scene.objects[o].flags.low_flags;
        // Both bits are cleared before the saved one is set, so an object disabled by now doesn't
        // keep an old saved bit.
        flags = static_cast<uint8_t>((flags & ~(FieldObjFlags::kEnabledBit | FieldObjFlags::kSavedEnabledBit)) |
                                     ((flags & FieldObjFlags::kEnabledBit) ? FieldObjFlags::kSavedEnabledBit : 0));
    }
    for_each_animation(scene, [](FieldAnim &anim) {
        uint8_t &c = anim.flags.control;
        c = static_cast<uint8_t>((c & ~(FieldAnimFlags::kRunningBit | kSavedRunningBit)) |
                                 ((c & FieldAnimFlags::kRunningBit) ? kSavedRunningBit : 0));
    });
    for (uint32_t i = 0; i < scene.seq_count; ++i) {
        uint8_t &state = scene.seqs[i].state;
        // State 1 becomes 4: idle in the low two bits, the 1 kept in bits 2 and 3.
        state = static_cast<uint8_t>((state & kSeqStateMask) << kSeqSavedShift);
    }
    field_control_animation(FIELD_LIST_TILE_ANIMS, 0, -1, FIELD_ANIM_OP_START);
}

}  // namespace

// The scale is absolute, so a fade step over index -1 replaces one set earlier for a single
// object. An index without an object is ignored.
void field_set_color_scale(int32_t index, int32_t red, int32_t green, int32_t blue) {
    FieldScene *scene = field_scene();
    if (scene == nullptr) return;
    if (index == -1) {
        // Every object: the frames of the tile animations over its parts take the new colours too.
        for (uint32_t o = 0; o < scene->object_count; ++o) {
            if (scale_object(scene->objects[o], red, green, blue)) field_recolour_animation_frames(scene->objects[o]);
        }
    } else if (FieldObj *obj = field_get_object(index)) {
        scale_object(*obj, red, green, blue);
    }
}

void field_control_sequence(int32_t index, int32_t operation) {
    field_control_animation(FIELD_LIST_SEQUENCES, index, -1, operation == 0 ? FIELD_ANIM_OP_START : FIELD_ANIM_OP_STOP);
}

void field_begin_scene_fade_out() {
    FieldWorkspace &ws = field_workspace();
    // A request during a fade, or while faded out, is dropped.
    if (ws.fade_mode != FADE_NONE) return;
    ws.fade_mode = FADE_OUT;
    ws.fade_level = kNeutral;
}

// Undoes finish_fade_out from the bits it saved, so it relies on a completed fade out. The level
// isn't reset: it rises from where it stands, which is 0 after a full fade out.
void field_begin_scene_fade_in() {
    FieldWorkspace &ws = field_workspace();
    ws.fade_mode = FADE_IN;
    FieldScene *scene = field_scene();
    if (scene == nullptr || scene->object_count == 0) return;
    FieldObj &first = scene->objects[0];
    first.flags.low_flags &= static_cast<uint8_t>(~FieldObjFlags::kEnabledBit);
    hide_first_parts(first);
    for (uint32_t o = 1; o < scene->object_count; ++o) {
        uint8_t &flags = scene->objects[o].flags.low_flags;
        flags = static_cast<uint8_t>((flags & ~FieldObjFlags::kEnabledBit) |
                                     ((flags & FieldObjFlags::kSavedEnabledBit) ? FieldObjFlags::kEnabledBit : 0));
    }
    for_each_animation(*scene, [](FieldAnim &anim) {
        uint8_t &c = anim.flags.control;
        c = static_cast<uint8_t>((c & ~FieldAnimFlags::kRunningBit) | ((c & kSavedRunningBit) ? FieldAnimFlags::kRunningBit : 0));
    });
    for (uint32_t i = 0; i < scene->seq_count; ++i) {
        uint8_t &state = scene->seqs[i].state;
        // A state of 4 becomes 4 | 1 = 5: running as before, with the saved copy left until the
        // next fade out writes over it.
        state = static_cast<uint8_t>((state & ~kSeqStateMask) | ((state >> kSeqSavedShift) & kSeqStateMask));
    }
}

void field_update_scene_fade() {
    FieldWorkspace &ws = field_workspace();
    FieldScene *scene = field_scene();
    if (ws.fade_mode == FADE_IN) {
        ws.fade_level = std::min(ws.fade_level + kFadeStep, kNeutral);
        field_set_color_scale(-1, ws.fade_level, ws.fade_level, ws.fade_level);
        if (ws.fade_level >= kNeutral) ws.fade_mode = FADE_NONE;
    } else if (ws.fade_mode == FADE_OUT) {
        ws.fade_level = std::max(ws.fade_level - kFadeStep, 0);
        field_set_color_scale(-1, ws.fade_level, ws.fade_level, ws.fade_level);
        if (ws.fade_level == 0) {
            if (scene != nullptr && scene->object_count != 0) finish_fade_out(*scene);
            ws.fade_mode = FADED_OUT;
            // Object 0 stays enabled while faded out, and the step above has just scaled it to 0,
            // so it gets its own colours back.
            field_set_color_scale(0, kNeutral, kNeutral, kNeutral);
        }
    }
}

// Gives 1 for the held faded-out mode as well, not just while the level moves.
int32_t field_is_scene_fading() { return field_workspace().fade_mode != FADE_NONE ? 1 : 0; }
