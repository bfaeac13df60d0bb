// Voices and sound-processor output: the key-off flush, the voice flush and the voice allocation.
#include "game/src/main/audio/tesk_voices.h"

#include <algorithm>

#include "game/src/main/audio/tesk_channel_effects.h"
#include "game/src/main/audio/tesk_registers.h"
#include "src/audio/spu_shadow.h"

namespace {

constexpr uint32_t kSfxChannelShift = kTeskFirstSfxVoice;  // effect channel k is bit 12 + k

uint32_t bit(uint32_t n) { return 1u << n; }

// The voices the effects and the stream hold: no song channel keys them off, takes them or masks them.
uint32_t effect_and_stream_voices() {
    // Effect masks serve as voice masks unchanged, because effect channel k's bit 12 + k is also
    // the number of its voice. Paused effects keep their voices.
    const SfxControl &sfx = g_tesk_sfx_control;
    return sfx.paused_mask | sfx.active_mask | static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask);
}

// The voice range dynamic channels take from. The base comes from sequence data: beyond the table it
// would read past the allocation table, so it stops at 24 (no voice).
uint32_t first_dynamic_voice(int32_t ignore_reserve) {
    if (ignore_reserve != 0) {
        return 0;
    }
    // A base of -5 becomes 0 and a base of 30 becomes 24, where the search loops do not run and
    // report no voice.
    return static_cast<uint32_t>(std::clamp<int32_t>(g_tesk_seq_channel0->voice_alloc_base, 0, kTeskVoiceCount));
}

// Runs `body` with the second song as the song the sequencer works on.
template <typename Body>
void as_current(TeskSongState *song, Body body) {
    // The allocation helpers read the reserve base and the miss flags' song through this pointer,
    // so it is swapped for the call and put back.
    TeskSongState *const current = g_tesk_seq_channel0;
    g_tesk_seq_channel0 = song;
    body();
    g_tesk_seq_channel0 = current;
}

// A song's voices of the channels in `mask`: its low-range channels first, then the others, each kept off
// the effect and stream voices.
uint32_t song_voices(const TeskSongState &song, const TeskChannelState *channels, uint32_t mask, uint32_t effects) {
    uint32_t voices = 0;
    tesk_collect_channel_voice_mask(channels, &voices, mask & song.masks.voice_alloc_low_mask, ~effects);
    tesk_collect_channel_voice_mask(channels, &voices, mask & ~song.masks.voice_alloc_low_mask, ~effects);
    return voices;
}

uint32_t waiting_key_ons(const TeskSongState *song) {
    return song != nullptr ? song->masks.key_on_mask & song->masks.active_mask : 0;
}

uint32_t static_voices(const TeskSongState *song) {
    return song != nullptr ? song->masks.static_voice_mask & song->masks.active_mask : 0;
}

// A voice for a channel's waiting key-on, or kTeskNoVoice; records the song's misses in its flags.
uint32_t take_voice(TeskSongState &song, uint32_t channel, uint32_t channel_bit, uint32_t static_set) {
    // A static channel above the voices has no voice of its own number: it takes one like the others.
    if ((static_set & channel_bit) != 0 && channel < kTeskVoiceCount) {
        // This voice was marked as taken when the table was refreshed, so no dynamic channel can
        // have been given it in the same flush.
        return channel;
    }
    const int32_t ignore_reserve = (song.masks.voice_alloc_low_mask & channel_bit) != 0;
    uint32_t voice = tesk_find_free_voice(ignore_reserve);
    if (voice == kTeskNoVoice) {
        // Set as soon as no silent voice is found, so it is also set when the steal below finds
        // nothing.
        song.flags |= TeskSongState::kVoiceStolen;
        voice = tesk_steal_quietest_voice(ignore_reserve);
    }
    if (voice == kTeskNoVoice) {
        song.flags |= TeskSongState::kNoVoice;
        return kTeskNoVoice;
    }
    // Later channels of this flush must neither find nor steal this voice; its envelope has not
    // been keyed on yet and could still read as silent.
    g_tesk_voice_allocations[voice].envelope_level = TeskVoiceAllocation::kTaken;
    return voice;
}

void write_sfx_voices() {
    SfxControl &sfx = g_tesk_sfx_control;
    const uint32_t sounding = sfx.note_on_mask & sfx.active_mask;
    for (uint32_t k = 0; k < kTeskSfxChannels; ++k) {
        if ((sounding & bit(kSfxChannelShift + k)) == 0) {
            continue;
        }
        TeskChannelState &c = g_sfx_channels[k];
        tesk_update_sfx_channel_voice(&c);
        if (c.update_flags != 0) {
            spu_apply_voice_updates(c.voice, &c.voice_params);
        }
    }
}

