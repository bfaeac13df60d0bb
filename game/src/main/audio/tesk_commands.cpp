// The command entry and the interface calls.
#include "game/src/main/audio/tesk_commands.h"

#include <cstring>

#include "game/src/main/audio/tesk_banks.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"
#include "game/src/main/audio/tesk_image.h"
#include "game/src/main/audio/tesk_state.h"
#include "game/src/main/audio/tesk_transfers.h"
#include "psrt/cd.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/spu_glue.h"
#include "src/core/diag.h"

namespace {

// Turns the game's sound calls into driver commands. An interface call trims its arguments and
// puts them in the shared g_tesk_cmd_params block, then passes a command number to
// tesk_send_command. That function moves the needed slots into g_tesk_dispatch_params, the block
// the handlers read, and runs one or more handlers while the timer event is disabled. Both blocks
// are reused by the next command, so their contents last only for one call. Status queries, the CD
// mix and the streamed-sample uploads work on driver state directly, with the data lock held where
// they read or change it.
constexpr int32_t kTagBits = 0xFFFFFF;
constexpr int32_t kIdBits = static_cast<int32_t>(kTeskSfxIdMask);
constexpr int32_t kAllChannels = -1;
constexpr uint32_t kRingBlockShift = 12;  // the ring's blocks are 4096 bytes
// The position calls cast this to a signed number, so their callers see -1 while no block has been
// uploaded.
constexpr uint32_t kNoBlock = 0xFFFFFFFF;
constexpr uint32_t kRingRefills = 1u << 24;
constexpr uint32_t kSongAsksLowerStreams = 0x40;
constexpr uint32_t kLowerStreams = 0x30000;
constexpr uint32_t kSpuEnd = SPU_RAM_BYTES;
// Mono mixes each disc channel into both outputs at 46448 / 2^17 (0.354, about -9 dB).
constexpr int32_t kMonoMixScale = 46448;
constexpr int kMonoMixShift = 17;

TeskCommandParam *cmd() { return g_tesk_cmd_params; }

// Handlers are given the dispatch block, not the block the interface calls fill, so the slots a
// command needs have to be moved across before this runs.
void dispatch(int32_t value) { tesk_command_handlers()[value & 0xFF](g_tesk_dispatch_params); }

// Slots past `count` are not cleared and still hold what an earlier command left there.
void copy_slots(unsigned count) { std::memcpy(g_tesk_dispatch_params, g_tesk_cmd_params, count * sizeof(TeskCommandParam)); }

bool is_song_start(int32_t v) {
    return v == TESK_CMD_PLAY_SONG || v == TESK_CMD_PLAY_SONG_WITH_TICKS || v == TESK_CMD_START_SONG_CHANNELS ||
           v == TESK_CMD_SWITCH_SONG;
}

// A song start: -1 for data that is not a song, 0 when the song already plays, else the song's id.
int32_t start_song(int32_t v) {
    const auto *song = static_cast<const TeskSongDescriptor *>(cmd()[0].buffer);
    // The order matters: null is ruled out first, then the image must hold a whole descriptor, and
    // only then are the magic and the header fields read.
    if (song == nullptr || tesk_image_bytes_left(song) < sizeof(TeskSongDescriptor) || tesk_check_magic(song) != 0) {
        dispatch(TESK_CMD_IGNORE);
        return -1;
    }
    const uint16_t id = song->header.id;
    const TeskSongState *second = g_tesk_seq_channel1;
    // With a second song present, both must carry this id for the start to be skipped. If the
    // first has id 5 and the second id 7, asking for song 5 still goes through.
    if (g_tesk_seq_channel0->song_id == id && (second == nullptr || second->song_id == id)) {
        dispatch(TESK_CMD_IGNORE);
        return 0;
    }
    // Reached only when the song will really start, so a refused or repeated start leaves the
    // reverb alone.
    tesk_apply_reverb_type(song->header.reverb_type);
    TeskCommandParam *d = g_tesk_dispatch_params;
    d[0].buffer = cmd()[0].buffer;
    d[2].value = id;
    // The command block and the dispatch block number their slots differently: the ticks arrive in
    // slot 1 for this command and in slot 2 for the other starts, but the handler finds them in
    // slot 4 either way.
    if (v == TESK_CMD_PLAY_SONG_WITH_TICKS) {
        d[4].value = cmd()[1].value;
    } else {
        // A mask of 0 stands for all channels and becomes -1. Any other mask gets bit 0 added, so
        // 0x6 is passed on as 0x7.
        d[3].value = cmd()[1].value == 0 ? kAllChannels : cmd()[1].value | 1;
        d[4].value = cmd()[2].value;
    }
    dispatch(v);
    return id;
}

int32_t send(int32_t command) { return tesk_send_command(command); }

// Values go into the slots from 0 upwards in argument order, so that order is part of each
// command's layout. At least one value is needed, since the array cannot be empty; commands
// without arguments use send.
template <typename... Values>
int32_t send_with(int32_t command, Values... values) {
    const int32_t slots[] = {values...};
    for (unsigned i = 0; i < sizeof...(values); ++i) {
        cmd()[i].value = slots[i];
    }
    return send(command);
}

// Moves a pan byte to the upper half of a 16-bit word: 0x80 becomes 0x8000, and 0x180 gives 0x8000
// too because higher bits are cut off.
int32_t pan_word(int32_t pan) { return (pan << 8) & 0xFFFF; }

// The result is copied out before the lock is released, so the caller holds a value and not a view
// of driver state. The callable must return something, which is why one with nothing to report
// returns 0.
template <typename Read>
auto locked(Read read) {
    kesh_native_tesk_data_lock();
    const auto result = read();
    kesh_native_tesk_data_unlock();
    return result;
}

}  // namespace

