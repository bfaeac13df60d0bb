// The extended opcodes 0x80-0x8C: four decoded operands each, handed to the operation the opcode names; the
// scene change is requested here and performed by the runtime.
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/handler_support.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_handlers.h"
#include "src/audio/sound_boundary.h"
#include "src/core/little_endian.h"
#include "src/field/quick_rooms.h"

using namespace field_script;

namespace {

using Step = FieldScriptStep;

// Shared by two opcodes: bit 7 of the mode operand in 0x81 and bit 7 of the actor key in 0x82.
constexpr uint32_t kColorFlagBit = 0x80;
constexpr uint32_t kActorKeyMask = 0x7F;
constexpr int32_t kNone = 255;
constexpr int32_t kKept = 254;
constexpr uint32_t kSpawnMask = 31;
constexpr uint32_t kColorBits = 10;
constexpr uint32_t kColorMask = 0x3FF;

// An audio byte of a scene change: 255 none (-1), 254 kept (-2), else itself.
int32_t audio_value(uint32_t byte) { return byte == kNone ? -1 : byte == kKept ? -2 : static_cast<int32_t>(byte); }

}  // namespace

// Requests a scene change and leaves the script idle; also the misc command's scene change to the card screen.
void field_script_request_scene_change(int32_t scene, int32_t object, uint32_t audio, int32_t spawn) {
    // Fills the transition word and the three audio arguments from the operands, then empties the
    // script that is running. The scene itself is not touched here.
    FieldRuntimeContext &words = g_field_runtime_context;
    // The fields are packed in a local copy and stored once, together with the requested bit.
    uint32_t t = words.transition.word;
    t = with_word_field(t, FieldTransition::kSceneIdMask, static_cast<uint32_t>(scene));
    t = with_word_field(t, FieldTransition::kObjectIdMask, static_cast<uint32_t>(object));
    t = with_word_field(t, FieldTransition::kSpawnIdMask, static_cast<uint32_t>(spawn) & kSpawnMask);
    words.transition.word = with_word_flag(t, FieldTransition::kRequestedBit, true);

    // Three audio bytes are packed low to high as sound bank, music and second music. 0x00FF05FE
    // asks for the kept bank (-2), song 5 and no second song (-1).
    const uint32_t bank = audio & 0xFF;
    const uint32_t music = (audio >> 8) & 0xFF;
    const uint32_t second = (audio >> 16) & 0xFF;
    // No bank also forgets the current one, so a later request for that same bank is passed on by
    // number instead of turning into -2.
    if (bank == kNone) {
        words.scene_argument1 = -1;
        g_field_sound_bank_id = -1;
    } else {
        // Naming the bank already loaded counts as keeping it.
        words.scene_argument1 = bank == kKept || static_cast<int32_t>(bank) == g_field_sound_bank_id ? -2 : static_cast<int32_t>(bank);
    }
    // Asking for the song already current gives -1, the same as 255. The kept value is excluded
    // from that comparison so that it always comes out as -2.
    words.scene_entry = static_cast<int32_t>(music) == g_field_music_id && music != kKept ? -1 : audio_value(music);
    words.scene_argument2 = audio_value(second);

    FieldScriptState &state = *g_field_script;
    // Depth 0 with no pc is the free state field_run_actor_event looks for, so the next event on
    // this record starts in frame 0. Any calling frames are abandoned.
    state.depth = 0;
    state.set_running(false);
    state.frames[0].pc = nullptr;
}

FieldScriptStep field_script_op_80(const FieldScriptArgs &args) {
    record_game_diagnostic(args.v[0], args.v[1], args.v[2], args.v[3]);
    return Step::next;
}

// The last operand carries two values: a mode of 0x83 is passed on as flag 1 and value 3.
FieldScriptStep field_script_op_81(const FieldScriptArgs &args) {
    const auto mode = static_cast<uint32_t>(args.v[3]);
    field_set_all_actor_render_state(args.v[0], args.v[1], args.v[2], (mode & kColorFlagBit) ? 1 : 0,
                                     static_cast<int32_t>(mode & ~kColorFlagBit));
    return Step::next;
}

// The first operand holds the actor in its low seven bits and a flag in bit 7: 0x85 means actor 5
// with the flag set. The record's script-only mark is cleared before the actor is reloaded.
FieldScriptStep field_script_op_82(const FieldScriptArgs &args) {
    const auto key = static_cast<uint32_t>(args.v[0]);
    const auto actor = static_cast<int32_t>(key & kActorKeyMask);
    field_clear_actor_record_script_only(actor);
    field_reload_actor(actor, args.v[1], args.v[2], args.v[3], 0, -1, -1, -1, 0, (key & kColorFlagBit) ? 1 : 0);
    return Step::next;
}