void serve_driver_requests(const TeskSongState *second) {
    TeskDriverFlags &driver = g_tesk_driver_flags;
    const TeskSongState &song = g_tesk_seq_master_state;
    const SfxControl &sfx = g_tesk_sfx_control;
    if ((driver.update_flags & TeskDriverFlags::kReverbDepth) != 0) {
        // The depth carries 12 fraction bits, so 0x1000000 is written as 0x1000, the same on both
        // sides.
        const auto depth = static_cast<int16_t>(song.reverb_depth >> 12);
        kesh_native_tesk_set_reverb_depth(depth, depth);
        driver.update_flags &= ~TeskDriverFlags::kReverbDepth;
    }
    if ((driver.update_flags & TeskDriverFlags::kNoiseClock) != 0) {
        // One noise frequency serves all voices, so the effects' setting replaces the main song's
        // while any effect is active.
        kesh_native_tesk_set_noise_clock(sfx.active_mask != 0 ? sfx.noise_freq : song.noise_freq);
        driver.update_flags &= ~TeskDriverFlags::kNoiseClock;
    }
    if ((driver.update_flags & TeskDriverFlags::kEffectMasks) != 0) {
        // The order in the table is reverb, noise, pitch modulation. The request is raised again
        // whenever a song channel gets a voice, since the masks are kept by voice and not by
        // channel.
        uint32_t *masks = g_tesk_effect_voice_masks;
        tesk_build_effect_voice_mask(&masks[0], second != nullptr ? second->reverb_mask : 0, song.reverb_mask,
                                     sfx.reverb_mask);
        tesk_build_effect_voice_mask(&masks[1], second != nullptr ? second->noise_mask : 0, song.noise_mask,
                                     sfx.noise_mask);
        tesk_build_effect_voice_mask(&masks[2], second != nullptr ? second->pitch_mod_mask : 0, song.pitch_mod_mask,
                                     sfx.pitch_mod_mask);
        spu_set_reverb_enable(masks[0]);
        spu_set_pitch_modulation_enable(masks[2]);
        spu_set_noise_enable(masks[1]);
        driver.update_flags &= ~TeskDriverFlags::kEffectMasks;
    }
}

}  // namespace

void tesk_collect_channel_voice_mask(const TeskChannelState *channels, uint32_t *out, uint32_t channel_mask,
                                     uint32_t keep_mask) {
    uint32_t voices = 0;
    for (uint32_t i = 0; i < kTeskSongChannels && (channel_mask >> i) != 0; ++i) {
        // A channel without a voice holds a number of 24 or more, which has no bit in a voice mask
        // and is passed over.
        if ((channel_mask & bit(i)) != 0 && channels[i].voice < kTeskVoiceCount) {
            voices |= bit(channels[i].voice);
        }
    }
    *out |= voices & keep_mask;
}

void tesk_clear_voice_assignment(TeskChannelState *channels, uint32_t voice) {
    for (uint32_t i = 0; i < kTeskSongChannels; ++i) {
        if (channels[i].voice == voice) {
            channels[i].voice = kTeskNoVoice;
        }
    }
}

void tesk_refresh_voice_allocation_state(uint32_t reserved_voices) {
    // Finding and stealing read only this table, so it has to be filled before a flush hands out
    // voices.
    for (uint32_t v = 0; v < kTeskVoiceCount; ++v) {
        TeskVoiceAllocation &entry = g_tesk_voice_allocations[v];
        if ((reserved_voices & bit(v)) != 0) {
            // A reserved voice is marked without reading its envelope, so it stays out of reach
            // even while it is silent.
            entry.envelope_level = TeskVoiceAllocation::kTaken;
            continue;
        }
        uint16_t level = 0;
        kesh_native_tesk_get_voice_envelope(static_cast<int>(v), &level);
        entry.envelope_level = static_cast<int16_t>(level);
        // The channel that last played here must forget the voice, or its next update would write
        // over the note of whoever gets it.
        if (level == 0) {
            tesk_clear_voice_assignment(g_tesk_seq_channels, v);
            if (g_tesk_seq_channel1 != nullptr && g_tesk_pending_channels != nullptr) {
                tesk_clear_voice_assignment(g_tesk_pending_channels, v);
            }
        }
    }
}

uint32_t tesk_find_free_voice(int32_t ignore_reserve) {
    for (uint32_t v = first_dynamic_voice(ignore_reserve); v < kTeskVoiceCount; ++v) {
        if (g_tesk_voice_allocations[v].envelope_level == 0) {
            return v;
        }
    }
    return kTeskNoVoice;
}