int32_t tesk_send_command(int32_t command) {
    // The event stays disabled from here until the handlers are done, so the timer cannot run the
    // driver between the copying of the slots and their use.
    kesh_native_tesk_disable_event(g_tesk_rcnt2_event);
    const int32_t v = command & 0xFF;
    // Only song starts replace this 0; for every other command the result says nothing about what
    // the handler did.
    int32_t result = 0;
    TeskCommandParam *d = g_tesk_dispatch_params;
    const TeskCommandHandler *handlers = tesk_command_handlers();
    if (is_song_start(v)) {
        result = start_song(v);
    } else if (v == TESK_CMD_RESUME_ALL) {
        // The combined command has no handler call of its own here: song, effects and streamed
        // sound are resumed one after another on the same block, with no slots copied.
        handlers[TESK_CMD_RESUME_SONG](d);
        handlers[TESK_CMD_RESUME_SFX](d);
        dispatch(TESK_CMD_RESUME_XA);
    } else if (v == TESK_CMD_PAUSE_ALL) {
        handlers[TESK_CMD_PAUSE_SONG](d);
        handlers[TESK_CMD_PAUSE_SFX](d);
        dispatch(TESK_CMD_PAUSE_XA);
    } else if (v == TESK_CMD_SET_MASTER_TEMPO_MODIFIER_AND_VOLUME) {
        // The two handlers see one block: the modifier and the volume get the same value, ticks and start.
        copy_slots(1);
        handlers[TESK_CMD_SET_MASTER_TEMPO_MODIFIER](d);
        dispatch(TESK_CMD_SET_MASTER_VOLUME);
    } else if (v == TESK_CMD_FADE_MASTER_TEMPO_MODIFIER_AND_VOLUME) {
        // Two slots are the ticks and the target; the variant with a start value below needs
        // three.
        copy_slots(2);
        handlers[TESK_CMD_FADE_MASTER_TEMPO_MODIFIER](d);
        dispatch(TESK_CMD_FADE_MASTER_VOLUME);
    } else if (v == TESK_CMD_FADE_MASTER_TEMPO_MODIFIER_AND_VOLUME_FROM) {
        copy_slots(3);
        handlers[TESK_CMD_FADE_MASTER_TEMPO_MODIFIER_FROM](d);
        dispatch(TESK_CMD_FADE_MASTER_VOLUME_FROM);
    } else {
        // Six slots cover the longest calls in the interface, which fill four.
        copy_slots(6);
        dispatch(v);
    }
    kesh_native_tesk_enable_event(g_tesk_rcnt2_event);
    return result;
}