FieldScriptStep field_script_op_84(const FieldScriptArgs &args) {
    field_queue_battle_entry_change(args.v[0], args.v[1], args.v[2], args.v[3]);
    return Step::next;
}

// Returns moved where the neighbouring operations return next, because the request has already
// cleared the frame's pc and there is no following instruction to go on to.
FieldScriptStep field_script_op_85(const FieldScriptArgs &args) {
    field_script_request_scene_change(args.v[0], args.v[1], static_cast<uint32_t>(args.v[2]), args.v[3]);
    return Step::moved;
}

// Sets a text macro to a string inside a scene resource, found through the resource's table of
// 16-bit offsets. A missing resource, an index outside the data or an offset past its end leaves
// the macro unchanged, and the script goes on.
FieldScriptStep field_script_op_86(const FieldScriptArgs &args) {
    constexpr size_t kEntriesAt = 4;  // the text offsets, after the resource id and a spare half
    const auto *resource = static_cast<const uint8_t *>(field_find_resource(args.v[1]));
    // Gives 0 for a null pointer, so this is fine to compute before the null test below.
    const size_t bytes = scene_resource_bytes(resource);
    // Entry 3 lies at byte 4 + 2 * 3 = 10 and needs 12 bytes. A negative index makes a huge slot
    // here, but it is rejected before anything is read.
    const size_t slot = kEntriesAt + 2 * size_t{static_cast<uint32_t>(args.v[2])};
    if (resource == nullptr || args.v[2] < 0 || slot + 2 > bytes) {
        return Step::next;
    }
    const uint16_t offset = kesh::le::read_u16(resource + slot);
    // Offsets count from the start of the resource, not from the end of the table.
    if (offset < bytes) {
        field_set_text_macro(args.v[0], resource + offset, static_cast<uint8_t>(args.v[3]));
    }
    return Step::next;
}

// The second operand chooses the time: 1 leaves the event pending, 0 runs it at once, inside this
// instruction, and other values do nothing. The result of either call is dropped, so the script
// can't tell a refused event from a started one.
FieldScriptStep field_script_op_87(const FieldScriptArgs &args) {
    if (args.v[1] == 1) {
        field_queue_actor_event(args.v[0], static_cast<uint8_t>(args.v[2]), args.v[3]);
    } else if (args.v[1] == 0) {
        field_run_actor_event(args.v[0], args.v[2], args.v[3] & 0xFF);
    }
    return Step::next;
}

// Both ids are set to -1 before the transition begins, so a later scene change can't take its
// sound bank for the one already loaded.
FieldScriptStep field_script_op_88(const FieldScriptArgs &args) {
    g_field_sound_bank_id = -1;
    g_field_secondary_music_id = -1;
    field_begin_gover_transition(args.v[0], args.v[1], args.v[2]);
    return Step::next;
}

// A duration of 0 is raised to 1, so the fade is never asked for with no time at all.
FieldScriptStep field_script_op_89(const FieldScriptArgs &args) {
    kesh_sound_fade_all_effects_volume(args.v[0] == 0 ? 1 : args.v[0], args.v[1]);
    return Step::next;
}

// The operation takes a count and a list of targets; the opcode has a single target, passed as a
// list of one.
FieldScriptStep field_script_op_8a(const FieldScriptArgs &args) {
    const int32_t target = args.v[2];
    field_spawn_targeted_animation_actor(args.v[0], args.v[1], 1, &target);
    return Step::next;
}

FieldScriptStep field_script_op_8b(const FieldScriptArgs &args) {
    kesh_quick_rooms_not_a_room_change();
    FieldRuntimeContext &words = g_field_runtime_context;
    words.fade_timer = args.v[0];
    // Three ten-bit channels are packed from bit 0 up: 511, 0 and 1 give 511 + 1048576 = 1049087.
    // Each operand is masked first, so 1024 wraps to 0 instead of spilling into the next channel.
    const uint32_t color = (static_cast<uint32_t>(args.v[1]) & kColorMask) |
                           (static_cast<uint32_t>(args.v[2]) & kColorMask) << kColorBits |
                           (static_cast<uint32_t>(args.v[3]) & kColorMask) << (2 * kColorBits);
    // Only the colour bits are replaced; the rest of the word is kept.
    words.fade_color.word = with_word_field(words.fade_color.word, FieldExitFadeColor::kColorMask, color);
    return Step::next;
}

FieldScriptStep field_script_op_8c(const FieldScriptArgs &args) {
    field_revive_actor(args.v[0], args.v[1], args.v[2], args.v[3]);
    return Step::next;
}