uint32_t tesk_steal_quietest_voice(int32_t ignore_reserve) {
    uint32_t quietest = kTeskNoVoice;
    // Starting at the taken mark with a strict comparison leaves taken voices out. On a tie the
    // lower number wins: levels 300, 120, 120 choose the second voice.
    int16_t lowest = TeskVoiceAllocation::kTaken;
    for (uint32_t v = first_dynamic_voice(ignore_reserve); v < kTeskVoiceCount; ++v) {
        if (g_tesk_voice_allocations[v].envelope_level < lowest) {
            lowest = g_tesk_voice_allocations[v].envelope_level;
            quietest = v;
        }
    }
    // The former holders lose the voice before the caller assigns it, so their later updates no
    // longer reach its registers.
    if (quietest != kTeskNoVoice) {
        tesk_clear_voice_assignment(g_tesk_seq_channels, quietest);
        if (g_tesk_seq_channel1 != nullptr && g_tesk_pending_channels != nullptr) {
            tesk_clear_voice_assignment(g_tesk_pending_channels, quietest);
        }
    }
    return quietest;
}

void tesk_process_sequence_voice_updates(TeskChannelState *channels, uint32_t channel_mask, uint32_t static_voice_mask,
                                         uint32_t *key_on_voices) {
    // `channels` must belong to this song, because the masks read here index that array. Key-on
    // bits are read but not cleared; the caller does that.
    TeskSongState &song = *g_tesk_seq_channel0;
    for (uint32_t i = 0; i < kTeskSongChannels && (channel_mask >> i) != 0; ++i) {
        const uint32_t channel_bit = bit(i);
        if ((channel_mask & channel_bit) == 0) {
            continue;
        }
        TeskChannelState &c = channels[i];
        tesk_update_sequence_channel_voice(&c);
        // With nothing flagged the channel is left alone, and even a waiting key-on gets no voice.
        if (c.update_flags == 0) {
            continue;
        }
        // Muting zeroes the volumes after they are computed, so a muted channel still takes a
        // voice and goes on playing silently.
        if ((static_cast<uint32_t>(g_tesk_muted_channel_mask) & channel_bit) != 0) {
            c.spu_volume_left = 0;
            c.spu_volume_right = 0;
        }
        // A note already sounding only has its changes written. If its voice was taken away, there
        // is nothing to write to.
        if ((song.masks.key_on_mask & channel_bit) == 0) {
            if (c.voice < kTeskVoiceCount) {
                spu_apply_voice_updates(c.voice, &c.voice_params);
            }
            continue;
        }
        c.voice = take_voice(song, i, channel_bit, static_voice_mask);
        // The channel now holds no voice, and as the caller clears the key-on bit, this note is
        // not tried again.
        if (c.voice >= kTeskVoiceCount) {
            continue;
        }
        *key_on_voices |= bit(c.voice);
        spu_write_voice_params(c.voice, &c.voice_params, c.spu_volume_scale);
        g_tesk_voice_owners[c.voice] = &song;
        // The channel may have moved to another voice, so the reverb, noise and modulation masks
        // are rebuilt later in the same flush.
        g_tesk_driver_flags.update_flags |= TeskDriverFlags::kEffectMasks;
    }
}

void tesk_build_effect_voice_mask(uint32_t *out, uint32_t m2, uint32_t m1, uint32_t me) {
    const uint32_t effects = effect_and_stream_voices();
    uint32_t voices = 0;
    const TeskSongState *second = g_tesk_seq_channel1;
    if (second != nullptr && g_tesk_pending_channels != nullptr) {
        voices |= song_voices(*second, g_tesk_pending_channels, m2 & second->masks.active_mask, effects);
    }
    const TeskSongState &song = g_tesk_seq_master_state;
    // The effects' own mask is added after the filter: if a song channel and an effect both name
    // voice 13, bit 13 is set only if `me` has it.
    voices |= song_voices(song, g_tesk_seq_channels, m1 & song.masks.active_mask, effects);
    *out = voices | me;
}