// ---- Songs ----

int32_t tesk_play_song(const void *song) {
    cmd()[0].buffer = const_cast<void *>(song);
    return send(TESK_CMD_PLAY_SONG);
}

void tesk_stop_song(int32_t key) { send_with(TESK_CMD_STOP_SONG, key); }

int32_t tesk_suspend_song() { return send(TESK_CMD_SUSPEND_SONG); }

int32_t tesk_start_song_channels(const void *song, int32_t channel_mask) {
    cmd()[0].buffer = const_cast<void *>(song);
    // A mask of 0 asks for all channels. The ticks slot is set to 0 explicitly because the block
    // may still hold a value from an earlier call.
    cmd()[1].value = channel_mask;
    cmd()[2].value = 0;
    return send(TESK_CMD_START_SONG_CHANNELS);
}

int32_t tesk_switch_song(const void *song, int32_t volume) {
    cmd()[0].buffer = const_cast<void *>(song);
    // The result is saved because the volume goes out as a second command, which overwrites slot 0
    // and returns 0. That command is sent whatever the switch returned, and the timer event is
    // enabled for a moment between the two.
    const int32_t result = send(TESK_CMD_SWITCH_SONG);
    send_with(TESK_CMD_SET_SONG_VOLUME, 0, volume & 0x7F);
    return result;
}

int32_t tesk_play_song_with_ticks(const void *song, int32_t ticks) {
    cmd()[0].buffer = const_cast<void *>(song);
    // The ticks take the slot that holds the channel mask in tesk_start_song_channels; start_song
    // tells the two apart by the command number.
    cmd()[1].value = ticks;
    return send(TESK_CMD_PLAY_SONG_WITH_TICKS);
}

int32_t tesk_stop_all_songs() { return send(TESK_CMD_STOP_ALL_SONGS); }
int32_t tesk_mute_song_channels(int32_t mask) { return send_with(TESK_CMD_MUTE_SONG_CHANNELS, mask); }
int32_t tesk_set_song_condition(int32_t value) { return send_with(TESK_CMD_SET_SONG_CONDITION, value); }

int32_t tesk_set_song_volume(int32_t handle, int32_t volume) {
    // Volumes are masked to seven bits, not clamped: 127 stays 127, but 128 becomes 0.
    return send_with(TESK_CMD_SET_SONG_VOLUME, handle, volume & 0x7F);
}
int32_t tesk_fade_song_volume(int32_t handle, int32_t ticks, int32_t volume) {
    return send_with(TESK_CMD_FADE_SONG_VOLUME, handle, ticks, volume & 0x7F);
}
int32_t tesk_fade_song_volume_from(int32_t handle, int32_t ticks, int32_t start_volume, int32_t volume) {
    return send_with(TESK_CMD_FADE_SONG_VOLUME_FROM, handle, ticks, start_volume & 0x7F, volume & 0x7F);
}

// ---- Effects ----

void tesk_play_sfx(int32_t sound_id, int32_t tag, int32_t pan, int32_t volume) {
    // Each value is cut to its field: the tag to 24 bits, the pan to a byte and the volume to
    // seven bits. A tag of 0x1234567 is sent as 0x234567.
    send_with(TESK_CMD_PLAY_SFX, sound_id & kIdBits, tag & kTagBits, pan & 0xFF, volume & 0x7F);
}

uintptr_t tesk_play_sfx_from_buffer(const void *effects, int32_t tag, int32_t pan, int32_t volume) {
    if (effects == nullptr) {
        return static_cast<uintptr_t>(-1);
    }
    // Both checks come before the slots are touched, so a refused list sends no command.
    if (const int32_t magic = tesk_check_magic(effects)) {
        return static_cast<uint32_t>(magic);
    }
    cmd()[0].buffer = const_cast<void *>(effects);
    cmd()[1].value = tag & kTagBits;
    cmd()[2].value = pan & 0xFF;
    cmd()[3].value = volume & 0x7F;
    send(TESK_CMD_PLAY_SFX_LIST);
    // The console returned the list's address; a native pointer does not fit the 32-bit result.
    return 0;
}

