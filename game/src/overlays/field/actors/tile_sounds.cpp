// The sound animations' keys: a sound stopped, played with the key's pan and volume, or placed by where its
// cel lies on the screen, and a playing sound that follows its cel.
#include <algorithm>

#include "game/src/overlays/field/actors/scene_animation_steps.h"
#include "game/src/overlays/field/actors/tile_sounds.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/audio/sound_boundary.h"

namespace {

constexpr uint32_t kScreenFixedBit = 0x2;  // of an object definition's flags
constexpr int32_t kFollowTicksAFrame = 2;

// The key of the animation's state, when the map holds it and it is a sound key.
const FieldSfxKey *key_of(const FieldAnim *anim) {
    const auto *key = static_cast<const FieldSfxKey *>(anim->def->data);
    if (key == nullptr) return nullptr;
    key += anim->flags.state;
    // The range test must come first: state indexes the keys without a limit of its own, and
    // control may be read only inside the map.
    if (!field_map_holds(key, sizeof *key) || (key->control & FieldSfxKey::kKindMask) != FieldSfxKey::kSoundKind) return nullptr;
    return key;
}

struct Voice {
    int32_t sound;
    int32_t mask;
};

// A tag picks the voice by mask and leaves the sound 0: tag 3 gives mask 4. Without a tag the
// sound id is used and the mask is 0.
Voice voice_of(const FieldSfxKey &key) {
    const int32_t tag = (key.control & FieldSfxKey::kTagMask) >> FieldSfxKey::kTagShift;
    if (tag != 0) return {0, 1 << (tag - 1)};
    return {key.sfx_id & FieldSfxKey::kSfxIdMask, 0};
}

// Takes the once-only trigger: true when it was set.
bool take_trigger(FieldAnim *anim) {
    const bool set = anim->flags.control & FieldAnimFlags::kHoldBit;
    anim->flags.control &= static_cast<uint8_t>(~FieldAnimFlags::kHoldBit);
    return set;
}

}  // namespace

// Rises from 0 to 255 in three slopes: -283 to -33 gives 1 to 63, -32 to 352 gives 64 to 191, and
// 353 to 607 gives 192 to 255. The XOR counts down from 63, as the quotient stays within 0 to 62.
int32_t field_tile_sound_pan(int32_t x) {
    if (x < -283) return 0;
    if (x < -32) return 63 ^ ((-x - 32) / 4);
    if (x < 353) return 64 + (127 * x + 4064) / 384;
    if (x <= 607) return 192 + (x - 352) / 4;
    return 255;
}

// Depths from -32 to 256 keep the volume; beyond them every 4 units take off 1, so depth 356 turns
// 100 into 75.
int32_t field_tile_sound_volume(int32_t volume, int32_t depth) {
    if (depth <= -33) volume -= (-depth - 32) / 4;
    if (depth >= 257) volume -= (depth - 256) / 4;
    return std::max(volume, 0);
}

FieldTileSoundPlace field_tile_sound_place(const FieldPart &cel) {
    const FieldObj &obj = *cel.object;
    const bool fixed = obj.def != nullptr && (obj.def->flags & kScreenFixedBit);
    const SceneState &camera = field_scene_state();
    const int32_t cols = cel.def != nullptr ? cel.def->cols : 0, rows = cel.def != nullptr ? cel.def->rows : 0;
    // Positions are in 1/256 units, and a screen-fixed object leaves the camera out.
    const int32_t x = obj.x / 256 + cel.x / 256 + 8 * cols + (fixed ? 0 : camera.camera_x / 256);
    // Depth is y less half of z: a summed y of 25600 and z of 5120 give 46080 / 512 = 90 before
    // camera and rows count.
    const int32_t depth = ((cel.y + obj.y) * 2 - cel.z - obj.z) / 512 +
                          (fixed ? 224 : camera.camera_y / 256 - camera.camera_z / 512 + 224) - 8 * rows;
    return {x, depth};
}

void field_play_tile_sound(FieldAnim *anim) {
    const FieldSfxKey *key = key_of(anim);
    if (key == nullptr) return;
    const Voice voice = voice_of(*key);
    if (!(key->control & FieldSfxKey::kPlayBit)) {
        kesh_sound_stop_effect(voice.sound, voice.mask);
        return;
    }
    const bool once = key->sound & FieldSfxKey::kOnceBit;
    int32_t pan = key->sound & FieldSfxKey::kPanMask;
    int32_t volume = (key->sound & FieldSfxKey::kVolumeMask) >> FieldSfxKey::kVolumeShift;
    if (key->control & FieldSfxKey::kFixedBit) {
        if (!once || take_trigger(anim)) kesh_sound_play_effect(voice.sound, voice.mask, pan, volume);
        return;
    }
    const auto *cel = static_cast<const FieldPart *>(anim->cels);
    if (cel == nullptr || cel->object == nullptr) return;
    const FieldTileSoundPlace place = field_tile_sound_place(*cel);
    pan = field_tile_sound_pan(place.x);
    volume = field_tile_sound_volume(volume, place.depth);
    // The trigger is taken only here, so a once key that returned above for want of a cel keeps it
    // for a later call.
    if (!once || take_trigger(anim)) {
        kesh_sound_play_effect(voice.sound, voice.mask, pan, volume);
        return;
    }
    // Reached by once keys whose trigger is already taken: volume and pan glide to the cel's new
    // place, over 12 ticks for a timer of 6.
    kesh_sound_fade_effect_volume(voice.sound, voice.mask, kFollowTicksAFrame * anim->timer, volume);
    kesh_sound_fade_effect_pan(voice.sound, voice.mask, kFollowTicksAFrame * anim->timer, pan);
}

// Stops only a running animation's once key; a sound without that bit is left alone.
void field_stop_tile_sound(FieldAnim *anim) {
    if (!(anim->flags.control & FieldAnimFlags::kRunningBit)) return;
    const FieldSfxKey *key = key_of(anim);
    if (key == nullptr || !(key->sound & FieldSfxKey::kOnceBit)) return;
    const Voice voice = voice_of(*key);
    kesh_sound_stop_effect(voice.sound, voice.mask);
}