void tesk_flush_voice_key_offs() {
    const uint32_t effects = effect_and_stream_voices();
    uint32_t voices = 0;
    TeskSongState *second = g_tesk_seq_channel1;
    if (second != nullptr && g_tesk_pending_channels != nullptr) {
        // Key-off masks hold channels, not voices: channel 3 playing on voice 17 yields bit 17.
        // They are not limited to active channels, so a channel that has just ended is still
        // released.
        voices |= song_voices(*second, g_tesk_pending_channels, second->key_off_mask, effects);
    }
    // Cleared even without a channel array, since a leftover bit would make the handler call this
    // flush on every tick.
    if (second != nullptr) {
        second->key_off_mask = 0;
    }
    TeskSongState &song = g_tesk_seq_master_state;
    voices |= song_voices(song, g_tesk_seq_channels, song.key_off_mask, effects);
    song.key_off_mask = 0;
    SfxControl &sfx = g_tesk_sfx_control;
    voices |= sfx.key_off_mask;
    sfx.key_off_mask = 0;
    if (voices != 0) {
        spu_set_key_off(voices);
    }
}

void tesk_flush_voice_updates() {
    const uint32_t effects = effect_and_stream_voices();
    uint32_t key_on_voices = 0;
    TeskSongState &song = g_tesk_seq_master_state;
    // Without its channel array the second song counts as absent, so the steps below test one
    // pointer.
    TeskSongState *second = g_tesk_pending_channels != nullptr ? g_tesk_seq_channel1 : nullptr;

    // 1. The allocation table, only when a note waits for a voice.
    if (waiting_key_ons(&song) != 0 || waiting_key_ons(second) != 0) {
        // A static channel plays on the voice of its own number, so its channel bits can be
        // reserved as voice bits directly.
        tesk_refresh_voice_allocation_state(effects | static_voices(&song) | static_voices(second));
    }

    // 2. The second song's channels that take voices from voice 0 come first.
    uint32_t dynamic2 = 0;
    uint32_t static2 = 0;
    if (second != nullptr) {
        const uint32_t sounding = second->note_on_mask & second->masks.active_mask;
        // Despite the name, this holds every sounding channel except static ones whose voice is
        // held. With sounding 0x3003, static 0x3000 and effects 0x1000, dynamic2 is 0x2003 and
        // static2 is 0x2000: channel 13 is in both and channel 12 is in neither.
        dynamic2 = ~(second->masks.static_voice_mask & effects) & sounding;
        static2 = ~effects & second->masks.static_voice_mask & sounding;
        const uint32_t low = dynamic2 & second->masks.voice_alloc_low_mask;
        if (low != 0) {
            as_current(second, [&] { tesk_process_sequence_voice_updates(g_tesk_pending_channels, low, static2, &key_on_voices); });
            // These channels are done; leaving them in would process them a second time in step 4.
            dynamic2 &= ~low;
            second->masks.key_on_mask &= ~low;
        }
    }

    // 3. The current song's low channels; its static channels give way to the second song's.
    const uint32_t sounding1 = song.note_on_mask & song.masks.active_mask;
    const uint32_t blocked = effects | static2;
    uint32_t dynamic1 = ~(song.masks.static_voice_mask & blocked) & sounding1;
    const uint32_t static1 = ~blocked & song.masks.static_voice_mask & sounding1;
    const uint32_t low1 = dynamic1 & song.masks.voice_alloc_low_mask;
    if (low1 != 0) {
        // No as_current here: g_tesk_seq_channel0 already points to the main song during the
        // flush.
        tesk_process_sequence_voice_updates(g_tesk_seq_channels, low1, static1, &key_on_voices);
        dynamic1 &= ~low1;
        song.masks.key_on_mask &= ~low1;
    }

    // 4. The rest of both songs. A key-on that neither set took (a static channel whose voice is held) is
    // dropped with the others, so that it does not sound later.
    if (second != nullptr) {
        // The second song goes first here as well, so it has first choice of the free voices.
        if (dynamic2 != 0) {
            as_current(second, [&] { tesk_process_sequence_voice_updates(g_tesk_pending_channels, dynamic2, static2, &key_on_voices); });
        }
        second->masks.key_on_mask = 0;
    }
    if (dynamic1 != 0) {
        tesk_process_sequence_voice_updates(g_tesk_seq_channels, dynamic1, static1, &key_on_voices);
    }
    song.masks.key_on_mask = 0;

    // 5. The effects.
    write_sfx_voices();
    SfxControl &sfx = g_tesk_sfx_control;
    // Effect key-on bits are voice bits already and join the songs' voices, so all new notes start
    // with one write.
    key_on_voices |= static_cast<uint32_t>(sfx.key_on_mask);
    sfx.key_on_mask = 0;

    // 6. The driver's requests.
    serve_driver_requests(second);

    // 7. Key-ons after every other register of the tick.
    if (key_on_voices != 0) {
        spu_set_key_on(key_on_voices);
    }
}