void tesk_play_sound(int32_t sound_id) { send_with(TESK_CMD_PLAY_SOUND, sound_id & kIdBits); }
// The sound id is passed whole here, while the play calls cut it to the id bits; only the tag mask
// is trimmed.
void tesk_stop_sfx(int32_t sound_id, int32_t tag_mask) { send_with(TESK_CMD_STOP_SFX, sound_id, tag_mask & kTagBits); }

int32_t tesk_set_sfx_volume(int32_t sound_id, int32_t tag_mask, int32_t volume) {
    return send_with(TESK_CMD_SET_SFX_VOLUME, sound_id, tag_mask & kTagBits, volume & 0x7F);
}
int32_t tesk_set_sfx_pan(int32_t sound_id, int32_t tag_mask, int32_t pan) {
    return send_with(TESK_CMD_SET_SFX_PAN, sound_id, tag_mask & kTagBits, pan & 0xFF);
}
int32_t tesk_set_sfx_pitch_bend(int32_t sound_id, int32_t tag_mask, int32_t bend) {
    return send_with(TESK_CMD_SET_SFX_PITCH_BEND, sound_id, tag_mask & kTagBits, bend & 0xFF);
}
void tesk_fade_sfx_volume(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t volume) {
    send_with(TESK_CMD_FADE_SFX_VOLUME, sound_id, tag_mask & kTagBits, ticks, volume & 0x7F);
}
void tesk_fade_sfx_pan(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t pan) {
    send_with(TESK_CMD_FADE_SFX_PAN, sound_id, tag_mask & kTagBits, ticks, pan & 0xFF);
}
int32_t tesk_fade_sfx_pitch_bend(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t bend) {
    return send_with(TESK_CMD_FADE_SFX_PITCH_BEND, sound_id, tag_mask & kTagBits, ticks, bend & 0xFF);
}
int32_t tesk_set_all_sfx_volume(int32_t volume) { return send_with(TESK_CMD_SET_ALL_SFX_VOLUME, volume & 0x7F); }
int32_t tesk_set_all_sfx_pan(int32_t pan) { return send_with(TESK_CMD_SET_ALL_SFX_PAN, pan & 0xFF); }
int32_t tesk_set_all_sfx_pitch_bend(int32_t bend) { return send_with(TESK_CMD_SET_ALL_SFX_PITCH_BEND, bend & 0xFF); }
void tesk_fade_all_sfx_volume(int32_t ticks, int32_t volume) {
    // Commands for all effects carry no id or tag mask, so the ticks move up to slot 0.
    send_with(TESK_CMD_FADE_ALL_SFX_VOLUME, ticks, volume & 0x7F);
}
int32_t tesk_fade_all_sfx_pan(int32_t ticks, int32_t pan) { return send_with(TESK_CMD_FADE_ALL_SFX_PAN, ticks, pan & 0xFF); }
int32_t tesk_fade_all_sfx_pitch_bend(int32_t ticks, int32_t bend) {
    return send_with(TESK_CMD_FADE_ALL_SFX_PITCH_BEND, ticks, bend & 0xFF);
}
int32_t tesk_release_all_sfx() { return send(TESK_CMD_RELEASE_ALL_SFX); }

int32_t tesk_get_active_sfx_tags() {
    return locked([] {
        uint32_t tags = 0;
        for (unsigned k = 0; k < kTeskSfxChannels; ++k) {
            // Effect channels are counted from 0, but their bits in the active mask start at
            // kTeskFirstSfxVoice. Tags of channels that are not active are stale and must not
            // count.
            if ((g_tesk_sfx_control.active_mask & (1u << (kTeskFirstSfxVoice + k))) != 0) {
                tags |= g_sfx_channels[k].sfx_tag;
            }
        }
        // The tags are merged bit by bit, so playing effects tagged 1 and 2 give 3, the same as a
        // single effect tagged 3.
        return static_cast<int32_t>(tags & kTagBits);
    });
}

int32_t tesk_is_sfx_playing(int32_t tag) {
    // Tag 0 marks no particular effect, so it is reported as not playing even when an untagged
    // effect is active.
    if (tag == 0) {
        return 0;
    }
    return locked([tag] {
        for (unsigned k = 0; k < kTeskSfxChannels; ++k) {
            // The whole tag word has to match, unlike the bit masks of the stop and set calls:
            // asking for tag 1 does not find an effect tagged 3.
            if ((g_tesk_sfx_control.active_mask & (1u << (kTeskFirstSfxVoice + k))) != 0 &&
                g_sfx_channels[k].sfx_tag == static_cast<uint32_t>(tag)) {
                return 1;
            }
        }
        return 0;
    });
}

// ---- Output, pause and resume ----

void tesk_set_mono_output(int32_t mono) { send(mono == 1 ? TESK_CMD_SELECT_MONO : TESK_CMD_SELECT_STEREO); }

void tesk_pause_audio(int32_t target) {
    // Commands for single targets lie two numbers apart, counted from the one for all, so the
    // target values and the command numbers have to change together. A target outside the range
    // pauses everything.
    send(target >= TESK_AUDIO_SONG && target <= TESK_AUDIO_XA ? TESK_CMD_PAUSE_ALL + 2 * target : TESK_CMD_PAUSE_ALL);
}

void tesk_resume_audio(int32_t target) {
    // Uses the same spacing as tesk_pause_audio, counted from the resume command; an unknown
    // target resumes everything.
    send(target >= TESK_AUDIO_SONG && target <= TESK_AUDIO_XA ? TESK_CMD_RESUME_ALL + 2 * target : TESK_CMD_RESUME_ALL);
}

int32_t tesk_set_cd_volume(int32_t volume) { return send_with(TESK_CMD_SET_CD_VOLUME, volume); }
int32_t tesk_fade_cd_volume(int32_t ticks, int32_t volume) { return send_with(TESK_CMD_FADE_CD_VOLUME, ticks, volume); }
int32_t tesk_fade_cd_volume_from(int32_t ticks, int32_t start, int32_t volume) {
    return send_with(TESK_CMD_FADE_CD_VOLUME_FROM, ticks, start, volume);
}

int32_t tesk_set_cd_mix(int32_t volume) {
    const bool mono = locked([] { return (g_tesk_driver_flags.output_mode & TeskDriverFlags::kMono) != 0; });
    // In stereo, 127 gives 127 on the straight paths and 0 across. In mono, 127 * 46448 >> 17 is
    // 45, and all four paths get it, so both outputs carry the same sum. The result is then cut to
    // a byte.
    const auto straight = static_cast<uint8_t>(mono ? (volume * kMonoMixScale) >> kMonoMixShift : volume);
    const auto cross = static_cast<uint8_t>(mono ? straight : 0);
    // Left to left, left to right, right to right, right to left.
    g_tesk_cdmix[0] = straight;
    g_tesk_cdmix[1] = cross;
    g_tesk_cdmix[2] = straight;
    g_tesk_cdmix[3] = cross;
    CdlATV mix{g_tesk_cdmix[0], g_tesk_cdmix[1], g_tesk_cdmix[2], g_tesk_cdmix[3]};
    CdMix(&mix);
    return 0;
}

// ---- Master values ----

int32_t tesk_set_master_tempo_modifier(int32_t modifier) {
    // Master values keep eight bits where song and effect volumes keep seven, so 128 to 255 pass
    // through unchanged.
    return send_with(TESK_CMD_SET_MASTER_TEMPO_MODIFIER, modifier & 0xFF);
}
int32_t tesk_set_master_volume(int32_t volume) { return send_with(TESK_CMD_SET_MASTER_VOLUME, volume & 0xFF); }
int32_t tesk_set_master_tempo_modifier_and_volume(int32_t value) {
    return send_with(TESK_CMD_SET_MASTER_TEMPO_MODIFIER_AND_VOLUME, value & 0xFF);
}
int32_t tesk_fade_master_tempo_modifier(int32_t ticks, int32_t modifier) {
    return send_with(TESK_CMD_FADE_MASTER_TEMPO_MODIFIER, ticks, modifier & 0xFF);
}
int32_t tesk_fade_master_volume(int32_t ticks, int32_t volume) {
    return send_with(TESK_CMD_FADE_MASTER_VOLUME, ticks, volume & 0xFF);
}
int32_t tesk_fade_master_tempo_modifier_and_volume(int32_t ticks, int32_t value) {
    return send_with(TESK_CMD_FADE_MASTER_TEMPO_MODIFIER_AND_VOLUME, ticks, value & 0xFF);
}
int32_t tesk_fade_master_tempo_modifier_from(int32_t ticks, int32_t start, int32_t modifier) {
    return send_with(TESK_CMD_FADE_MASTER_TEMPO_MODIFIER_FROM, ticks, start & 0xFF, modifier & 0xFF);
}
int32_t tesk_fade_master_volume_from(int32_t ticks, int32_t start, int32_t volume) {
    return send_with(TESK_CMD_FADE_MASTER_VOLUME_FROM, ticks, start & 0xFF, volume & 0xFF);
}
int32_t tesk_fade_master_tempo_modifier_and_volume_from(int32_t ticks, int32_t start, int32_t value) {
    return send_with(TESK_CMD_FADE_MASTER_TEMPO_MODIFIER_AND_VOLUME_FROM, ticks, start & 0xFF, value & 0xFF);
}

// ---- Streamed samples ----

uint32_t tesk_xa_program_address(int32_t upper_slot) {
    // Any non-zero upper_slot picks bank slot 3 at 0x50900, and 0 picks slot 0 at 0x43100. This
    // function takes no lock itself; the callers here hold the data lock around it because it
    // reads song state.
    const uint32_t base = tesk_bank_slot(upper_slot != 0 ? static_cast<int32_t>(kTeskFirstUpperBankSlot) : 0).spu_base;
    const TeskSongState &s = g_tesk_seq_master_state;
    // A parked song counts as well as an active one, so suspending the song does not by itself
    // move the streams.
    const bool song_holds = s.masks.active_mask != 0 || s.parked_mask != 0;
    // The song's flag matters only while the song holds channels. The base then drops by 0x30000:
    // 0x43100 becomes 0x13100 and 0x50900 becomes 0x20900.
    return song_holds && (s.flags & kSongAsksLowerStreams) != 0 ? base - kLowerStreams : base;
}

int32_t tesk_play_xa_buffer(const void *buffer, int32_t pan, int32_t reverb) {
    // A null buffer is given -1 without being examined, and any non-zero result is returned before
    // a command is sent.
    if (const int32_t magic = buffer != nullptr ? tesk_check_magic(buffer) : -1) {
        return magic;
    }
    cmd()[0].buffer = const_cast<void *>(buffer);
    cmd()[1].value = pan_word(pan);
    cmd()[2].value = reverb;
    return send(TESK_CMD_PLAY_XA_BUFFER);
}

int32_t tesk_play_xa_one_shot(const void *buffer, int32_t pan, int32_t upper_slot, int32_t reverb) {
    if (const int32_t magic = buffer != nullptr ? tesk_check_magic(buffer) : -1) {
        return magic;
    }
    cmd()[0].buffer = const_cast<void *>(buffer);
    cmd()[1].value = pan_word(pan);
    // The address follows the same rule as in tesk_upload_xa_program and is worked out from the
    // song state at the moment of this call.
    cmd()[2].value = static_cast<int32_t>(locked([upper_slot] { return tesk_xa_program_address(upper_slot); }));
    cmd()[3].value = reverb;
    return send(TESK_CMD_PLAY_XA_ONE_SHOT);
}

int32_t tesk_stop_xa() { return send(TESK_CMD_STOP_XA); }
// The level sits in the upper byte of a 16-bit value, so 127 is sent as 0x7F00.
int32_t tesk_set_xa_volume(int32_t volume) { return send_with(TESK_CMD_SET_XA_VOLUME, (volume & 0x7F) << 8); }
int32_t tesk_fade_xa_volume(int32_t ticks, int32_t volume) {
    return send_with(TESK_CMD_FADE_XA_VOLUME, ticks, (volume & 0x7F) << 8);
}
int32_t tesk_set_xa_pan(int32_t pan) { return send_with(TESK_CMD_SET_XA_PAN, pan_word(pan)); }
int32_t tesk_play_staged_xa(int32_t pan, int32_t reverb) { return send_with(TESK_CMD_PLAY_STAGED_XA, pan_word(pan), reverb); }

int32_t tesk_upload_xa_program(void *program, int32_t upper_slot) {
    kesh_native_tesk_data_lock();
    int32_t result = program != nullptr ? tesk_check_magic(program) : -1;
    if (result != 0) {
        // A staged address of 0 is left behind by every failed upload, so the staging header no
        // longer carries the address of an earlier program.
        g_tesk_xa_program_staging.header.spu_addr = 0;
        kesh_native_tesk_data_unlock();
        return result;
    }
    // Sound memory may still be receiving an earlier transfer, which has to end before the start
    // address changes.
    tesk_spu_wait();
    TeskXaProgramHeader head;
    std::memcpy(&head, program, sizeof head);
    const uint32_t address = tesk_xa_program_address(upper_slot);
    const size_t image = tesk_image_bytes_left(program);
    // The first test also keeps the subtraction from wrapping, since the staging record contains
    // the header. Comparing the size with the room left, not adding it to an offset, means a huge
    // sample_size cannot overflow. From 0x43100 to the end of sound memory there are 0x3CF00
    // bytes.
    if (image < sizeof(TeskXaProgramStaging) || head.sample_size > image - sizeof head ||
        head.sample_size > kSpuEnd - address) {
        kesh_native_diag("TESK streamed program refused: its samples pass its image or sound memory");
        g_tesk_xa_program_staging.header.spu_addr = 0;
        kesh_native_tesk_data_unlock();
        return -1;
    }
    SpuSetTransferStartAddr(address);
    tesk_spu_write(static_cast<const uint8_t *>(program) + sizeof head, head.sample_size);
    // The address is written into the caller's image before the staging copy is taken, so both
    // carry it; this is why `program` is not const.
    head.spu_addr = address;
    std::memcpy(program, &head, sizeof head);
    std::memcpy(&g_tesk_xa_program_staging, program, sizeof g_tesk_xa_program_staging);
    kesh_native_tesk_data_unlock();
    return result;
}

int32_t tesk_start_xa_stream(const void *ring, int32_t bytes) {
    if (bytes == 0) {
        return -1;
    }
    // The interrupt is turned off and its address cleared before the counters are reset, so a
    // leftover interrupt from the previous ring does not meet a half-reset tracker.
    SpuSetIRQ(SPU_OFF);
    SpuSetIRQAddr(0);
    locked([bytes] {
        TeskXaTracker &t = g_tesk_xa_tracker;
        t.upload_block = kNoBlock;
        t.fill_block = 0;
        t.last_ring_block_key = 0;
        t.filled_blocks = 0;
        t.uploaded_blocks = 0;
        // Only whole 4096-byte blocks count: 0x10000 bytes make 16 blocks, and 5000 bytes make 1.
        t.ring_block_count = static_cast<uint32_t>(bytes) >> kRingBlockShift;
        return 0;
    });
    cmd()[0].buffer = const_cast<void *>(ring);
    cmd()[1].value = bytes;
    send(TESK_CMD_PREPARE_XA_RING);
    return 0;
}

int32_t tesk_xa_advance_frame() {
    return locked([] {
        TeskXaTracker &t = g_tesk_xa_tracker;
        // filled_blocks keeps a running total, while fill_block is a place in the ring and wraps.
        // With 16 blocks it goes from 15 back to 0.
        ++t.filled_blocks;
        ++t.fill_block;
        if (t.fill_block > t.ring_block_count - 1) {
            t.fill_block = 0;
        }
        // After a start fill_block is 0, so two blocks have been filled before it can reach 2 and
        // the stream may begin. The start is made with the data lock still held.
        if (t.fill_block >= 2 && (t.flags & kRingRefills) != 0) {
            tesk_xa_start_ring_stream();
        }
        // The caller gets the block being uploaded, not the one just filled, and can tell from it
        // how far the driver has come.
        return static_cast<int32_t>(t.upload_block);
    });
}

int32_t tesk_xa_get_position() { return locked([] { return static_cast<int32_t>(g_tesk_xa_tracker.upload_block); }); }
